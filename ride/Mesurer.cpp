#include "ride/Mesurer.h"

namespace metro {

void Mesurer::SetValue(float v) {
    value = v;
    if (eng::Transform* needle = arrow.get()) {
        eng::Vector3 e = needle->localEulerAngles();
        e.z = max_value != 0.0f ? v / max_value * max_angle : 0.0f;
        needle->SetLocalEulerAngles(e);
    }
}

}  // namespace metro
