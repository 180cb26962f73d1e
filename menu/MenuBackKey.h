#pragma once
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"

namespace metro {

// Escape (or the gamepad's East button) steps back through the menu: it presses the first of
// `buttons` that the player could reach now (shown, interactable and not covered), so list a
// popup's close button before the panels' back buttons.
class MenuBackKey : public eng::Behaviour {
public:
    std::vector<eng::Ref<eng::Button>> buttons;

    void Update() override;
};

}  // namespace metro
