#pragma once
#include <cstring>

#include "engine/core/Quaternion.h"

namespace metro {

// The yaw (Euler Y angle) of a rotation, kept for the rotation last asked about: the ride
// camera compares its yaw with the route target's every frame, and both turn only now and
// then. The angle is the one eulerAngles() gives, to the last bit.
class YawOf {
public:
    float operator()(const eng::Quaternion& q) {
        if (!known_ || std::memcmp(&q, &q_, sizeof q) != 0) {
            q_ = q;
            yaw_ = q.eulerAngles().y;
            known_ = true;
        }
        return yaw_;
    }

private:
    eng::Quaternion q_{};
    float yaw_ = 0.0f;
    bool known_ = false;
};

}  // namespace metro
