/*
 * Stores debug lines with an expiry time and tells watchers when the authoring view is switched on
 * or off. Line() appends to one process-wide buffer, which it hooks into the running Runtime so
 * that expired lines go as frames begin. Lines() exposes that buffer without copying. Watchers are
 * a separate list, keyed by their context pointer.
 */
#include "engine/gfx/DebugDraw.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Runtime.h"

namespace eng {

namespace {

// Game-clock comparisons allow for the rounding of summed frame steps.
constexpr double kClockSlack = 1e-7;

struct Buffer final : FrameHook {
    std::vector<DebugDraw::Segment> lines;
    bool hooked = false;
    bool overflowWarned = false;

    void OnFrameInput() override {
        const double now = Time::timeAsDouble();
        const std::int64_t frame = Time::frameCount();
        std::erase_if(lines, [&](const DebugDraw::Segment& s) {
            // Both tests must pass. A line of duration 0 has already reached its time when drawn,
            // and the frame test alone keeps it through that frame.
            return s.frame < frame && now + kClockSlack >= s.until;
        });
        if (lines.empty()) overflowWarned = false;
    }
    void OnRuntimeEnd() override {
        lines.clear();
        // The hook belonged to the Runtime that is ending; clearing the flag lets Line() hook the
        // buffer into the next one.
        hooked = false;
        overflowWarned = false;
    }
};

Buffer& State() {
    static Buffer buffer;
    return buffer;
}

struct Watching {
    DebugDraw::Watcher call;
    void* context;
};

std::vector<Watching>& Watchers() {
    static std::vector<Watching> watchers;
    return watchers;
}

}  // namespace

void DebugDraw::SetShown(bool on) {
    if (shown_ == on) return;
    shown_ = on;
    // By index: a watcher may start or stop watching while it is told.
    auto& watchers = Watchers();
    for (std::size_t i = 0; i < watchers.size(); ++i) watchers[i].call(watchers[i].context);
}

void DebugDraw::Watch(Watcher call, void* context) {
    // Dropping the old entry first leaves one callback per context, so watching again replaces the
    // callback.
    Unwatch(context);
    Watchers().push_back({call, context});
}

void DebugDraw::Unwatch(void* context) {
    std::erase_if(Watchers(), [&](const Watching& w) { return w.context == context; });
}

void DebugDraw::Line(Vector3 start, Vector3 end, Color color, float duration) {
    Buffer& b = State();
    // Without a Runtime the line is still stored, and the hook is tried again at the next call.
    if (!b.hooked && Runtime::Exists()) {
        Runtime::Current().AddFrameHook(&b);
        b.hooked = true;
    }
    if (b.lines.size() >= MaxLines) {
        // One warning covers a whole overflow; it can come again once a frame begins with the
        // buffer empty.
        if (!b.overflowWarned)
            Log::Warning("DebugDraw: more than " + std::to_string(MaxLines) +
                         " lines at once; further lines are dropped");
        b.overflowWarned = true;
        return;
    }
    if (b.lines.capacity() == 0) b.lines.reserve(1024);
    // Negative durations count as 0.
    const double d = duration > 0.0f ? double(duration) : 0.0;
    b.lines.push_back({start, end, color, Time::timeAsDouble() + d, Time::frameCount()});
}

// The span points into the buffer itself, so don't hold it across a call to Line() or Clear() or
// the start of a frame.
std::span<const DebugDraw::Segment> DebugDraw::Lines() {
    const auto& lines = State().lines;
    return {lines.data(), lines.size()};
}

void DebugDraw::Clear() {
    State().lines.clear();
}

}  // namespace eng
