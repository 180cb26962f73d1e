#pragma once
#include <string>

namespace metro::content {

// Plays the ride just driven again in the cab view, from its review. The desktop game, which
// records every ride, installs one; without it the review has no WATCH REPLAY.
class ReplayWatcher {
public:
    virtual ~ReplayWatcher() = default;
    // Starts playing the recording of the ride in the scene once the frame is over; false
    // with one line for the player saying why it can't.
    virtual bool Watch(std::string& why) = 0;
    // A recording is playing (nothing of it may start another).
    virtual bool Watching() const = 0;

    static ReplayWatcher* Installed() { return installed_; }
    static void Install(ReplayWatcher* watcher) { installed_ = watcher; }

private:
    static inline ReplayWatcher* installed_ = nullptr;
};

}  // namespace metro::content
