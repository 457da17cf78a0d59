// orbVector: 2D vector arithmetic in single precision.
#include <orbanix/vector.h>

#include <cmath>

namespace orb {

namespace {

// 1 / length, with the sum, the root and the reciprocal each rounded to float.
float InverseLength(float x, float y)
{
    const float sum = x * x + y * y;
    const float length = std::sqrt(sum);
    return 1.0f / length;
}

}  // namespace

orbVector::orbVector() : x(0.0f), y(0.0f) {}

orbVector::orbVector(float x_, float y_) : x(x_), y(y_) {}

orbVector orbVector::operator+(const orbVector& v) const
{
    return orbVector(x + v.x, y + v.y);
}
orbVector orbVector::operator-(const orbVector& v) const
{
    return orbVector(x - v.x, y - v.y);
}
orbVector orbVector::operator-() const
{
    return orbVector(-x, -y);
}
orbVector orbVector::operator*(float s) const
{
    return orbVector(x * s, y * s);
}
orbVector orbVector::operator/(float s) const
{
    return orbVector(x / s, y / s);
}
orbVector& orbVector::operator+=(const orbVector& v)
{
    return *this = *this + v;
}
orbVector& orbVector::operator-=(const orbVector& v)
{
    return *this = *this - v;
}
orbVector& orbVector::operator*=(float s)
{
    return *this = *this * s;
}

bool orbVector::operator==(const orbVector& v) const
{
    return x == v.x && y == v.y;
}
bool orbVector::operator!=(const orbVector& v) const
{
    return !(*this == v);
}

float orbVector::Dot(const orbVector* v) const
{
    return x * v->x + y * v->y;
}

float orbVector::Length() const
{
    return std::sqrt(x * x + y * y);
}

orbVector* orbVector::Normalize()
{
    const float s = InverseLength(x, y);
    x *= s;
    y *= s;
    return this;
}

orbVector* orbVector::Rotate(float a)
{
    const float c = std::cos(a);
    const float s = std::sin(a);
    const float nx = c * x - s * y;
    const float ny = s * x + c * y;
    x = nx;
    y = ny;
    return this;
}

float orbVector::Angle(const orbVector* v) const
{
    if (!v) return std::atan2(y, x);
    orbVector self(*this);
    orbVector other(*v);
    self.Normalize();
    other.Normalize();
    // Rounding can push the dot product of (anti)parallel unit vectors just past +-1, where acos has no
    // value; pin it so such vectors give 0 or pi.
    float dot = self.Dot(&other);
    if (dot > 1.0f) dot = 1.0f;
    if (dot < -1.0f) dot = -1.0f;
    return std::acos(dot);
}

void orbVector::Clamp(float max)
{
    const float length = std::sqrt(x * x + y * y);
    if (!(max < length)) return;
    const float s = 1.0f / length;
    x = max * (x * s);
    y = max * (y * s);
}

}  // namespace orb
