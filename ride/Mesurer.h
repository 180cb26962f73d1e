#pragma once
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
};

}  // namespace metro
