#pragma once
#include "engine/platform/Input.h"
#include "sim/Replay.h"

namespace metro {

// Writes down every frame's input into a Replay while it is alive. Room for a long ride is
// made up front, so recording does not touch the heap frame by frame.
class ReplayRecorder : public eng::InputObserver {
public:
    static constexpr std::size_t kReserved = 1u << 16;

    explicit ReplayRecorder(Replay& replay);
    ~ReplayRecorder() override;
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    void OnInputFrame(std::int64_t frame, std::span<const eng::PointerEvent> pointers,
                      std::span<const eng::KeyEvent> keys, const eng::GamepadFrame& pad) override;

private:
    Replay& replay_;
    eng::GamepadFrame pad_;  // the gamepad as last written
};

// Hands a Replay's inputs to the platform's input, each frame's before that frame runs.
class ReplayPlayer {
public:
    explicit ReplayPlayer(const Replay& replay) : replay_(replay) {}
    // Queues the inputs of `frame` (and any earlier ones not yet given).
    void Feed(std::int64_t frame);
    bool done() const { return next_ >= replay_.inputs.size(); }

private:
    const Replay& replay_;
    std::size_t next_ = 0;
};

}  // namespace metro
