/*
 * Builds, blends and measures rotations kept as an axis times the sine of half the angle, with the
 * cosine of that half in w. In a product the right factor acts first. Since q and -q are the same
 * rotation, Slerp and Angle both deal with the sign of the dot product. LookRotation makes an
 * orthonormal basis and hands it to FromBasis, and RotateTowards measures with Angle before it
 * steps with Slerp.
 */
#include "engine/core/Quaternion.h"

#include <cmath>

#include "engine/core/Mathf.h"

namespace eng {

Quaternion Quaternion::AngleAxis(float deg, Vector3 axis) {
    Vector3 n = axis.normalized();
    float half = deg * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

namespace {
// AngleAxis about an axis of length exactly 1, which normalizing would give back bit for bit.
Quaternion AboutUnitAxis(float deg, Vector3 n) {
    float half = deg * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}
}  // namespace

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    // Applied to a vector: Z first, then X, then Y.
    return AboutUnitAxis(yDeg, Vector3::up()) * AboutUnitAxis(xDeg, Vector3::right()) *
           AboutUnitAxis(zDeg, Vector3::forward());
}

Quaternion Quaternion::normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    if (m < 1e-12f) return identity();
    return {x / m, y / m, z / m, w / m};
}

static Quaternion FromBasis(Vector3 right, Vector3 up, Vector3 fwd) {
    // Rotation matrix with columns right, up, forward.
    float m00 = right.x, m01 = up.x, m02 = fwd.x;
    float m10 = right.y, m11 = up.y, m12 = fwd.y;
    float m20 = right.z, m21 = up.z, m22 = fwd.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch divides by four times a component that is well away from zero. A positive trace
    // means w is above 0.5; the identity has trace 3, so s = 4 and w = 1. A half turn about x has
    // trace -1 and takes the next branch, where s = 4 and x = 1.
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.normalized();
    if (f.sqrMagnitude() < 1e-12f) return identity();
    Vector3 r = Vector3::Cross(up, f);
    if (r.sqrMagnitude() < 1e-10f) {
        // Forward is parallel to up: pick any perpendicular right.
        r = Vector3::Cross(std::fabs(f.z) < 0.9f ? Vector3::forward() : Vector3::right(), f);
        // For f straight up, z cross y is -x; the sign change makes right +x.
        if (std::fabs(f.z) < 0.9f) r = -r;
    }
    r.Normalize();
    // The caller's up is just a hint; this one is perpendicular to both f and r, and unit length
    // because they are.
    Vector3 u = Vector3::Cross(f, r);
    return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.normalized(), b = to.normalized();
    float d = Vector3::Dot(a, b);
    if (d >= 1.0f - 1e-6f) return identity();
    // Opposite vectors have no cross product to serve as axis, so any perpendicular one is used;
    // right fails when a lies along x, and then up takes over.
    if (d <= -1.0f + 1e-6f) {
        Vector3 axis = Vector3::Cross(Vector3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // Normalizing gives the half angle without trigonometry: at 90 degrees the cross product has
    // length 1 and w is 1, which become 0.7071 each, the sine and cosine of 45.
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    float d = Dot(a, b);
    // Negating b keeps its rotation but makes the blend take the shorter way round.
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Close rotations would divide by a sine near zero, so they are blended linearly and
    // normalized. The limit is a turn of about 3.6 degrees. The branch below does not normalize,
    // so it needs unit inputs.
    if (d > 0.9995f) {
        return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                          a.w + (b.w - a.w) * t}
            .normalized();
    }
    float theta = std::acos(d);
    float s = std::sin(theta);
    float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    float d = std::fabs(Dot(a.normalized(), b.normalized()));
    if (d > 1.0f) d = 1.0f;
    // The dot product is the cosine of half the angle, hence the doubling. Turns below about 0.16
    // degrees count as 0, which lets RotateTowards land exactly on its target and avoid dividing
    // by zero.
    return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * Mathf::Rad2Deg;
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    return Slerp(from, to, std::fmin(1.0f, maxDegrees / angle));
}

Vector3 Quaternion::eulerAngles() const {
    // R = Ry * Rx * Rz; read the angles back from the matrix elements.
    Quaternion q = normalized();
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    float m02 = 2 * (xz + wy);
    float m10 = 2 * (xy + wz);
    float m11 = 1 - 2 * (xx + zz);
    float m12 = 2 * (yz - wx);
    float m22 = 1 - 2 * (xx + yy);
    float m00 = 1 - 2 * (yy + zz);
    float m20 = 2 * (xz - wy);
    // Rounding can push the sine just past 1, where asin gives NaN.
    float sx = Mathf::Clamp(-m12, -1.0f, 1.0f);
    float ex, ey, ez;
    if (std::fabs(sx) < 0.99999f) {
        ex = std::asin(sx);
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // Looking straight up or down: roll folds into yaw.
        ex = sx > 0 ? Mathf::PI / 2 : -Mathf::PI / 2;
        // Here the elements used above shrink towards zero, while these two still hold the sine
        // and cosine of yaw once roll is set to 0.
        ey = std::atan2(-m20, m00);
        ez = 0.0f;
    }
    return {Mathf::Repeat360(ex * Mathf::Rad2Deg), Mathf::Repeat360(ey * Mathf::Rad2Deg),
            Mathf::Repeat360(ez * Mathf::Rad2Deg)};
}

}  // namespace eng
