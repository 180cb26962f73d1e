#pragma once
#include "engine/core/Vector2.h"

namespace eng {

// A 2D affine map: p' = (a·x + c·y + tx, b·x + d·y + ty). Interface layout composes these
// from each RectTransform up to its canvas.
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr Affine2 Identity() { return {}; }
    static constexpr Affine2 Translation(Vector2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static constexpr Affine2 Scale(float s) { return {s, 0, 0, s, 0, 0}; }
    // Columns: where the unit x and unit y vectors go; then the translation.
    static constexpr Affine2 FromColumns(Vector2 xAxis, Vector2 yAxis, Vector2 t) {
        return {xAxis.x, xAxis.y, yAxis.x, yAxis.y, t.x, t.y};
    }

    constexpr Vector2 Apply(Vector2 p) const {
        return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
    }
    constexpr Vector2 ApplyVector(Vector2 v) const {
        return {a * v.x + c * v.y, b * v.x + d * v.y};
    }
    constexpr float determinant() const { return a * d - b * c; }

    // This after `o`: (this * o).Apply(p) == Apply(o.Apply(p)).
    constexpr Affine2 operator*(const Affine2& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }

    // False (and `out` untouched) when the map squashes everything onto a line or a point,
    // for instance at a scale of zero.
    bool Inverse(Affine2& out) const {
        const float det = determinant();
        if (det > -1e-12f && det < 1e-12f) return false;
        const float inv = 1.0f / det;
        out.a = d * inv;
        out.b = -b * inv;
        out.c = -c * inv;
        out.d = a * inv;
        out.tx = -(out.a * tx + out.c * ty);
        out.ty = -(out.b * tx + out.d * ty);
        return true;
    }
};

}  // namespace eng
