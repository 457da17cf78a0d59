// Row-vector 4x4 matrices of the render device.
#include "graphics/matrix.h"

#include <cmath>

namespace orb {

CMatrix CMatrix::Identity()
{
    return {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
}

CMatrix CMatrix::Scaling(float x, float y, float z)
{
    return {{x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1}};
}

CMatrix CMatrix::Translation(float x, float y, float z)
{
    // With row vectors the offset sits in the bottom row: (px, py, pz, 1) times this matrix gives
    // (px + x, py + y, pz + z, 1).
    return {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1}};
}

CMatrix CMatrix::RotationZ(float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    // The row (1, 0) maps to (c, s), which is counter-clockwise when y points up.
    return {{c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
}

CMatrix CMatrix::OrthoOffCenter(float left, float right, float bottom, float top, float nearZ, float farZ)
{
    // For left 0 and right 800, x 0 maps to -1 and x 800 to 1; z nearZ maps to 0 and farZ to 1.
    return {{2 / (right - left), 0, 0, 0,  //
             0, 2 / (top - bottom), 0, 0,  //
             0, 0, 1 / (farZ - nearZ), 0,  //
             (left + right) / (left - right), (top + bottom) / (bottom - top), nearZ / (nearZ - farZ), 1}};
}

CMatrix CMatrix::operator*(const CMatrix& next) const
{
    CMatrix out;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) {
                // Row of this times column of `next`, so this matrix is applied first.
                sum += m[r * 4 + k] * next.m[k * 4 + c];
            }
            out.m[r * 4 + c] = sum;
        }
    }
    return out;
}

}  // namespace orb
