#include "content/scenes/CabKeys.h"

#include <cmath>

#include "content/scenes/CabControls.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/ui/EventSystem.h"

namespace metro::content {

namespace {

using eng::GamepadAxis;
using eng::GamepadButton;
using eng::Input;
using eng::KeyCode;

// Moves a lever while one of its keys is held, and follows its trigger when it moves. A
// lever that a pointer could not reach (a screen or an ad in front of it) does not move; the
// trigger's travel meanwhile is taken as seen, so the lever does not jump when it comes back.
void Work(eng::Slider* lever, KeyCode up, KeyCode down, GamepadAxis trigger, float& last,
          float step) {
    if (!lever) return;
    float v = lever->value();
    if (Input::GetKey(up)) v += step;
    if (Input::GetKey(down)) v -= step;
    if (Input::gamepadConnected()) {
        const float t = Input::GetGamepadAxis(trigger);
        if (std::fabs(t - last) > 0.01f) {
            v = t;
            last = t;
        }
    }
    if (v != lever->value() && CabControls::Reachable(*lever)) lever->SetValue(v);
}

bool Pressed(KeyCode key, GamepadButton button) {
    return Input::GetKeyDown(key) ||
           (Input::gamepadConnected() && Input::GetGamepadButtonDown(button));
}

// Holds the horn button while `down` (a key or a pad button) is held, if it can be reached.
void Hold(HoldButton* button, bool down, bool& holding) {
    if (down && !holding && button && CabControls::Reachable(*button)) holding = button->Press();
    if (!down && holding) {
        holding = false;
        if (button) button->Release();
    }
}

}  // namespace

void CabKeys::Update() {
    // Most frames no key or pad is in use; then there is nothing to do unless the horn is
    // still held from them and must let go.
    if (!Input::keysOrPadInUse() && !horn_key_ && !horn_pad_) return;
    CabControls* cab = GetComponent<CabControls>();
    if (!cab) return;
    const float step = lever_rate * eng::Time::unscaledDeltaTime();
    Work(cab->speed_lever.get(), KeyCode::W, KeyCode::S, GamepadAxis::RightTrigger, speed_trigger_,
         step);
    Work(cab->brake_lever.get(), KeyCode::E, KeyCode::D, GamepadAxis::LeftTrigger, brake_trigger_,
         step);
    if (Pressed(KeyCode::R, GamepadButton::East)) CabControls::Press(cab->direction.get());
    // While the d-pad has a widget selected, South presses that widget, not the doors too.
    const eng::EventSystem* ui = eng::EventSystem::current();
    const bool south_is_ui = ui && ui->selected();
    if (Input::GetKeyDown(KeyCode::Space) || (!south_is_ui && Input::gamepadConnected() &&
                                              Input::GetGamepadButtonDown(GamepadButton::South)))
        CabControls::Press(cab->doors.get());
    if (Pressed(KeyCode::L, GamepadButton::West)) CabControls::Press(cab->lights.get());
    if (Pressed(KeyCode::C, GamepadButton::North)) CabControls::Press(cab->camera.get());
    Hold(cab->horn.get(), Input::GetKey(KeyCode::H), horn_key_);
    Hold(cab->horn.get(),
         Input::gamepadConnected() && Input::GetGamepadButton(GamepadButton::RightShoulder),
         horn_pad_);
    if (Pressed(KeyCode::Escape, GamepadButton::Start) || Input::GetKeyDown(KeyCode::P)) {
        const eng::GameObject* screen = cab->pause_screen.get();
        CabControls::Press(screen && screen->activeSelf() ? cab->resume.get() : cab->pause.get());
    }
}

}  // namespace metro::content
