#include "app/FrameLoop.h"

#include "engine/scene/Runtime.h"

namespace metro {

void FrameLoop::Step() {
    runtime_.Step();
    host_.AfterStep();
}

FrameLoop::Result FrameLoop::Frame(double now) {
    Result result;
    host_.Poll();
    result.steps = clock_.Advance(now);
    for (int i = 0; i < result.steps && !host_.Stopping(); ++i) Step();
    if (result.steps > 0 && host_.Visible()) {
        host_.Render();
        result.drew = true;
    }
    result.untilNext = clock_.untilNext();
    return result;
}

void FrameLoop::FixedFrame() {
    host_.Poll();
    Step();
    host_.Render();
}

}  // namespace metro
