#pragma once
#include <memory>
#include <string>

#include "engine/scene/Runtime.h"
#include "sim/Replay.h"
#include "sim/ReplayHook.h"

namespace metro {

// Watching a recorded ride in the window: the recording, checked against the data, starts
// from the saved values it recorded (in memory: the player's save is not touched) and its
// input is played into the ride frame by frame.
class ReplayPlayback {
public:
    // Reads the recording and checks it against the data in `dataDir`; false with one line.
    bool Load(const std::string& file, const std::string& dataDir, std::string& error);
    const Replay& replay() const { return replay_; }
    // Installs the saved values and the ride to play; before the runtime starts the ride.
    void PrepareGame() const;
    // Seeds the game's random draws and starts feeding the input (the window's own is kept
    // from the ride); right before the ride's scene is loaded.
    void Start();

private:
    Replay replay_;
    std::unique_ptr<ReplayHook> hook_;
};

// Opens the ride review over the result screen as soon as the ride ends (--review).
class ReviewWhenRideEnds : public eng::FrameHook {
public:
    ReviewWhenRideEnds();
    ~ReviewWhenRideEnds() override;
    void OnFrameEnd() override;
    void OnRuntimeEnd() override { registered_ = false; }

private:
    bool registered_ = false;
    bool opened_ = false;
};

}  // namespace metro
