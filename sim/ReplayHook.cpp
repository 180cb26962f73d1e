#include "sim/ReplayHook.h"

#include "engine/core/Time.h"
#include "engine/platform/Input.h"

namespace metro {

ReplayHook::ReplayHook(const Replay& replay) : player_(replay) {
    // The platform's input step must run before ours in each frame: it registers first.
    eng::Input::BeginFrame();
    eng::Runtime::Current().AddFrameHook(this);
    registered_ = true;
    player_.Feed(eng::Time::frameCount() + 1);
}

ReplayHook::~ReplayHook() {
    if (registered_ && eng::Runtime::Exists()) eng::Runtime::Current().RemoveFrameHook(this);
}

void ReplayHook::OnFrameInput() {
    player_.Feed(eng::Time::frameCount() + 1);
}

}  // namespace metro
