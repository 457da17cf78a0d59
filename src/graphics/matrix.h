// 4x4 float matrices in the row-vector convention (a point is a row, multiplied on the left), as the
// render device composes its projection and view transforms.
#pragma once

namespace orb {

struct CMatrix {
    float m[16];

    static CMatrix Identity();
    static CMatrix Scaling(float x, float y, float z);
    static CMatrix Translation(float x, float y, float z);
    static CMatrix RotationZ(float angle);
    /// Left-handed orthographic projection of the box (left..right, bottom..top, nearZ..farZ) onto
    /// clip space x, y -1..1 (y up) and z 0..1.
    static CMatrix OrthoOffCenter(float left, float right, float bottom, float top, float nearZ, float farZ);

    /// This matrix applied first, then `next`.
    CMatrix operator*(const CMatrix& next) const;
};

}  // namespace orb
