#pragma once
#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

namespace metro {

// An on/off button with a picture for each state (the doors button). A click only tells
// the listeners, which decide whether the state changes.
class ToggleButton : public eng::Component {
public:
    eng::Event<ToggleButton*> OnClick;
    bool is_on = false;
    eng::Ref<eng::Image> image;
    std::shared_ptr<const eng::Sprite> image_on;
    std::shared_ptr<const eng::Sprite> image_off;

    bool IsOn() const { return is_on; }
    // Stores the state and shows its picture.
    void SetIsOn(bool on);
    // Bound to the widget's button.
    void Click() { OnClick.Invoke(this); }
};

}  // namespace metro
