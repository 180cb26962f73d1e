#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "app/RideRecording.h"
#include "content/scenes/ReplayWatcher.h"
#include "engine/core/Time.h"
#include "engine/platform/PrefsStore.h"
#include "engine/scene/Runtime.h"
#include "sim/Replay.h"
#include "sim/ReplayHook.h"

namespace metro {

// WATCH REPLAY in the running game: the ride just driven, played again from its recording in
// the cab view. For the playback the game runs as the recording began: on its clock, from
// its random seed, over a store in memory holding the saved values it started from (the
// player's volumes and window kept), with only the recording's input (Escape stops
// watching). The player's save is set aside untouched meanwhile and comes back as it was,
// with the clock, when the playback ends and the menu opens.
class RideReplayWatch : public content::ReplayWatcher, public eng::FrameHook {
public:
    // `dataDir`: the data the recordings are checked against.
    RideReplayWatch(RideRecording& recording, std::string dataDir);
    ~RideReplayWatch() override;
    RideReplayWatch(const RideReplayWatch&) = delete;
    RideReplayWatch& operator=(const RideReplayWatch&) = delete;

    bool Watch(std::string& why) override;
    bool Watching() const override { return watching_ || pending_; }

    void OnFrameEnd() override;
    void OnRuntimeEnd() override { registered_ = false; }

private:
    void Start();
    // Back to the player's own game: store, settings, clock, screen and input.
    void Restore();

    RideRecording& recording_;
    std::string dataDir_;
    Replay replay_;
    std::unique_ptr<ReplayHook> hook_;
    std::unique_ptr<eng::PrefsStore> live_store_;
    eng::TimeState live_clock_;
    int live_width_ = 0, live_height_ = 0;
    std::int64_t played_ = 0;  // frames of the playback so far
    bool pending_ = false;
    bool watching_ = false;
    bool registered_ = false;
};

}  // namespace metro
