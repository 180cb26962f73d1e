// Frame times of the game as a player meets it, under Xvfb with Mesa's software OpenGL: the
// menu, and the first minute of a free ride on line 1 driven by the autopilot (the approach
// to the first station, the stop, boarding, the doors, the tunnel beyond), every frame
// simulated, drawn to a 1280x720 window, swapped and finished before the next. Each run
// reports the median, the fastest, the 99th-percentile and the slowest frame, the frames per
// second over the run, the processor time per frame, and the work that does not depend on how
// busy the machine is:
// draws, triangles, fragments written per pass, pixels the interface blends and sprites it
// draws from its layer of baked ones, per frame. The ride's frames are also told apart by
// what they show (the tunnel, a platform driven along, the stop, boarding), each part with
// its own count, median, 99th percentile and frames slower than a 60 Hz display's, so that
// the part of a ride that misses 60 fps shows.
// bench/frame-times.sh runs it several times (against another build too) and prints a table.
// Run: xvfb-run -a -s "-screen 0 1280x720x24" build/release/bench/bench-render
//      --benchmark_filter=FrameTimes
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/DesktopSession.h"
#include "bench/AllocationCounter.h"
#include "content/scenes/Scenes.h"
#include "engine/backends/gl/GlApi.h"
#include "engine/backends/glfw/GlfwWindow.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "ride/MainController.h"
#include "ride/ToggleButton.h"
#include "sim/Simulator.h"
#include "track/SubwayNode.h"

namespace {

using Clock = std::chrono::steady_clock;

// The first frames of a scene compile the renderer's shader variants and upload what the
// scene shows; they are left out of the times.
constexpr int kWarmUpFrames = 120;
// One frame in this many also counts the fragments it writes and times each pass (which
// waits for each pass and changes the software renderer's code a little); those frames are
// left out of the times.
constexpr int kCountEvery = 16;

// What a frame of the ride shows: the train in a tunnel, moving along a platform (arriving
// or pulling out), standing at the stop with the doors shut (the station's view of the
// train), or with the doors open while the passengers board.
enum class Phase { Tunnel, Platform, Stop, Boarding, Count };
constexpr const char* kPhaseNames[] = {"tunnel", "platform", "stop", "boarding"};

Phase RidePhase() {
    const metro::MainController* ride = metro::MainController::Instance.get();
    if (!ride) return Phase::Tunnel;
    if (ride->stop_on_station) {
        const metro::ToggleButton* doors = ride->doors_button.get();
        return doors && doors->IsOn() ? Phase::Boarding : Phase::Stop;
    }
    const metro::SubwayNode* node = ride->node.get();
    return node && node->type == metro::NodeType::Station ? Phase::Platform : Phase::Tunnel;
}

constexpr double kDisplayFrameMs = 1000.0 / 60.0;

// The q-quantile of sorted times (nearest rank).
double Quantile(const std::vector<double>& sorted, double q) {
    const auto i = std::size_t(std::max(1.0, std::ceil(q * double(sorted.size())))) - 1;
    return sorted[std::min(i, sorted.size() - 1)];
}

// Frame times and the work counted on some of the frames.
class FrameRecorder {
public:
    explicit FrameRecorder(eng::gl::GlRenderer& renderer) : renderer_(renderer) {
        times_.reserve(8192);
        cpuTimes_.reserve(8192);
        for (auto& t : phaseTimes_) t.reserve(8192);
    }

    // Draws a frame of the game state (already stepped) and finishes it; `frame` counts from
    // the scene's first. `phase`: what the frame shows, for rides.
    void Frame(long long frame, const std::function<void()>& draw,
               std::optional<Phase> phase = std::nullopt) {
        const bool counting = frame >= kWarmUpFrames && frame % kCountEvery == 0;
        renderer_.SetWorkCounting(counting);
        renderer_.SetPassTiming(counting);
        const bench::AllocationCounter allocations;
        draw();
        const std::int64_t allocated = allocations.Count();
        eng::gl::glFinish();
        const Clock::time_point now = Clock::now();
        const double cpu = CpuMilliseconds();
        if (counting) {
            const auto& w = renderer_.workCounts();
            const auto& scene = renderer_.sceneStats();
            const auto& ui = renderer_.uiStats();
            sceneMs_ += renderer_.passTimes().scene;
            uiMs_ += renderer_.passTimes().ui;
            sceneFragments_ += double(w.sceneFragments);
            pixelLights_ += double(w.pixelLightEvaluations);
            occluderFragments_ += double(w.occluderFragments);
            uiFragments_ += double(w.uiFragments);
            uiBlended_ += ui.blendedPixels;
            uiOpaque_ += ui.opaquePixels;
            uiUnfiltered_ += ui.unfilteredPixels;
            uiBatches_ += ui.batches;
            uiBaked_ += ui.baked;
            uiBakedNow_ += ui.bakedNow;
            draws_ += scene.draws;
            triangles_ += scene.triangles;
            ++counted_;
        } else if (frame > kWarmUpFrames && last_ != Clock::time_point{}) {
            times_.push_back(std::chrono::duration<double, std::milli>(now - last_).count());
            cpuTimes_.push_back(cpu - lastCpu_);
            if (phase) phaseTimes_[std::size_t(*phase)].push_back(times_.back());
            drawAllocations_ += allocated;
            framesAllocating_ += allocated > 0;
            if (allocated > 0) allocatingMs_ += times_.back();
        }
        last_ = now;
        lastCpu_ = cpu;
    }
    void Report(benchmark::State& state) {
        if (times_.empty()) {
            state.SkipWithError("no frames were timed");
            return;
        }
        std::vector<double> sorted = times_;
        std::sort(sorted.begin(), sorted.end());
        const auto at = [&](double q) { return Quantile(sorted, q); };
        double total = 0;
        for (double t : times_) total += t;
        state.counters["frames"] = double(times_.size());
        state.counters["frame_ms_median"] = at(0.5);
        state.counters["frame_ms_min"] = sorted.front();
        state.counters["frame_ms_p99"] = at(0.99);
        state.counters["frame_ms_max"] = sorted.back();
        state.counters["frames_per_second"] = 1000.0 * double(times_.size()) / total;
        // The processor time of the whole process (the software renderer's threads included)
        // per frame: the work, less swayed than the frame times by what else the machine runs.
        std::sort(cpuTimes_.begin(), cpuTimes_.end());
        state.counters["cpu_ms_median"] = cpuTimes_[cpuTimes_.size() / 2];
        double cpuTotal = 0;
        for (double t : cpuTimes_) cpuTotal += t;
        state.counters["cpu_ms_mean"] = cpuTotal / double(cpuTimes_.size());
        // Frames slower than a 60 Hz display's.
        const auto slow = [](const std::vector<double>& t) {
            return double(
                std::count_if(t.begin(), t.end(), [](double ms) { return ms > kDisplayFrameMs; }));
        };
        state.counters["frames_over_16.7ms"] = slow(times_);
        // Heap allocations while drawing the timed frames, and the frames that made any: a
        // steady frame makes none, a frame that meets something for the first time may.
        state.counters["draw_allocations"] = double(drawAllocations_);
        state.counters["frames_allocating"] = double(framesAllocating_);
        if (framesAllocating_ > 0)
            state.counters["allocating_ms_mean"] = allocatingMs_ / double(framesAllocating_);
        for (std::size_t p = 0; p < phaseTimes_.size(); ++p) {
            std::vector<double>& t = phaseTimes_[p];
            const std::string name = kPhaseNames[p];
            state.counters[name + "_frames"] = double(t.size());
            if (t.empty()) continue;
            std::sort(t.begin(), t.end());
            state.counters[name + "_ms_median"] = Quantile(t, 0.5);
            state.counters[name + "_ms_p99"] = Quantile(t, 0.99);
            state.counters[name + "_over_16.7ms"] = slow(t);
        }
        if (counted_ == 0) return;
        const double n = double(counted_);
        // Each pass finished before the next: slower than the frames above, but where the time
        // goes.
        state.counters["scene_ms"] = sceneMs_ / n;
        state.counters["ui_ms"] = uiMs_ / n;
        state.counters["scene_fragments_K"] = sceneFragments_ / n / 1000.0;
        state.counters["scene_pixel_lights_K"] = pixelLights_ / n / 1000.0;
        state.counters["occluder_fragments_K"] = occluderFragments_ / n / 1000.0;
        state.counters["ui_fragments_K"] = uiFragments_ / n / 1000.0;
        state.counters["ui_blended_px_K"] = uiBlended_ / n / 1000.0;
        state.counters["ui_opaque_px_K"] = uiOpaque_ / n / 1000.0;
        state.counters["ui_unfiltered_px_K"] = uiUnfiltered_ / n / 1000.0;
        state.counters["ui_batches"] = uiBatches_ / n;
        state.counters["ui_baked"] = uiBaked_ / n;
        state.counters["ui_baked_now"] = uiBakedNow_ / n;
        state.counters["draws"] = draws_ / n;
        state.counters["triangles_K"] = triangles_ / n / 1000.0;
    }

private:
    eng::gl::GlRenderer& renderer_;
    static double CpuMilliseconds() {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
    }

    std::vector<double> times_, cpuTimes_;
    std::array<std::vector<double>, std::size_t(Phase::Count)> phaseTimes_;
    Clock::time_point last_{};
    double lastCpu_ = 0;
    double sceneMs_ = 0, uiMs_ = 0, sceneFragments_ = 0, pixelLights_ = 0, occluderFragments_ = 0,
           uiFragments_ = 0, uiBlended_ = 0, uiOpaque_ = 0, uiUnfiltered_ = 0, uiBatches_ = 0,
           uiBaked_ = 0, uiBakedNow_ = 0, draws_ = 0, triangles_ = 0;
    long long counted_ = 0;
    std::int64_t drawAllocations_ = 0, framesAllocating_ = 0;
    double allocatingMs_ = 0;
};

bool OpenSession(benchmark::State& state, metro::DesktopSession& session) {
    if (!eng::GlfwWindow::DisplayAvailable()) {
        state.SkipWithError("no display: run under xvfb-run");
        return false;
    }
    metro::DesktopSession::Config config;
    config.swapInterval = 0;
    std::string error;
    if (!session.Open(config, error)) {
        state.SkipWithError(error.c_str());
        return false;
    }
    return true;
}

// The menu of a player who has answered the network question, drawn 600 times.
void BM_MenuFrameTimes(benchmark::State& state) {
    metro::content::RegisterScenes();
    for (auto _ : state) {
        eng::Runtime runtime;
        metro::DesktopSession session;
        if (!OpenSession(state, session)) return;
        eng::PlayerPrefs::DeleteAll();
        eng::PlayerPrefs::SetInt("privacy consent", 2);
        eng::SceneManager::LoadSceneImmediate("Menu");
        FrameRecorder recorder(session.renderer());
        for (long long frame = 0; frame < kWarmUpFrames + 600; ++frame)
            recorder.Frame(frame, [&] { session.StepAndRender(runtime); });
        recorder.Report(state);
        state.SetLabel(session.renderer().description());
    }
}
BENCHMARK(BM_MenuFrameTimes)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// A free ride on line 1 for a player past the introduction, the autopilot at the levers:
// argument seconds of game clock, every frame drawn.
void BM_RideFrameTimes(benchmark::State& state) {
    metro::content::RegisterScenes();
    for (auto _ : state) {
        metro::DesktopSession session;
        if (!OpenSession(state, session)) return;
        eng::gl::GlRenderer& renderer = session.renderer();
        const auto draw = [&] {
            renderer.Render(session.pictureWidth(), session.pictureHeight());
            session.window().SwapBuffers();
        };
        metro::SimOptions options;
        options.line = 1;
        options.seed = 1;
        options.maxSeconds = double(state.range(0));
        options.prefs = {{"gold", 100}, {"first time", 0}};
        metro::Simulator sim(options, nullptr);
        FrameRecorder recorder(renderer);
        long long frame = 0;
        sim.SetFrameObserver([&] {
            recorder.Frame(frame++, draw, RidePhase());
            return true;
        });
        const metro::Simulator::Outcome outcome = sim.Run();
        if (outcome.exitCode != 0) {
            state.SkipWithError(outcome.error.c_str());
            return;
        }
        recorder.Report(state);
        state.SetLabel(renderer.description());
    }
}
BENCHMARK(BM_RideFrameTimes)->Arg(60)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
