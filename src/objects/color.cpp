// orbColor: component arithmetic and conversion to and from packed 0xAARRGGBB.
#include <orbanix/color.h>

#include <cmath>
#include <cstdint>

namespace orb {

namespace {

// One packed byte from a component: times 255, truncated toward zero. Out-of-range components are kept
// (they spill into the neighbouring bytes when the pieces are added); NaN and values beyond the 64-bit
// range are pinned so the conversion stays defined.
uint32_t PackedPiece(float component)
{
    const double scaled = std::trunc(static_cast<double>(component) * 255.0);
    if (std::isnan(scaled)) return 0;
    constexpr double kLimit = 9.2e18;
    const double pinned = scaled < -kLimit ? -kLimit : (scaled > kLimit ? kLimit : scaled);
    return static_cast<uint32_t>(static_cast<int64_t>(pinned));
}

float Limit01(float v)
{
    if (v < 0.0f) return 0.0f;
    if (v > 1.0f) return 1.0f;
    return v;
}

}  // namespace

orbColor::orbColor() : r(0.0f), g(0.0f), b(0.0f), a(0.0f) {}

orbColor::orbColor(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}

orbColor::orbColor(unsigned int col)
{
    SetColor(col);
}

orbColor orbColor::operator+(const orbColor& c) const
{
    return orbColor(r + c.r, g + c.g, b + c.b, a + c.a);
}
orbColor orbColor::operator-(const orbColor& c) const
{
    return orbColor(r - c.r, g - c.g, b - c.b, a - c.a);
}
orbColor orbColor::operator*(const orbColor& c) const
{
    return orbColor(r * c.r, g * c.g, b * c.b, a * c.a);
}

orbColor& orbColor::operator+=(const orbColor& c)
{
    return *this = *this + c;
}
orbColor& orbColor::operator-=(const orbColor& c)
{
    return *this = *this - c;
}

orbColor orbColor::operator*(float s) const
{
    return orbColor(r * s, g * s, b * s, a * s);
}
orbColor orbColor::operator/(float s) const
{
    return orbColor(r / s, g / s, b / s, a / s);
}
orbColor& orbColor::operator*=(float s)
{
    return *this = *this * s;
}

bool orbColor::operator==(const orbColor& c) const
{
    return r == c.r && g == c.g && b == c.b && a == c.a;
}
bool orbColor::operator!=(const orbColor& c) const
{
    return !(*this == c);
}

void orbColor::SetColor(unsigned int col)
{
    a = static_cast<float>((col >> 24) / 255.0);
    r = static_cast<float>(((col >> 16) & 0xFF) / 255.0);
    g = static_cast<float>(((col >> 8) & 0xFF) / 255.0);
    b = static_cast<float>((col & 0xFF) / 255.0);
}

unsigned int orbColor::GetColor() const
{
    // Added, not masked: a component above 1.0 carries into the next byte, as callers of the packed
    // form have always seen it.
    return (PackedPiece(a) << 24) + (PackedPiece(r) << 16) + (PackedPiece(g) << 8) + PackedPiece(b);
}

void orbColor::Clamp()
{
    r = Limit01(r);
    g = Limit01(g);
    b = Limit01(b);
    a = Limit01(a);
}

orbColor& orbColor::Lerp(orbColor& from, orbColor& to, float t)
{
    // Each component is read before it is written, so `from` or `to` may alias this colour.
    const float nr = from.r + (to.r - from.r) * t;
    const float ng = from.g + (to.g - from.g) * t;
    const float nb = from.b + (to.b - from.b) * t;
    const float na = from.a + (to.a - from.a) * t;
    r = nr;
    g = ng;
    b = nb;
    a = na;
    return *this;
}

}  // namespace orb
