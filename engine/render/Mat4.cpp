/*
 * Builds, multiplies and compares column-major matrices for drawing. Each builder starts from the
 * identity that a default Mat4 holds and overwrites only the elements its transform needs.
 */
#include "engine/render/Mat4.h"

#include <cstring>

namespace engine {

Mat4 Mat4::fromArray(const float values[16]) {
    Mat4 r;
    std::memcpy(r.m, values, sizeof(r.m));
    return r;
}

Mat4 Mat4::orthographic(float left, float right, float bottom, float top, float nearZ, float farZ) {
    Mat4 r;
    const float dx = right - left;
    const float dy = top - bottom;
    const float dz = farZ - nearZ;
    // A degenerate box would divide by zero; the identity keeps drawing defined.
    if (dx == 0.0f || dy == 0.0f || dz == 0.0f) return r;
    // With left 0 and right 800, m[0] is 0.0025 and m[12] is -1, so x = 0 lands on -1 and x = 800
    // on 1.
    r.m[0] = 2.0f / dx;
    r.m[5] = 2.0f / dy;
    r.m[10] = -2.0f / dz;
    r.m[12] = -(right + left) / dx;
    r.m[13] = -(top + bottom) / dy;
    r.m[14] = -(farZ + nearZ) / dz;
    return r;
}

Mat4 Mat4::translation(float x, float y, float z) {
    Mat4 r;
    r.m[12] = x;
    r.m[13] = y;
    r.m[14] = z;
    return r;
}

Mat4 Mat4::scaling(float x, float y, float z) {
    Mat4 r;
    r.m[0] = x;
    r.m[5] = y;
    r.m[10] = z;
    return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            // Row of this matrix times column of o; the sum goes into a separate r because both
            // operands are still being read.
            for (int k = 0; k < 4; ++k) sum += m[k * 4 + row] * o.m[col * 4 + k];
            r.m[col * 4 + row] = sum;
        }
    }
    return r;
}

bool Mat4::operator==(const Mat4& other) const {
    // Compares bits, so 0.0f and -0.0f count as different.
    return std::memcmp(m, other.m, sizeof(m)) == 0;
}

Point Mat4::transformPoint(const Point& p) const {
    return {m[0] * p.x + m[4] * p.y + m[12], m[1] * p.x + m[5] * p.y + m[13]};
}

}  // namespace engine
