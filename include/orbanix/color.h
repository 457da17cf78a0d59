/// @file
/// orbColor: a floating-point RGBA colour and its packed 0xAARRGGBB form.
/// A plain value class: no base, no virtual functions, copied by value. Components nominally run from
/// 0.0 to 1.0, but only Clamp restricts them.
#ifndef ORBANIX_COLOR_H
#define ORBANIX_COLOR_H

#include <orbanix/export.h>

namespace orb {

/// A floating-point RGBA colour (value type) with its packed 0xAARRGGBB form.
class ORB_API orbColor {
public:
    /// All four components 0.0 (black, transparent).
    orbColor();
    /// Stores the four components unchanged.
    orbColor(float r, float g, float b, float a);
    /// Unpacks a 0xAARRGGBB colour (see SetColor).
    orbColor(unsigned int col);

    /// Copies every field (trivially copyable, so arrays may be copied as bytes).
    /// @{
    orbColor(const orbColor&) = default;
    orbColor& operator=(const orbColor&) = default;
    /// @}

    /// Component-wise sum, difference and product, alpha included.
    /// @{
    orbColor operator+(const orbColor& c) const;
    orbColor operator-(const orbColor& c) const;
    orbColor operator*(const orbColor& c) const;
    orbColor& operator+=(const orbColor& c);
    orbColor& operator-=(const orbColor& c);
    /// @}

    /// All four components multiplied or divided by a scalar.
    /// @{
    orbColor operator*(float s) const;
    orbColor operator/(float s) const;
    orbColor& operator*=(float s);
    /// @}

    /// Exact comparison of all four components.
    /// @{
    bool operator==(const orbColor& c) const;
    bool operator!=(const orbColor& c) const;
    /// @}

    /// Unpacks 0xAARRGGBB: each byte divided by 255.
    void SetColor(unsigned int col);
    /// Packs to 0xAARRGGBB: each component times 255, truncated toward zero, the pieces added with
    /// 32-bit wrap-around. Out-of-range components spill into neighbouring bytes: Clamp first for clean bytes.
    unsigned int GetColor() const;
    /// Limits each component to 0.0 ... 1.0.
    void Clamp();
    /// Sets this colour to from + (to - from) * t, component by component (t not clamped); `from` or
    /// `to` may be this colour. Returns *this.
    orbColor& Lerp(orbColor& from, orbColor& to, float t);

    /// @{
    float r, g, b, a;  ///< red, green, blue and alpha
    /// @}
};

}  // namespace orb

/// @file
/// Ownership: a value type; copy it freely. Sketch:
/// @code
///     orb::orbColor c(0x80FF4000);   // a = 128/255, r = 1, g = 64/255, b = 0
///     c *= 0.5f; c.Clamp();
///     unsigned int packed = c.GetColor();
/// @endcode

#endif
