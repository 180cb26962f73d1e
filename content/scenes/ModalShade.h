#pragma once
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "ride/MainController.h"

namespace metro::content {

// A clear sheet over the whole cab, shown while one of its panels is: the tutorial's panel
// and the achievement popup hold the ride but cover only part of the screen, and the sheet
// keeps the levers and buttons around them out of reach (of the pointer, and so of the keys
// and the gamepad too) until the panel goes. With `ride` set it is shown too while a
// full-screen ad holds that ride, whoever draws the ad. Sits on an object that stays active.
class ModalShade : public eng::Behaviour {
public:
    eng::Ref<eng::GameObject> shade;  // the sheet, just under the panels
    std::vector<eng::Ref<eng::GameObject>> panels;
    eng::Ref<MainController> ride;

    void Start() override { Follow(); }
    void Update() override { Follow(); }

private:
    void Follow();
};

}  // namespace metro::content
