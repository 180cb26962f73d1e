// A whole free ride on line 1 headless, driven by the autopilot with the doors opened at
// every station so that the passengers board: simulated frames per second, game seconds per
// wall second, and heap allocations per frame while the train runs between stations and in
// all frames from the second station on (stops, boardings and coin awards included).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "bench/AllocationCounter.h"
#include "content/scenes/Scenes.h"
#include "engine/core/Time.h"
#include "ride/MainController.h"
#include "sim/Simulator.h"

namespace {

void BM_FreeRideLine1(benchmark::State& state) {
    metro::content::RegisterScenes();
    double frames = 0, game_seconds = 0, wall_seconds = 0;
    std::int64_t tunnel_frames = 0, tunnel_allocations = 0, worst_tunnel_frame = 0;
    // The same without the two frames in which the next station's platform is set out one
    // node ahead (its passengers' figures are copied and its name boards built).
    std::int64_t driving_frames = 0, driving_allocations = 0;
    // Every frame from the second station on, stops included, up to the ride's last frame.
    std::int64_t later_frames = 0, later_allocations = 0, worst_later_frame = 0;
    std::int64_t stations = 0;
    for (auto _ : state) {
        metro::SimOptions o;
        o.line = 1;
        o.seed = 1;
        o.maxSeconds = 1800;
        metro::Simulator sim(o, nullptr);
        using Clock = std::chrono::steady_clock;
        Clock::time_point start{};
        bool running = false;
        bool was_between = false;
        const metro::SubwayNode* last_node = nullptr;
        int since_change = 0;
        std::int64_t last_count = 0;
        bench::AllocationCounter counter;
        // Runs after every frame: the allocations since the last call belong to the frame
        // that just ran. A frame counts as between stations when the train was on a
        // non-station node at both its start and its end.
        sim.SetFrameObserver([&] {
            metro::MainController* mc = metro::MainController::Instance.get();
            const std::int64_t now = counter.Count();
            const std::int64_t made = now - last_count;
            last_count = now;
            if (!mc || mc->pause) return true;
            if (!running) {
                running = true;
                start = Clock::now();
                return true;
            }
            const bool between = mc->node && mc->node->type != metro::NodeType::Station;
            since_change = mc->node.get() == last_node ? since_change + 1 : 0;
            last_node = mc->node.get();
            if (between && was_between) {
                ++tunnel_frames;
                tunnel_allocations += made;
                worst_tunnel_frame = std::max(worst_tunnel_frame, made);
                const metro::SubwayNode* ahead = mc->NextNode();
                const bool setting_out =
                    ahead && ahead->type == metro::NodeType::Station && since_change <= 1;
                if (!setting_out) {
                    ++driving_frames;
                    driving_allocations += made;
                }
            }
            if (!between && was_between) ++stations;
            was_between = between;
            if (stations >= 2 && !mc->ResultShown()) {
                ++later_frames;
                later_allocations += made;
                worst_later_frame = std::max(worst_later_frame, made);
            }
            return true;
        });
        metro::Simulator::Outcome outcome = sim.Run();
        wall_seconds += std::chrono::duration<double>(Clock::now() - start).count();
        frames += double(outcome.frames);
        game_seconds += outcome.seconds;
        if (outcome.exitCode != 0) state.SkipWithError(outcome.error.c_str());
    }
    state.counters["frames_per_second"] = frames / wall_seconds;
    state.counters["game_seconds_per_wall_second"] = game_seconds / wall_seconds;
    state.counters["stations"] = double(stations) / double(state.iterations());
    state.counters["allocations_per_frame_between_stations"] =
        tunnel_frames ? double(tunnel_allocations) / double(tunnel_frames) : 0.0;
    state.counters["worst_frame_allocations_between_stations"] = double(worst_tunnel_frame);
    state.counters["allocations_per_frame_from_second_station"] =
        later_frames ? double(later_allocations) / double(later_frames) : 0.0;
    state.counters["worst_frame_allocations_from_second_station"] = double(worst_later_frame);
    state.counters["allocations_per_frame_driving"] =
        driving_frames ? double(driving_allocations) / double(driving_frames) : 0.0;
}
BENCHMARK(BM_FreeRideLine1)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
