/// @file
/// orbRect: an axis-aligned rectangle (left, top, right, bottom) with a "clean" (empty) state.
/// A clean rectangle holds no point; Move and Encapsulate turn it into the point they are given.
/// A plain value class: no base, no virtual functions, copied by value.
#ifndef ORBANIX_RECT_H
#define ORBANIX_RECT_H

#include <orbanix/export.h>

namespace orb {

/// An axis-aligned rectangle (value type) that may be clean (empty).
class ORB_API orbRect {
public:
    /// A clean rectangle (coordinates zero).
    orbRect();
    /// Stores the corners; not clean.
    orbRect(float x1, float y1, float x2, float y2);

    /// Copies every field (trivially copyable, so arrays may be copied as bytes).
    /// @{
    orbRect(const orbRect&) = default;
    orbRect& operator=(const orbRect&) = default;
    /// @}

    /// Makes the rectangle clean and zeroes its coordinates.
    void Clear();
    /// True while the rectangle holds no point.
    bool IsClean() const;
    /// Stores the corners; not clean.
    void Set(float x1, float y1, float x2, float y2);
    /// The square of half-size r around (x, y); not clean.
    void SetRadius(float x, float y, float r);
    /// Moves the top-left corner to (x, y), keeping the size; a clean rectangle becomes that point.
    void Move(float x, float y);
    /// Grows the rectangle to include (x, y); a clean rectangle becomes that point.
    void Encapsulate(float x, float y);
    /// True when the two rectangles overlap; rectangles that only touch along an edge do not.
    /// Both must have ordered corners (x1 <= x2, y1 <= y2).
    bool Intersect(const orbRect* r) const;
    /// True when x1 <= x < x2 and y1 <= y < y2: left and top edges inside, right and bottom outside.
    bool TestPoint(float x, float y) const;

    /// @{
    float x1, y1, x2, y2;  ///< left, top, right and bottom edges
    /// @}
    bool clean;  ///< true while the rectangle holds no point
};

}  // namespace orb

/// @file
/// Ownership: a value type; copy it freely. Sketch:
/// @code
///     orb::orbRect box;                 // clean
///     box.Encapsulate(3, 4);            // (3, 4, 3, 4)
///     box.Encapsulate(1, 6);            // (1, 4, 3, 6)
///     if (box.TestPoint(mx, my)) { ... }
/// @endcode

#endif
