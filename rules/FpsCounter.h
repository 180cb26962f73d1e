#pragma once
#include <chrono>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"

namespace metro {

// Frames per second in a corner while the "show fps" setting is on: the game's frames
// counted against the wall clock, written once a second.
class FpsCounter : public eng::Behaviour {
public:
    eng::Ref<eng::Text> label;
    void Start() override;
    void Update() override;

private:
    std::chrono::steady_clock::time_point since_{};
    int frames_ = 0;
};

}  // namespace metro
