/*
 * Runs a frame: polls the host, runs the simulation steps that are due, then decides whether the
 * picture needs drawing. Two flags carry that decision from frame to frame: stale_ forces a draw,
 * and pending_ marks a changed picture that came too soon. Present clears both and keeps the
 * digest that later pictures are compared with. FixedFrame goes past the clock and the decision.
 */
#include "app/FrameLoop.h"

#include <algorithm>

#include "engine/platform/Input.h"
#include "engine/scene/Runtime.h"

namespace metro {

namespace {
// Frame times jitter: a picture this close to the display's period is let through.
constexpr double kPresentSlack = 0.002;
}  // namespace

FrameLoop::FrameLoop(FrameHost& host, eng::Runtime& runtime)
    : host_(host), runtime_(runtime), inputSeen_(eng::Input::arrivals()) {}

void FrameLoop::Step() {
    runtime_.Step();
    host_.AfterStep();
}

bool FrameLoop::MayPresent(double now) const {
    // At 60 Hz the interval is about 16.7 ms, so a picture passes from 14.7 ms after the last one.
    return !presented_ || now - lastPresent_ >= minPresentInterval_ - kPresentSlack;
}

void FrameLoop::Present(double now, std::optional<std::uint64_t> digest) {
    host_.Render();
    shown_ = digest;
    stale_ = pending_ = false;
    presented_ = true;
    lastPresent_ = now;
    ++drawn_;
}

FrameLoop::Result FrameLoop::Frame(double now) {
    Result result;
    host_.Poll();
    result.steps = clock_.Advance(now);
    for (int i = 0; i < result.steps && !host_.Stopping(); ++i) Step();

    if (host_.TakePictureLost()) stale_ = true;
    if (const std::uint64_t input = eng::Input::arrivals(); input != inputSeen_) {
        inputSeen_ = input;
        stale_ = true;
    }
    const bool visible = host_.Visible();
    if (visible && !wasVisible_) stale_ = true;
    wasVisible_ = visible;

    // pending_ lets a held-back picture out in a frame that has no step due.
    if (visible && (result.steps > 0 || pending_)) {
        const std::optional<std::uint64_t> digest = host_.PictureDigest();
        const bool changed = stale_ || pending_ || !digest || !shown_ || *digest != *shown_;
        if (!changed) {
            ++unchanged_;
        } else if (MayPresent(now)) {
            Present(now, digest);
            result.drew = true;
        } else {
            pending_ = true;
        }
    }
    result.untilNext = clock_.untilNext();
    if (pending_)
        result.untilNext =
            std::min(result.untilNext, std::max(0.0, lastPresent_ + minPresentInterval_ - now));
    return result;
}

void FrameLoop::FixedFrame() {
    host_.Poll();
    Step();
    host_.Render();
    ++drawn_;
}

}  // namespace metro
