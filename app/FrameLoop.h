#pragma once
#include "engine/platform/FixedStepClock.h"

namespace eng {
class Runtime;
}

namespace metro {

// The window or canvas a frame loop drives: the desktop's GLFW window, the web page's canvas.
class FrameHost {
public:
    virtual ~FrameHost() = default;
    // Delivers pending input and window events to the engine.
    virtual void Poll() = 0;
    // After each simulation step (the authoring view's F1 toggle and the like).
    virtual void AfterStep() {}
    // Draws the latest state and presents it.
    virtual void Render() = 0;
    // Whether anyone can see the picture (false while minimised or in a hidden tab).
    virtual bool Visible() const { return true; }
    // Whether the game is ending (its window closed, Quit called): no further steps run.
    virtual bool Stopping() const { return false; }
};

// One frame of the game, the same on every target: poll, the fixed-step clock, the steps
// that are due, the picture. The desktop calls Frame in its own loop, the web page from the
// browser's animation frames. The simulation advances 60 steps per second of real time
// whatever the display does; a frame with no step due draws nothing new.
class FrameLoop {
public:
    FrameLoop(FrameHost& host, eng::Runtime& runtime) : host_(host), runtime_(runtime) {}

    struct Result {
        int steps = 0;           // simulation steps run
        bool drew = false;       // whether a picture was drawn
        double untilNext = 0.0;  // seconds until the next step is due
    };
    // A frame at `now` (seconds of a monotonic clock).
    Result Frame(double now);
    // A frame of exactly one step, whatever the time (screenshots, tests, benchmarks).
    void FixedFrame();
    // Forgets the time that passed, e.g. while the page was hidden: the game carries on
    // where it stopped instead of catching up (which it could not do anyway).
    void ResetClock(double now) { clock_.Reset(now); }

private:
    void Step();

    FrameHost& host_;
    eng::Runtime& runtime_;
    eng::FixedStepClock clock_;
};

}  // namespace metro
