#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace metro::content {

// WATCH REPLAY on the ride review: there once the ride is over and the game can play its
// recording (not while a recording plays). Pressed, it starts the playback, or says in one
// line why it can't in the button's place.
class WatchReplayButton : public eng::Behaviour {
public:
    eng::Ref<eng::Button> button;
    eng::Ref<eng::Text> note;

    void OnEnable() override { Refresh(); }
    void Update() override { Refresh(); }
    void Press();

private:
    void Refresh();
    bool refused_ = false;
};

}  // namespace metro::content
