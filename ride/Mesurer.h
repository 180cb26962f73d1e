#pragma once
#include <array>
#include <cstdint>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace metro {

// A needle gauge of the cab: the needle turns about the dial's axis in proportion to the
// value shown, zero at value 0.
class Mesurer : public eng::Component {
public:
    float max_value = 1.0f;  // the value at which the needle stands at max_angle
    float value = 0.0f;      // the value last shown
    eng::Ref<eng::Transform> arrow;
    float min_angle = 0.0f;  // kept with the dial's drawing; the needle does not read it
    float max_angle = 0.0f;  // degrees about the dial's axis at max_value

    float Value() const { return value; }
    // Shows v: the needle's angle about its third axis becomes v / max_value × max_angle,
    // its other two angles stay.
    void SetValue(float v);

private:
    using Bits = std::array<std::uint32_t, 4>;
    static Bits BitsOf(eng::Quaternion q);
    // The needle's other two angles, as read back from its rotation.
    eng::Vector3 OtherAngles(eng::Quaternion q);

    // Showing an angle reads the needle's angles back from its rotation and makes it again
    // with the new one. Once that gives the very rotation it started from, the same angle on
    // the same rotation would change nothing, so the needle is left alone until either
    // differs (the train standing or cruising). Compared bit for bit: what is skipped is
    // exactly a round trip that would have come back to where it was.
    bool at_rest_ = false;
    Bits rest_rotation_{};
    std::uint32_t rest_angle_ = 0;
    // A needle turning only about the dial's axis has zero for the rotation's first two
    // parts. The two angles read back from such a rotation are zeros too, their signs set by
    // those of the four parts alone, whatever the angle: they are read once per pattern of
    // signs and kept.
    std::uint32_t flat_signs_ = ~0u;  // the pattern read last; none yet
    eng::Vector3 flat_angles_{};
};

}  // namespace metro
