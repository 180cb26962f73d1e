#pragma once
#include <cstdint>
#include <span>

#include "engine/core/Color.h"
#include "engine/core/Vector3.h"

namespace eng {

// Lines for checking things by eye in the authoring view. They are only data here: the
// authoring view draws Lines(), the game's picture never does.
//
// A line lasts `duration` seconds of game clock, and at least until the next frame
// begins, so a line drawn every frame with duration 0 shows steadily. While the clock
// stands (time scale 0) lines with a duration stay. Expired lines are dropped as each frame
// begins; the buffer holds at most MaxLines lines, further lines are dropped with a warning.
class DebugDraw {
public:
    struct Segment {
        Vector3 start;
        Vector3 end;
        Color color;
        double until;        // game-clock time at which it expires
        std::int64_t frame;  // frame in which it was drawn
    };
    static constexpr std::size_t MaxLines = 1u << 16;

    static void Line(Vector3 start, Vector3 end, Color color = Color::white(),
                     float duration = 0.0f);
    // A line from `start` along `direction`, as long as `direction` is.
    static void Ray(Vector3 start, Vector3 direction, Color color = Color::white(),
                    float duration = 0.0f) {
        Line(start, start + direction, color, duration);
    }
    static std::span<const Segment> Lines();
    static void Clear();

    // Whether the authoring view is on, so that the lines are shown: the renderer keeps it,
    // and the game draws its authoring overlays only while it is.
    static bool Shown() { return shown_; }
    static void SetShown(bool on);
    // Told each time Shown() changes, so that an overlay can rest while the view is off.
    // A watcher stops watching before it goes.
    using Watcher = void (*)(void* context);
    static void Watch(Watcher call, void* context);
    static void Unwatch(void* context);

private:
    static inline bool shown_ = false;
};

}  // namespace eng
