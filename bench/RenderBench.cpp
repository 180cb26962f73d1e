// The desktop picture under Xvfb with Mesa's software OpenGL: frames per second of the
// renderer check scene at 1280x720 (window, swap and all) in process with heap allocations
// per steady frame; the time from start to the first finished frame in process; and whole
// metrocab processes: launch to first frame of the check scene, the menu and a ride, and the
// frames per second of the check scene and a ride. Run: xvfb-run -a -s "-screen 0 1280x720x24"
// build/release/bench/bench-render
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/DesktopSession.h"
#include "app/RenderCheckScene.h"
#include "bench/AllocationCounter.h"
#include "engine/backends/gl/GlApi.h"
#include "engine/backends/glfw/GlfwWindow.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

bool Ready(benchmark::State& state) {
    if (eng::GlfwWindow::DisplayAvailable()) return true;
    state.SkipWithError("no display: run under xvfb-run");
    return false;
}

// Frames of the check scene drawn to a 1280x720 window as fast as they go: one simulation
// step, the picture, the swap, and glFinish so that the software renderer's work counts.
// CPU time is the whole process's (the renderer's threads included).
void BM_RenderCheckFrame(benchmark::State& state) {
    if (!Ready(state)) return;
    metro::RegisterRenderCheckScene();
    eng::Runtime runtime;
    metro::DesktopSession session;
    metro::DesktopSession::Config config;
    config.swapInterval = 0;
    std::string error;
    if (!session.Open(config, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // The arguments: the 3D picture's size in percent of the window's, and the lights per
    // object shaded at every pixel.
    session.renderer().SetRenderScale(float(state.range(0)) / 100.0f);
    session.renderer().SetPixelLightCount(int(state.range(1)));
    eng::SceneManager::LoadSceneImmediate(metro::kRenderCheckScene);
    // A whole lap of the tunnel first: glyphs, meshes and textures uploaded, and every mix of
    // lights met once (the software renderer compiles each on its first draw).
    for (int i = 0; i < 1000; ++i) session.StepAndRender(runtime);
    eng::gl::glFinish();

    constexpr int kCounted = 120;
    bench::AllocationCounter counter;
    for (int i = 0; i < kCounted; ++i) session.StepAndRender(runtime);
    const double allocations = double(counter.Count()) / kCounted;

    std::int64_t frames = 0;
    for (auto _ : state) {
        session.StepAndRender(runtime);
        eng::gl::glFinish();
        ++frames;
    }
    state.counters["frames_per_second"] =
        benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["allocations_per_frame"] = allocations;
    const auto& scene = session.renderer().sceneStats();
    const auto& ui = session.renderer().uiStats();
    state.counters["draws"] = scene.draws;
    state.counters["triangles"] = scene.triangles;
    state.counters["chunks_culled"] = scene.chunksCulled;
    state.counters["ui_batches"] = ui.batches;
    state.counters["ui_occluders"] = ui.occluders;

    // Where a frame's time goes: each pass finished before the next (slower than above).
    constexpr int kTimed = 60;
    session.renderer().SetPassTiming(true);
    double sceneMs = 0, uiMs = 0;
    for (int i = 0; i < kTimed; ++i) {
        session.StepAndRender(runtime);
        sceneMs += session.renderer().passTimes().scene;
        uiMs += session.renderer().passTimes().ui;
    }
    session.renderer().SetPassTiming(false);
    state.counters["scene_ms"] = sceneMs / kTimed;
    state.counters["ui_ms"] = uiMs / kTimed;
    state.SetLabel(session.renderer().description());
}
BENCHMARK(BM_RenderCheckFrame)
    ->Args({100, 4})
    ->Args({100, 2})
    ->Args({75, 2})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// In process: window, OpenGL, shaders, fonts, the scene built and its first frame finished.
void BM_StartToFirstFrame(benchmark::State& state) {
    if (!Ready(state)) return;
    metro::RegisterRenderCheckScene();
    for (auto _ : state) {
        eng::Runtime runtime;
        metro::DesktopSession session;
        std::string error;
        if (!session.Open({}, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        eng::SceneManager::LoadSceneImmediate(metro::kRenderCheckScene);
        session.StepAndRender(runtime);
        eng::gl::glFinish();
    }
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The metrocab executable next to this benchmark; empty, with the benchmark skipped, when
// there is none or no display.
std::string Metrocab(benchmark::State& state) {
    if (!Ready(state)) return {};
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    const auto exe = self.parent_path().parent_path() / "app" / "metrocab";
    if (!ec && std::filesystem::exists(exe)) return exe.string();
    state.SkipWithError("metrocab is not built next to bench-render");
    return {};
}

// Runs metrocab with the arguments and waits; seconds of wall time, or a negative number
// when it failed. Each run keeps its progress in a fresh folder of its own: the player's own
// save must neither change what is measured nor be touched by it.
double RunMetrocab(const std::string& exe, std::vector<std::string> args) {
    std::error_code ec;
    std::string folder = (std::filesystem::temp_directory_path(ec) / "metrocab-bench-XXXXXX");
    if (ec || !mkdtemp(folder.data())) return -1;
    struct RemoveAfter {
        const std::string& path;
        ~RemoveAfter() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } removeAfter{folder};
    args.insert(args.begin(), {exe, "--save", folder});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto start = Clock::now();
    // Its own messages (and the sound library's) would drown the table.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, exe.c_str(), &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::vector<std::string> SceneArgs(int which) {
    switch (which) {
        case 0:
            return {"--scene", metro::kRenderCheckScene};
        case 1:
            return {"--scene", "Menu"};
        default:
            return {"--scene", "Game", "--line", "1"};
    }
}
const char* SceneLabel(int which) {
    return which == 0 ? "RenderCheck" : which == 1 ? "Menu" : "Game line 1";
}

// A whole metrocab process: start, the first frame, exit. An upper bound of the time from
// launch to the first frame (it includes tearing down). Argument: 0 the check scene, 1 the
// menu, 2 a ride on line 1.
void BM_MetrocabLaunchToFirstFrame(benchmark::State& state) {
    const std::string exe = Metrocab(state);
    if (exe.empty()) return;
    auto args = SceneArgs(int(state.range(0)));
    args.insert(args.end(), {"--frames", "1"});
    for (auto _ : state) {
        const double seconds = RunMetrocab(exe, args);
        if (seconds < 0) {
            state.SkipWithError("metrocab failed (is the scene in this build?)");
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.SetLabel(SceneLabel(int(state.range(0))));
}
BENCHMARK(BM_MetrocabLaunchToFirstFrame)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseManualTime();

// Frames per second of the game itself, window and all: 601 frames minus 1 frame, so
// that starting and ending cancel out. Argument as above.
void BM_MetrocabFramesPerSecond(benchmark::State& state) {
    const std::string exe = Metrocab(state);
    if (exe.empty()) return;
    constexpr int kFrames = 600;
    double fps = 0;
    for (auto _ : state) {
        auto one = SceneArgs(int(state.range(0))), many = one;
        one.insert(one.end(), {"--frames", "1"});
        many.insert(many.end(), {"--frames", std::to_string(kFrames + 1)});
        const double a = RunMetrocab(exe, one), b = RunMetrocab(exe, many);
        if (a < 0 || b < 0 || b <= a) {
            state.SkipWithError("metrocab failed (is the scene in this build?)");
            return;
        }
        state.SetIterationTime((b - a) / kFrames);
        fps = kFrames / (b - a);
    }
    state.counters["frames_per_second"] = fps;
    state.SetLabel(SceneLabel(int(state.range(0))));
}
BENCHMARK(BM_MetrocabFramesPerSecond)
    ->Arg(0)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

}  // namespace
