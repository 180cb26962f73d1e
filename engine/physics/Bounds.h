#pragma once
#include <algorithm>
#include <cmath>

#include "engine/core/Vector3.h"

namespace eng {

// An axis-aligned box, given by its centre and half-size.
struct Bounds {
    Vector3 center{};
    Vector3 extents{};

    constexpr Bounds() = default;
    constexpr Bounds(Vector3 center_, Vector3 size) : center(center_), extents(size * 0.5f) {}

    constexpr Vector3 size() const { return extents * 2.0f; }
    constexpr Vector3 min() const { return center - extents; }
    constexpr Vector3 max() const { return center + extents; }
    constexpr void SetMinMax(Vector3 lo, Vector3 hi) {
        center = (lo + hi) * 0.5f;
        extents = (hi - lo) * 0.5f;
    }
    // Grows the box to hold the point.
    void Encapsulate(Vector3 p) {
        Vector3 lo = min(), hi = max();
        SetMinMax({std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)},
                  {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)});
    }
    constexpr bool Contains(Vector3 p) const {
        Vector3 lo = min(), hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z &&
               p.z <= hi.z;
    }
    // The ray origin + t * direction (direction need not be unit length) meets the box for
    // some t in [0, maxT]; `enter` gets the first such t (0 when the origin is inside).
    bool IntersectRay(Vector3 origin, Vector3 direction, float maxT, float* enter = nullptr) const {
        float t0 = 0.0f, t1 = maxT;
        const Vector3 lo = min(), hi = max();
        for (int axis = 0; axis < 3; ++axis) {
            const float o = origin[axis], d = direction[axis];
            if (d == 0.0f) {
                if (o < lo[axis] || o > hi[axis]) return false;
                continue;
            }
            float a = (lo[axis] - o) / d, b = (hi[axis] - o) / d;
            if (a > b) std::swap(a, b);
            t0 = std::max(t0, a);
            t1 = std::min(t1, b);
            if (!(t0 <= t1)) return false;  // also rejects NaN
        }
        if (enter) *enter = t0;
        return true;
    }
    constexpr bool operator==(const Bounds&) const = default;
};

}  // namespace eng
