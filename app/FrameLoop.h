#pragma once
#include <cstdint>
#include <optional>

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
    // A digest of the picture Render would draw now (equal digests, equal pictures), or
    // nothing when the host cannot tell: then every frame with a step is drawn.
    virtual std::optional<std::uint64_t> PictureDigest() { return std::nullopt; }
    // Whether the picture on screen was lost since last asked (the window uncovered,
    // resized or restored), whatever the digest says.
    virtual bool TakePictureLost() { return false; }
};

// One frame of the game, the same on every target: poll, the fixed-step clock, the steps
// that are due, the picture. The desktop calls Frame in its own loop, the web page from the
// browser's animation frames. The simulation advances 60 steps per second of real time
// whatever the display does; a frame with no step due draws nothing new.
//
// A picture that is the same as the one on screen is not drawn again: after the steps the
// host's digest of the next picture is compared with the digest of the one last shown. It
// is drawn anyway when the host lost the shown picture, when input arrived (whatever it
// changes shows at once) and when the picture comes back into view. Presenting is also
// held to the display's rate: a changed picture that comes too soon after the last one is
// drawn when the display can take it.
class FrameLoop {
public:
    FrameLoop(FrameHost& host, eng::Runtime& runtime);

    struct Result {
        int steps = 0;           // simulation steps run
        bool drew = false;       // whether a picture was drawn
        double untilNext = 0.0;  // seconds until the next step or held-back picture is due
    };
    // A frame at `now` (seconds of a monotonic clock).
    Result Frame(double now);
    // A frame of exactly one step and one picture, whatever the time and whether the picture
    // changed (screenshots, tests, benchmarks).
    void FixedFrame();
    // Forgets the time that passed, e.g. while the page was hidden: the game carries on
    // where it stopped instead of catching up (which it could not do anyway).
    void ResetClock(double now) { clock_.Reset(now); }
    // The shown picture cannot be trusted any more: the next frame with a step draws.
    void InvalidatePicture() { stale_ = true; }
    // The shortest time between two presented pictures (the display's refresh period when
    // presenting does not wait for it); 0 leaves the pace to the steps.
    void SetMinPresentInterval(double seconds) { minPresentInterval_ = seconds > 0 ? seconds : 0; }

    // Pictures drawn and left out because nothing had changed, since the loop began.
    std::int64_t drawnCount() const { return drawn_; }
    std::int64_t unchangedCount() const { return unchanged_; }

private:
    void Step();
    bool MayPresent(double now) const;
    void Present(double now, std::optional<std::uint64_t> digest);

    FrameHost& host_;
    eng::Runtime& runtime_;
    eng::FixedStepClock clock_;
    std::optional<std::uint64_t> shown_;  // digest of the picture on screen
    bool stale_ = true;
    bool pending_ = false;  // a changed picture waits for the display
    bool wasVisible_ = false;
    std::uint64_t inputSeen_ = 0;
    double minPresentInterval_ = 0;
    double lastPresent_ = 0;
    bool presented_ = false;
    std::int64_t drawn_ = 0, unchanged_ = 0;
};

}  // namespace metro
