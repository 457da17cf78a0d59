// orbVector: arithmetic, length, normalising, rotation, angles and clamping.
#include <gtest/gtest.h>

#include <orbanix/vector.h>

#include <cmath>
#include <cstddef>
#include <type_traits>

namespace orb {
namespace {

// Checks orbVector value by value. The operators are tested against hand-worked sums, and
// Normalize and Rotate against in-place changes that return the vector's own address. Angle is
// tested for one vector or between two, without altering either. Clamp must shorten only vectors
// longer than the limit. The static asserts pin the layout at two 4-byte floats with y second,
// copyable bytewise.
static_assert(sizeof(orbVector) == 8 && offsetof(orbVector, y) == 4);
static_assert(std::is_trivially_copyable_v<orbVector>);

constexpr float kPi = 3.14159265358979f;

TEST(VectorTest, ArithmeticAndComparison)
{
    const orbVector a(1.0f, 2.0f), b(3.0f, -4.0f);
    EXPECT_EQ(a + b, orbVector(4.0f, -2.0f));
    EXPECT_EQ(a - b, orbVector(-2.0f, 6.0f));
    EXPECT_EQ(-a, orbVector(-1.0f, -2.0f));
    EXPECT_EQ(a * 3.0f, orbVector(3.0f, 6.0f));
    EXPECT_EQ(b / 2.0f, orbVector(1.5f, -2.0f));
    orbVector c = a;
    EXPECT_EQ(&(c += b), &c);
    EXPECT_EQ(c, a + b);
    c -= b;
    c *= 2.0f;
    EXPECT_EQ(c, orbVector(2.0f, 4.0f));
    EXPECT_TRUE(a != b);
    EXPECT_EQ(orbVector(), orbVector(0.0f, 0.0f));
    // 1·3 + 2·(−4) = −5, and (3, −4) has length 5.
    EXPECT_EQ(a.Dot(&b), -5.0f);
    EXPECT_EQ(b.Length(), 5.0f);
}

TEST(VectorTest, NormalizeAndRotateChangeInPlaceAndReturnThis)
{
    orbVector v(3.0f, 4.0f);
    EXPECT_EQ(v.Normalize(), &v);
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    // (3, 4) has length 5, so each component is divided by 5.
    EXPECT_FLOAT_EQ(v.y, 0.8f);

    orbVector r(1.0f, 0.0f);
    EXPECT_EQ(r.Rotate(kPi / 2), &r);
    EXPECT_NEAR(r.x, 0.0f, 1e-6f);
    EXPECT_NEAR(r.y, 1.0f, 1e-6f);
    orbVector s(2.0f, 1.0f);  // both components come from the old values
    s.Rotate(kPi);
    EXPECT_NEAR(s.x, -2.0f, 1e-6f);
    EXPECT_NEAR(s.y, -1.0f, 1e-6f);
}

TEST(VectorTest, AngleOfOneVectorOrBetweenTwo)
{
    struct Case {
        orbVector self;
        bool hasOther;
        orbVector other;
        float angle;
    };
    // One vector alone gives a signed angle, so (0, −1) is −π/2; two vectors give the unsigned
    // angle between them, in [0, π]. The last two cases are scaled copies whose normalised dot
    // product rounds past ±1. The NaN check expects the result still to come out as 0 or π.
    const Case cases[] = {
        {orbVector(0, -1), false, orbVector(), -kPi / 2},
        {orbVector(-1, 0), false, orbVector(), kPi},
        {orbVector(1, 0), true, orbVector(0, 1), kPi / 2},
        {orbVector(1, 0), true, orbVector(-1, 0), kPi},
        {orbVector(0, 1), true, orbVector(1, 0), kPi / 2},            // unsigned
        {orbVector(0.1f, 0.6f), true, orbVector(0.2f, 1.2f), 0.0f},   // parallel: dot rounds just past 1
        {orbVector(0.1f, 0.3f), true, orbVector(-0.2f, -0.6f), kPi},  // anti-parallel
    };
    for (const Case& c : cases) {
        const orbVector before = c.self;
        const float angle = c.self.Angle(c.hasOther ? &c.other : nullptr);
        EXPECT_FALSE(std::isnan(angle));
        EXPECT_NEAR(angle, c.angle, 1e-3f) << c.self.x << "," << c.self.y;
        EXPECT_EQ(c.self, before);
    }
}

TEST(VectorTest, ClampShortensOnlyLongerVectors)
{
    struct Case {
        orbVector in;
        float max;
        orbVector out;
    };
    // (6, 8) has length 10 and limit 5, so it is scaled by 0.5 to (3, 4); a length equal to the
    // limit is left as is.
    const Case cases[] = {
        {orbVector(3, 4), 5.0f, orbVector(3, 4)},  // length equals the maximum
        {orbVector(6, 8), 5.0f, orbVector(3, 4)},
        {orbVector(1, 0), 5.0f, orbVector(1, 0)},
        {orbVector(0, -10), 2.0f, orbVector(0, -2)},
    };
    for (const Case& c : cases) {
        orbVector v = c.in;
        v.Clamp(c.max);
        EXPECT_FLOAT_EQ(v.x, c.out.x);
        EXPECT_FLOAT_EQ(v.y, c.out.y);
    }
}

}  // namespace
}  // namespace orb
