/*
 * Turns a value into a needle rotation and stops writing the transform once a repeat would change
 * nothing. SetValue takes the other two angles from OtherAngles, writes the rotation and keeps its
 * bits, which the next call compares with the needle's current ones.
 */
#include "ride/Mesurer.h"

#include "engine/core/FloatBits.h"

namespace metro {

Mesurer::Bits Mesurer::BitsOf(eng::Quaternion q) {
    return {eng::FloatBits(q.x), eng::FloatBits(q.y), eng::FloatBits(q.z), eng::FloatBits(q.w)};
}

eng::Vector3 Mesurer::OtherAngles(eng::Quaternion q) {
    constexpr std::uint32_t kSign = 0x80000000u;
    const std::uint32_t x = eng::FloatBits(q.x);
    const std::uint32_t y = eng::FloatBits(q.y);
    // Only the first two parts zero, the other two making up a unit rotation (far from the
    // degenerate one, which reads as no rotation at all).
    const bool flat = (x & ~kSign) == 0 && (y & ~kSign) == 0 && q.z * q.z + q.w * q.w > 0.25f;
    if (!flat) return q.eulerAngles();
    // Packs the four sign bits into 0 to 15, so the initial ~0u matches no pattern and the first
    // flat rotation is read.
    const std::uint32_t signs = (x >> 31) | (y >> 31) << 1 | (eng::FloatBits(q.z) >> 31) << 2 |
                                (eng::FloatBits(q.w) >> 31) << 3;
    if (signs != flat_signs_) {
        flat_angles_ = q.eulerAngles();
        flat_signs_ = signs;
    }
    return flat_angles_;
}

void Mesurer::SetValue(float v) {
    value = v;
    eng::Transform* needle = arrow.get();
    if (!needle) return;
    // A zero max_value gives angle 0 instead of a division by zero. v is not clamped: with
    // max_value 80 and max_angle 160, 100 gives 200 degrees.
    const float angle = max_value != 0.0f ? v / max_value * max_angle : 0.0f;
    const std::uint32_t angle_bits = eng::FloatBits(angle);
    const eng::Quaternion before = needle->localRotation();
    const Bits before_bits = BitsOf(before);
    if (at_rest_ && angle_bits == rest_angle_ && before_bits == rest_rotation_) return;
    eng::Vector3 e = OtherAngles(before);
    e.z = angle;
    needle->SetLocalEulerAngles(e);
    rest_rotation_ = BitsOf(needle->localRotation());
    rest_angle_ = angle_bits;
    at_rest_ = rest_rotation_ == before_bits;
}

}  // namespace metro
