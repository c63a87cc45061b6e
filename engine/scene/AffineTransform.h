#pragma once

#include "engine/base/Geometry.h"

namespace engine {

// 2-D affine map: x' = a·x + c·y + tx, y' = b·x + d·y + ty.
// Nodes neither rotate nor skew, but the general form keeps composition and
// inversion honest.
struct AffineTransform {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;

    static AffineTransform identity() { return {}; }
    static AffineTransform make(float a, float b, float c, float d, float tx, float ty) {
        AffineTransform t;
        t.a = a;
        t.b = b;
        t.c = c;
        t.d = d;
        t.tx = tx;
        t.ty = ty;
        return t;
    }

    Point apply(const Point& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }

    // (this ∘ inner): applies `inner` first, then this.
    AffineTransform concat(const AffineTransform& inner) const {
        return make(a * inner.a + c * inner.b, b * inner.a + d * inner.b, a * inner.c + c * inner.d,
                    b * inner.c + d * inner.d, a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty);
    }

    // A singular map (a zero scale) has no inverse; the identity stands in so
    // conversions stay finite.
    AffineTransform inverted() const {
        const float det = a * d - b * c;
        if (det == 0.0f) return identity();
        const float k = 1.0f / det;
        return make(k * d, -k * b, -k * c, k * a, k * (c * ty - d * tx), k * (b * tx - a * ty));
    }

    // Column-major 4x4 matrix for GL.
    void toMatrix4(float out[16]) const {
        for (int i = 0; i < 16; ++i) out[i] = 0.0f;
        out[0] = a;
        out[1] = b;
        out[4] = c;
        out[5] = d;
        out[10] = 1.0f;
        out[12] = tx;
        out[13] = ty;
        out[15] = 1.0f;
    }
};

}  // namespace engine
