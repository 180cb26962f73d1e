#pragma once

namespace eng {

// Turns real time into whole simulation steps: the game advances at a fixed rate (60 per
// second) whatever the display does, and each rendered frame shows the latest state.
// After a stall (a slow frame, a dragged window) at most maxCatchUp steps run at once
// and the rest of the backlog is dropped, so the game slows down instead of spiralling.
class FixedStepClock {
public:
    explicit FixedStepClock(double step = 1.0 / 60.0, int maxCatchUp = 5)
        : step_(step), maxCatchUp_(maxCatchUp) {}

    // Starts counting from `now` (seconds of a monotonic clock) with an empty backlog.
    void Reset(double now) {
        last_ = now;
        backlog_ = 0;
        started_ = true;
    }
    // Steps due at `now`; the first call after construction starts the clock and runs one.
    int Advance(double now) {
        if (!started_) {
            Reset(now);
            return 1;
        }
        double elapsed = now - last_;
        last_ = now;
        if (elapsed < 0) elapsed = 0;
        backlog_ += elapsed;
        int steps = int((backlog_ + 1e-9) / step_);  // tolerate rounding of whole steps
        if (steps > maxCatchUp_) {
            steps = maxCatchUp_;
            backlog_ = 0;
        } else {
            backlog_ -= steps * step_;
        }
        return steps;
    }
    // Seconds until the next step is due (for sleeping when frames are cheap).
    double untilNext() const { return step_ - backlog_; }
    double step() const { return step_; }

private:
    double step_;
    int maxCatchUp_;
    double last_ = 0;
    double backlog_ = 0;
    bool started_ = false;
};

}  // namespace eng
