#include "sim/Simulator.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"

namespace metro {

Simulator::Simulator(SimOptions options, std::FILE* out) : options_(std::move(options)), out_(out) {
    sink_ = std::make_unique<eng::JsonLinesSink>(&Simulator::WriteLine, this);
}

Simulator::~Simulator() { eng::Telemetry::SetSink(nullptr); }

void Simulator::WriteLine(void* self, std::string_view line) {
    auto* s = static_cast<Simulator*>(self);
    if (!s->out_) return;
    std::fwrite(line.data(), 1, line.size(), s->out_);
    std::fputc('\n', s->out_);
}

Simulator::Outcome Simulator::Run() {
    Outcome outcome;
    const std::string scene = options_.scene.empty() ? "Game" : options_.scene;
    if (!eng::SceneManager::IsRegistered(scene)) {
        outcome.exitCode = 3;
        outcome.error = "scene '" + scene + "' is not available in this build";
        return outcome;
    }
    eng::Random::InitState(options_.seed);
    eng::Runtime runtime;
    eng::Telemetry::SetSink(sink_.get());
    eng::SceneManager::LoadSceneImmediate(scene);

    const auto maxFrames = static_cast<long long>(options_.maxSeconds * 60.0 + 0.5);
    long long frames = 0;
    while (eng::Time::timeAsDouble() + 1e-9 < options_.maxSeconds && frames < maxFrames * 4 + 60) {
        runtime.Step();
        ++frames;
    }
    outcome.result = "timeout";
    outcome.seconds = eng::Time::timeAsDouble();
    outcome.frames = frames;
    eng::Telemetry::Emit("result", {{"result", outcome.result}, {"seconds", outcome.seconds}, {"frames", frames}});
    if (out_) std::fflush(out_);
    eng::Telemetry::SetSink(nullptr);
    return outcome;
}

}  // namespace metro
