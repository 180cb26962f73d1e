#pragma once
#include <array>
#include <cstdint>

#include "engine/core/Vector2.h"
#include "engine/platform/Input.h"

namespace eng {

enum class TouchPhase : std::uint8_t { Begin, Move, End, Cancel };

// Turns the window system's touches into the engine's pointers. The system names a touch
// with an id of its own (any number, often large, unique while the finger is down); the
// engine numbers fingers 0..Input::kMaxTouches-1, giving each new finger the lowest free
// number, so a released number is handed out again and never collides with the mouse (-1).
// Fingers beyond the engine's count are ignored until they lift.
//
// Positions arrive in window coordinates (origin top-left, +Y down, the units the window
// system reports) and leave as framebuffer pixels from the bottom-left, like the mouse.
// A finger that lifts outside the window, and every finger when the window loses focus or
// is hidden, is cancelled rather than released, so nothing under it counts as clicked.
//
// Knows nothing of X or the browser: the desktop and web backends feed it what they read.
class TouchTranslator {
public:
    // The window's size in its own coordinates and the framebuffer pixels per coordinate
    // (1 on X11; the device pixel ratio in a browser).
    void SetView(double width, double height, double scaleX, double scaleY);
    double viewWidth() const { return width_; }
    double viewHeight() const { return height_; }

    // A window position in framebuffer pixels from the bottom-left.
    Vector2 ToPixels(double x, double y) const;
    bool Inside(double x, double y) const;

    // Passes one touch on to Input; returns the engine's finger number, or -1 when the
    // touch is ignored (no free number, or an update of a touch that was never begun or
    // already cancelled).
    int Handle(std::uint64_t systemId, TouchPhase phase, double x, double y);
    // Cancels every finger down, at its last position.
    void CancelAll();

    int activeCount() const;
    bool active(int finger) const;
    // Whether a finger is down within `radius` pixels of `pixels`.
    bool FingerNear(Vector2 pixels, float radius) const;
    // For the mouse's primary button: whether this press or release is a copy the window
    // system made of a finger (a press right under a finger, and the release that follows
    // it), which the mouse path should drop so nothing is pressed twice.
    bool IsCopyOfFinger(bool press, Vector2 pixels);

private:
    struct Finger {
        bool down = false;
        std::uint64_t systemId = 0;
        Vector2 position{};
    };
    int Find(std::uint64_t systemId) const;
    int FreeSlot() const;

    std::array<Finger, Input::kMaxTouches> fingers_{};
    double width_ = 0, height_ = 0;
    double scaleX_ = 1, scaleY_ = 1;
    bool mousePressCopied_ = false;
};

}  // namespace eng
