#pragma once
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"

namespace metro {
class Tutorial;
}

namespace metro::content {

// Rings the widgets the tutorial is talking about: while a text that speaks of a widget is
// shown, the ring over that widget lights up and pulses; all are dark once the panel has
// gone. While the panel is hidden it rests; the tutorial wakes it when the panel shows
// (Wake, from Tutorial::on_shown).
class TutorialPointer : public eng::Behaviour {
public:
    struct Step {
        int lvl = 0;   // the tutorial's sequence
        int part = 0;  // and the text in it
    };
    struct Target {
        eng::Ref<eng::Image> ring;  // over the widget, hidden unless one of its steps is shown
        std::vector<Step> steps;
    };
    eng::Ref<Tutorial> tutorial;
    std::vector<Target> targets;
    float pulse_seconds = 1.2f;  // one swell and fade of the rings, in real time

    void Wake() { SetUpdating(true); }
    void Update() override;
};

}  // namespace metro::content
