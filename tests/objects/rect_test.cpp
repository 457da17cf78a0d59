// orbRect: the clean state, Move and Encapsulate, and the edge rules of TestPoint and Intersect.
#include <gtest/gtest.h>

#include <orbanix/rect.h>

#include <cstddef>
#include <type_traits>

namespace orb {
namespace {

// Pins the layout: the four corner floats come first so that y2 sits at byte 12, and the clean
// flag follows at byte 16; any reordering or padding fails the build.
static_assert(offsetof(orbRect, x1) == 0 && offsetof(orbRect, y2) == 12 && offsetof(orbRect, clean) == 16);
// Assigning one rect to another is a plain copy of every field, so the clean flag travels with the
// corners, as the copy at the end of the first test checks.
static_assert(std::is_trivially_copyable_v<orbRect>);

// Exact comparisons are enough here because every expected corner is a small whole number or a
// short binary fraction.
void ExpectCorners(const orbRect& r, float x1, float y1, float x2, float y2)
{
    EXPECT_EQ(r.x1, x1);
    EXPECT_EQ(r.y1, y1);
    EXPECT_EQ(r.x2, x2);
    EXPECT_EQ(r.y2, y2);
}

TEST(RectTest, CleanStateAndSetters)
{
    orbRect r;
    EXPECT_TRUE(r.IsClean());
    r.Set(1, 2, 3, 4);
    EXPECT_FALSE(r.IsClean());
    r.Clear();
    EXPECT_TRUE(r.IsClean());
    ExpectCorners(r, 0, 0, 0, 0);
    // A centre (10, 20) with radius 5 gives a square whose corners are 5 either way: (5, 15) to
    // (15, 25).
    r.SetRadius(10, 20, 5);
    EXPECT_FALSE(r.IsClean());
    ExpectCorners(r, 5, 15, 15, 25);
    EXPECT_FALSE(orbRect(0, 0, 1, 1).IsClean());
    orbRect copy;
    copy = r;
    EXPECT_FALSE(copy.IsClean());
    ExpectCorners(copy, 5, 15, 15, 25);
}

TEST(RectTest, EncapsulateAndMoveStartFromThePointWhenClean)
{
    orbRect r;
    // On a clean rect the first point becomes both corners, so the rect is a single point rather
    // than stretching out from (0, 0).
    r.Encapsulate(3, 4);
    EXPECT_FALSE(r.IsClean());
    ExpectCorners(r, 3, 4, 3, 4);
    // x = 1 lies left of the rect and y = 6 lies below it, so only x1 and y2 move: (1, 4, 3, 6).
    r.Encapsulate(1, 6);
    ExpectCorners(r, 1, 4, 3, 6);
    r.Encapsulate(5, 0);
    ExpectCorners(r, 1, 0, 5, 6);
    r.Encapsulate(2, 2);  // inside: unchanged
    ExpectCorners(r, 1, 0, 5, 6);

    orbRect m(0, 0, 5, 5);
    // The 5 by 5 size is kept: starting from (0, 0), the rect ends up at (10, 20, 15, 25).
    m.Move(10, 20);
    ExpectCorners(m, 10, 20, 15, 25);
    orbRect fresh;
    fresh.Move(7, 8);
    EXPECT_FALSE(fresh.IsClean());
    ExpectCorners(fresh, 7, 8, 7, 8);
}

TEST(RectTest, TestPointIncludesLeftTopEdgesOnly)
{
    const orbRect r(0, 0, 10, 10);
    struct Case {
        float x, y;
        bool inside;
    };
    // Points on the x1 or y1 edges count as inside, while those on the x2 or y2 edges do not. So
    // 9.99 is in and 10 is out.
    const Case cases[] = {{0, 0, true},   {9.99f, 9.99f, true}, {10, 5, false},
                          {5, 10, false}, {-0.01f, 5, false},   {5, 5, true}};
    for (const Case& c : cases) EXPECT_EQ(r.TestPoint(c.x, c.y), c.inside) << c.x << "," << c.y;
}

TEST(RectTest, IntersectIsStrictAtEdges)
{
    const orbRect a(0, 0, 10, 10);
    struct Case {
        orbRect b;
        bool overlaps;
    };
    const Case cases[] = {
        {orbRect(10, 0, 20, 10), false},                                   // touching right edge
        {orbRect(0, 10, 10, 20), false},                                   // touching bottom edge
        {orbRect(9.5f, 9.5f, 20, 20), true}, {orbRect(2, 2, 3, 3), true},  // contained
        {orbRect(-5, -5, 20, 20), true},                                   // containing
        {orbRect(11, 11, 12, 12), false},    {orbRect(-3, 4, -1, 6), false},
    };
    // Each case is checked both ways round, so Intersect must be symmetric. Rects that only share
    // an edge do not overlap, but an overlap of half a unit does.
    for (const Case& c : cases) {
        EXPECT_EQ(a.Intersect(&c.b), c.overlaps) << c.b.x1 << "," << c.b.y1;
        EXPECT_EQ(c.b.Intersect(&a), c.overlaps);
    }
}

}  // namespace
}  // namespace orb
