#pragma once
#include "engine/core/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/scene/Ref.h"
#include "engine/ui/RectTransform.h"

namespace metro {

// A two-position switch (the direction switch). A click only tells the listeners, which
// decide whether the handle moves (Switch).
class SwitchButton : public eng::Component {
public:
    eng::Event<SwitchButton*> OnClick;
    bool isOn = false;
    eng::Ref<eng::RectTransform> target;  // the handle
    eng::Vector2 OnPosition{};
    eng::Vector2 OffPosition{};

    // Bound to the widget's button.
    void Click() { OnClick.Invoke(this); }
    // Flips the switch and moves the handle to the matching position.
    void Switch();
};

}  // namespace metro
