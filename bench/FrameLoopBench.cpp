// The bare frame loop: about 200 active objects with behaviours, a few running routines,
// and heap allocations counted per steady-state frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"

namespace {

class Spinner : public eng::Behaviour {
public:
    float speed = 30.0f;
    void Update() override {
        transform().Rotate({0, speed * eng::Time::deltaTime(), 0});
        transform().Translate({0, 0, eng::Time::deltaTime()});
    }
};

class Blinker : public eng::Behaviour {
public:
    int blinks = 0;
    eng::Routine cr_Blink() {
        for (;;) {
            co_await eng::WaitForSeconds{0.25f};
            ++blinks;
            co_await eng::NextFrame{};
        }
    }
    void Start() override { StartCoroutine(cr_Blink()); }
};

void BM_FrameLoop(benchmark::State& state) {
    eng::Runtime runtime;
    for (int i = 0; i < 20; ++i) {
        auto& parent = eng::GameObject::Create("group");
        for (int j = 0; j < 10; ++j) {
            auto& g = eng::GameObject::Create("spinner", &parent.transform());
            g.AddComponent<Spinner>();
            if (j == 0) g.AddComponent<Blinker>();
        }
    }
    runtime.Steps(120);  // past the start-up frames
    // Allocations are counted over frames of our own, outside the benchmark's bookkeeping.
    constexpr int kCounted = 600;
    bench::AllocationCounter counter;
    runtime.Steps(kCounted);
    const double allocationsPerFrame = double(counter.Count()) / kCounted;
    std::int64_t frames = 0;
    for (auto _ : state) {
        runtime.Step();
        ++frames;
    }
    state.counters["frames_per_second"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["allocations_per_frame"] = allocationsPerFrame;
}
BENCHMARK(BM_FrameLoop);

}  // namespace
