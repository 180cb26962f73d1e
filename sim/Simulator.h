#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "engine/platform/Telemetry.h"
#include "sim/Actuator.h"
#include "sim/Autopilot.h"
#include "sim/SimOptions.h"

namespace metro {

struct Replay;

// Runs a ride (or another registered scene) headless, frame after frame as fast as the
// machine allows, with the game's events written as JSON lines. The simulated player taps
// through the tutorial and popups and the chosen driver works the cab. The executable, the
// ride tests and the benchmark share it.
class Simulator {
public:
    struct Outcome {
        int exitCode = 0;  // 0 ran; 2 a bad argument (a line the data has not); 3 bad data or scene
        std::string error;   // one line when exitCode != 0
        std::string result;  // win, lose, new_line or timeout
        double seconds = 0;
        long long frames = 0;
        int gold = 0;
        double max_kmh = 0;
    };

    // Events go to `out` (not owned); nullptr discards them.
    explicit Simulator(SimOptions options, std::FILE* out = nullptr);
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    Outcome Run();

    // The simulated player's hands for the input kind.
    static std::unique_ptr<Actuator> MakeHands(SimInput input);
    // The autopilot's settings from the options: doors at every stop of a free ride, in a
    // mission only when asked for.
    static Autopilot::Settings AutopilotSettings(const SimOptions& options);

    // Called once the scene is built, before its first frame (tests adjust the scene here).
    void SetSceneReady(std::function<void()> ready) { sceneReady_ = std::move(ready); }
    // Called after every frame (tests and benchmarks watch the ride); returning false ends
    // the run there.
    void SetFrameObserver(std::function<bool()> observer) { observer_ = std::move(observer); }

    // The error (errno) of the first event that could not be written; 0 when all were.
    int writeError() const { return writeError_; }

private:
    class Sink;
    static void WriteLine(void* file, std::string_view line);
    bool PrepareRide(Outcome& outcome);
    bool LoadReplay(Outcome& outcome);
    SimOptions options_;
    std::FILE* out_;
    int writeError_ = 0;
    std::unique_ptr<Sink> sink_;
    std::function<void()> sceneReady_;
    std::function<bool()> observer_;
    std::unique_ptr<Replay> replay_;  // the recording being ridden again
    std::uint32_t dataVersion_ = 0;
};

}  // namespace metro
