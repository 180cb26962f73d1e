#pragma once
#include "engine/scene/Runtime.h"
#include "sim/Replay.h"
#include "sim/ReplayRecorder.h"

namespace metro {

// Plays a Replay's input into the running Runtime frame by frame, for a game that renders
// the ride (the simulator feeds its own loop instead). Each frame's inputs are queued in the
// frame before it, after the platform's input step, so every frame sees what it saw when
// recorded.
class ReplayHook : public eng::FrameHook {
public:
    explicit ReplayHook(const Replay& replay);
    ~ReplayHook() override;
    ReplayHook(const ReplayHook&) = delete;
    ReplayHook& operator=(const ReplayHook&) = delete;

    void OnFrameInput() override;
    void OnRuntimeEnd() override { registered_ = false; }

private:
    ReplayPlayer player_;
    bool registered_ = false;
};

}  // namespace metro
