#pragma once

#include "engine/base/Geometry.h"

namespace engine {

// 4x4 matrix in GL's column-major order: m[12], m[13], m[14] hold the
// translation. Only what 2-D drawing needs.
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 identity() { return {}; }
    // From 16 column-major floats (AffineTransform::toMatrix4 writes these).
    static Mat4 fromArray(const float values[16]);
    // glOrtho: maps [left, right] x [bottom, top] x [-nearZ, -farZ] to the unit cube.
    static Mat4 orthographic(float left, float right, float bottom, float top, float nearZ, float farZ);
    static Mat4 translation(float x, float y, float z = 0.0f);
    static Mat4 scaling(float x, float y, float z = 1.0f);

    // this * other: `other` applies first.
    Mat4 operator*(const Mat4& other) const;
    bool operator==(const Mat4& other) const;
    // The image of (p.x, p.y, 0, 1), x and y only.
    Point transformPoint(const Point& p) const;
    const float* data() const { return m; }
};

}  // namespace engine
