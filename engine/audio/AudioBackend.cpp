/*
 * Holds the one installed backend and has the Runtime step it through a frame hook. The generation
 * count lets holders of a voice id see that its backend is gone.
 */
#include "engine/audio/AudioBackend.h"

#include "engine/backends/null/NullAudioBackend.h"
#include "engine/core/Time.h"
#include "engine/scene/Runtime.h"

namespace eng {

namespace {

struct Installed final : FrameHook {
    std::unique_ptr<AudioBackend> backend;
    // Starts at 1 so that a source's initial voiceGeneration_ of 0 matches no backend.
    std::uint64_t generation = 1;
    bool hooked = false;

    // Sound runs on real time: the unscaled step, whatever the time scale.
    void OnFrameEnd() override { AudioBackend::Current().Update(Time::state.step); }
    void OnRuntimeEnd() override { hooked = false; }
};

Installed& State() {
    static Installed state;
    return state;
}

}  // namespace

AudioBackend& AudioBackend::Current() {
    Installed& s = State();
    if (!s.backend) s.backend = std::make_unique<NullAudioBackend>();
    return *s.backend;
}

void AudioBackend::Install(std::unique_ptr<AudioBackend> backend) {
    Installed& s = State();
    s.backend = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
    ++s.generation;
}

std::uint64_t AudioBackend::generation() {
    return State().generation;
}

void AudioBackend::EnsureStepping() {
    Installed& s = State();
    // Without a Runtime, hooked stays false and a later call tries again; OnRuntimeEnd clears it
    // so that the next Runtime gets the hook too.
    if (s.hooked || !Runtime::Exists()) return;
    Runtime::Current().AddFrameHook(&s);
    s.hooked = true;
}

}  // namespace eng
