// Memory of the desktop game under Xvfb with Mesa's software OpenGL (where the driver's
// copies of textures and buffers live in the process too): resident memory and what the
// renderer holds on the GPU side after 300 frames of the menu, then along a whole free ride
// on line 1 driven by the autopilot and drawn once per game second. The figures at 5, 15 and
// 25 minutes and at the end show whether the ride's memory stays flat; the menu's figures
// after the ride whether what the ride built went with it. Run:
// xvfb-run -a -s "-screen 0 1280x720x24" build/release/bench/bench-render --benchmark_filter=Memory
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/DesktopSession.h"
#include "content/scenes/Scenes.h"
#include "engine/backends/gl/GlApi.h"
#include "engine/backends/glfw/GlfwWindow.h"
#include "engine/core/Time.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "ride/MainController.h"
#include "sim/Simulator.h"

namespace {

double Megabytes(double bytes) {
    return bytes / (1024.0 * 1024.0);
}

// Resident memory now, from /proc/self/statm.
double ResidentMegabytes() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return Megabytes(double(resident) * double(sysconf(_SC_PAGESIZE)));
}

// The most resident memory so far (VmHWM).
double PeakMegabytes() {
    double kb = 0;
    if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "VmHWM: %lf kB", &kb) == 1) break;
        std::fclose(f);
    }
    return kb / 1024.0;
}

void BM_MemoryMenuAndRide(benchmark::State& state) {
    if (!eng::GlfwWindow::DisplayAvailable()) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    metro::content::RegisterScenes();
    for (auto _ : state) {
        metro::DesktopSession session;
        metro::DesktopSession::Config config;
        config.swapInterval = 0;
        std::string error;
        if (!session.Open(config, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        eng::gl::GlRenderer& renderer = session.renderer();
        const auto draw = [&] {
            renderer.Render(session.pictureWidth(), session.pictureHeight());
            session.window().SwapBuffers();
        };
        // 300 frames of the menu, then its figures under `prefix`.
        const auto menu = [&](const std::string& prefix) {
            eng::Runtime runtime;
            eng::SceneManager::LoadSceneImmediate("Menu");
            for (int i = 0; i < 300; ++i) session.StepAndRender(runtime);
            eng::gl::glFinish();
            state.counters[prefix + "_resident_MB"] = ResidentMegabytes();
            state.counters[prefix + "_gpu_MB"] = Megabytes(double(renderer.gpuBytes()));
        };
        menu("menu");

        metro::SimOptions options;
        options.line = 1;
        options.seed = 1;
        options.maxSeconds = 1800;
        metro::Simulator sim(options, nullptr);
        const double marks[] = {300, 900, 1500};
        const char* names[] = {"5min", "15min", "25min"};
        std::size_t next = 0;
        long long frames = 0;
        sim.SetFrameObserver([&] {
            if (++frames % 60 == 0) draw();
            const double t = eng::Time::state.time;
            if (next < std::size(marks) && t >= marks[next]) {
                eng::gl::glFinish();
                state.counters[std::string("ride_resident_MB_") + names[next]] =
                    ResidentMegabytes();
                state.counters[std::string("ride_gpu_MB_") + names[next]] =
                    Megabytes(double(renderer.gpuBytes()));
                ++next;
            }
            return true;
        });
        const metro::Simulator::Outcome outcome = sim.Run();
        if (outcome.exitCode != 0) state.SkipWithError(outcome.error.c_str());
        draw();
        eng::gl::glFinish();
        state.counters["ride_resident_MB_end"] = ResidentMegabytes();
        state.counters["ride_gpu_MB_end"] = Megabytes(double(renderer.gpuBytes()));
        state.counters["ride_game_seconds"] = outcome.seconds;
        menu("menu_after_ride");
        state.counters["peak_resident_MB"] = PeakMegabytes();
    }
}
BENCHMARK(BM_MemoryMenuAndRide)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
