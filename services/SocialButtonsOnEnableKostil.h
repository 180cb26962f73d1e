#pragma once
#include "engine/scene/Behaviour.h"

namespace metro {

// Put on a screen that must not show the share buttons: whenever it is enabled it hides the
// active object named "SocialButtonsCanvas", if there is one.
class SocialButtonsOnEnableKostil : public eng::Behaviour {
public:
    static constexpr const char* kCanvasName = "SocialButtonsCanvas";
    void OnEnable() override;
};

}  // namespace metro
