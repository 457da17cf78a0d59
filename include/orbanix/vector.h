/// @file
/// orbVector: a 2D vector of floats (positions, velocities, directions). Angles are in radians.
/// A plain value class: no base, no virtual functions, copied by value.
#ifndef ORBANIX_VECTOR_H
#define ORBANIX_VECTOR_H

#include <orbanix/export.h>

namespace orb {

/// A 2D vector of floats (value type); angles in radians.
class ORB_API orbVector {
public:
    /// (0, 0).
    orbVector();
    /// (x, y).
    orbVector(float x, float y);

    /// Copies every field (trivially copyable, so arrays may be copied as bytes).
    /// @{
    orbVector(const orbVector&) = default;
    orbVector& operator=(const orbVector&) = default;
    /// @}

    /// Component-wise arithmetic: sum, difference, negation, scaling by `s` and division by `s`.
    /// @{
    orbVector operator+(const orbVector& v) const;
    orbVector operator-(const orbVector& v) const;
    orbVector operator-() const;
    orbVector operator*(float s) const;
    orbVector operator/(float s) const;
    orbVector& operator+=(const orbVector& v);
    orbVector& operator-=(const orbVector& v);
    orbVector& operator*=(float s);
    /// @}

    /// Exact comparison of both components.
    /// @{
    bool operator==(const orbVector& v) const;
    bool operator!=(const orbVector& v) const;
    /// @}

    /// x * v->x + y * v->y.
    float Dot(const orbVector* v) const;
    /// Euclidean length.
    float Length() const;
    /// Scales to unit length and returns this. A zero vector gives a meaningless result.
    orbVector* Normalize();
    /// Rotates counter-clockwise (in a y-up frame) by `a` radians and returns this.
    orbVector* Rotate(float a);
    /// With null: the angle of this vector from the positive x axis (atan2, -pi ... pi).
    /// Otherwise the unsigned angle between the two vectors (0 ... pi). Neither vector is changed.
    float Angle(const orbVector* v = nullptr) const;
    /// Shortens the vector to length `max` when it is longer; otherwise leaves it unchanged.
    void Clamp(float max);

    /// @{
    float x, y;  ///< the components
    /// @}
};

}  // namespace orb

/// @file
/// Ownership: a value type; copy it freely. Sketch:
/// @code
///     orb::orbVector v(3, 4);
///     v.Clamp(2.5f);              // (1.5, 2)
///     float heading = v.Angle();  // angle from the x axis
/// @endcode

#endif
