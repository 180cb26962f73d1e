/*
 * Polls the back keys each frame and turns a press into a click on the first reachable button
 * listed.
 */
#include "menu/MenuBackKey.h"

#include "engine/platform/Input.h"
#include "engine/ui/EventSystem.h"

namespace metro {

void MenuBackKey::Update() {
    using eng::Input;
    const bool back =
        Input::GetKeyDown(eng::KeyCode::Escape) ||
        (Input::gamepadConnected() && Input::GetGamepadButtonDown(eng::GamepadButton::East));
    eng::EventSystem* events = eng::EventSystem::current();
    if (!back || !events) return;
    for (const eng::Ref<eng::Button>& b : buttons)
        if (eng::Button* button = b.get(); button && events->IsNavigable(*button)) {
            button->onClick.Invoke();
            // One press takes one step: the click may itself make a later button in the list
            // reachable.
            return;
        }
}

}  // namespace metro
