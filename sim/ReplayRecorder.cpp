/*
 * Copies the platform's input into a Replay frame by frame, and plays it back by injecting the
 * same events. The recorder appends in frame order and the player relies on it, moving one index
 * forward only. Both hold a reference to the Replay, which has to outlive them.
 */
#include "sim/ReplayRecorder.h"

namespace metro {

ReplayRecorder::ReplayRecorder(Replay& replay) : replay_(replay) {
    replay_.inputs.reserve(kReserved);
    eng::Input::SetObserver(this);
}

ReplayRecorder::~ReplayRecorder() {
    eng::Input::SetObserver(nullptr);
}

void ReplayRecorder::OnInputFrame(std::int64_t frame, std::span<const eng::PointerEvent> pointers,
                                  std::span<const eng::KeyEvent> keys,
                                  const eng::GamepadFrame& pad) {
    auto add = [&](Replay::Input in) {
        // The same bound Read accepts, so a full recording still loads.
        if (replay_.inputs.size() < Replay::kMaxInputs) replay_.inputs.push_back(in);
    };
    // Keys first, then pointers: each kind keeps its own order, which is all a frame sees.
    for (const eng::KeyEvent& k : keys) {
        Replay::Input in;
        in.frame = frame;
        in.kind = Replay::Input::Kind::Key;
        in.key = k;
        add(in);
    }
    for (const eng::PointerEvent& p : pointers) {
        Replay::Input in;
        in.frame = frame;
        in.kind = Replay::Input::Kind::Pointer;
        in.pointer = p;
        add(in);
    }
    // Written only on a change, compared at first with a default state.
    if (!(pad == pad_)) {
        pad_ = pad;
        Replay::Input in;
        in.frame = frame;
        in.kind = Replay::Input::Kind::Gamepad;
        in.pad = pad;
        add(in);
    }
}

void ReplayPlayer::Feed(std::int64_t frame) {
    const auto& inputs = replay_.inputs;
    // Inputs at frames 3, 3 and 5: Feed(4) gives the first two, Feed(5) the third.
    for (; next_ < inputs.size() && inputs[next_].frame <= frame; ++next_) {
        const Replay::Input& in = inputs[next_];
        switch (in.kind) {
            case Replay::Input::Kind::Pointer:
                eng::Input::InjectPointer(in.pointer.phase, in.pointer.id, in.pointer.position);
                break;
            case Replay::Input::Kind::Key:
                eng::Input::InjectKey(in.key.key, in.key.down);
                break;
            case Replay::Input::Kind::Gamepad:
                eng::Input::SetGamepad(in.pad);
                break;
        }
    }
}

}  // namespace metro
