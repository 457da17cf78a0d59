// orbRect: axis-aligned rectangle with an empty ("clean") state; growth, moves and hit tests.
#include <orbanix/rect.h>

#include <cmath>

namespace orb {

// The coordinates of a clean rectangle carry no meaning; they are zeroed so that nothing ever reads
// an indeterminate float.
orbRect::orbRect() : x1(0.0f), y1(0.0f), x2(0.0f), y2(0.0f), clean(true) {}

orbRect::orbRect(float x1_, float y1_, float x2_, float y2_) : x1(x1_), y1(y1_), x2(x2_), y2(y2_), clean(false) {}

void orbRect::Clear()
{
    x1 = y1 = x2 = y2 = 0.0f;
    clean = true;
}

bool orbRect::IsClean() const
{
    return clean;
}

void orbRect::Set(float x1_, float y1_, float x2_, float y2_)
{
    x1 = x1_;
    y1 = y1_;
    x2 = x2_;
    y2 = y2_;
    clean = false;
}

void orbRect::SetRadius(float x, float y, float r)
{
    Set(x - r, y - r, x + r, y + r);
}

void orbRect::Move(float x, float y)
{
    if (clean) {
        Set(x, y, x, y);
        return;
    }
    const float w = x2 - x1;
    const float h = y2 - y1;
    Set(x, y, x + w, y + h);
}

void orbRect::Encapsulate(float x, float y)
{
    if (clean) {
        Set(x, y, x, y);
        return;
    }
    if (x < x1) x1 = x;
    if (x > x2) x2 = x;
    if (y < y1) y1 = y;
    if (y > y2) y2 = y;
}

bool orbRect::Intersect(const orbRect* r) const
{
    // Twice the distance of the centres against the sum of the sizes; strict, so touching edges miss.
    return std::fabs((x1 + x2) - (r->x1 + r->x2)) < (x2 - x1) + (r->x2 - r->x1) &&
           std::fabs((y1 + y2) - (r->y1 + r->y2)) < (y2 - y1) + (r->y2 - r->y1);
}

bool orbRect::TestPoint(float x, float y) const
{
    return x1 <= x && x < x2 && y1 <= y && y < y2;
}

}  // namespace orb
