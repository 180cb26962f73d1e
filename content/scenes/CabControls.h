#pragma once
#include "content/scenes/HoldButton.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"

namespace metro::content {

// The widgets of the "Game" scene a player works with, gathered on the cab's canvas (the
// object kObjectName). The simulated player finds the controls here and works them as a
// person would: it drags the levers and presses the buttons, and the widgets call the
// game's handlers.
class CabControls final : public eng::Component {
public:
    static constexpr const char* kObjectName = "Cab";

    eng::Ref<eng::Slider> speed_lever;
    eng::Ref<eng::Slider> brake_lever;
    eng::Ref<eng::Button> direction;
    eng::Ref<eng::Button> doors;
    eng::Ref<eng::Button> lights;
    eng::Ref<eng::Button> camera;
    eng::Ref<HoldButton> horn;  // sounds while held
    eng::Ref<eng::Button> pause;
    // On the pause screen.
    eng::Ref<eng::Button> resume;
    eng::Ref<eng::GameObject> pause_screen;

    // The controls of the loaded scene, or null.
    static CabControls* Find();
    // Whether a pointer could work the widget now: interactable, on the screen, and no
    // screen, panel or ad in front of it. Every way of working the cab (keys, the gamepad,
    // the simulated player) goes by the same rule as the pointer.
    static bool Reachable(const eng::Selectable& widget);
    // Presses the button as a tap would: only while it is reachable.
    static bool Press(eng::Button* button);
};

}  // namespace metro::content
