/*
 * Turns one set of options into a headless run: it steps the engine until the ride ends, then
 * reports the outcome both as a return value and as a last event. A replay file is read first,
 * because it overwrites options that the later steps read. The driver, data, preferences, random
 * seed and event sink are then set up before the scene loads. The loop steps frames until the sink
 * notes an ending event, the observer declines or a bound is reached. Events travel through the
 * sink back into WriteLine, which shares the output file and the first write error with the
 * Simulator.
 */
#include "sim/Simulator.h"

#include <algorithm>
#include <cerrno>

#include "content/scenes/DataVersion.h"
#include "content/scenes/GameData.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/FilePrefsStore.h"
#include "engine/platform/MemoryPrefsStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "ride/MainController.h"
#include "rules/StaticData.h"
#include "sim/KeyActuator.h"
#include "sim/PointerActuator.h"
#include "sim/Replay.h"
#include "sim/ReplayRecorder.h"
#include "sim/ScriptDriver.h"
#include "sim/SimulatedPlayer.h"
#include "sim/WidgetActuator.h"
#include "track/DefaultDataDir.h"

namespace metro {

namespace {

// Drives nothing: the ride stands wherever the levers were left.
class IdleDriver : public RideDriver {
public:
    void Drive(MainController&, content::CabControls&, Actuator&, double) override {}
};

}  // namespace

// Writes the events as JSON lines and notes the one that ends the ride.
class Simulator::Sink : public eng::TelemetrySink {
public:
    Sink(eng::JsonLinesSink::Writer writer, void* context) : lines_(writer, context) {}
    void Write(std::string_view type, std::span<const eng::TelemetryField> fields) override {
        lines_.Write(type, fields);
        // The line is written before its type is compared, so the ending event is in the output
        // too. If one step brings two endings, the later one stands.
        if (type == "win")
            ended = "win";
        else if (type == "lose")
            ended = "lose";
        else if (type == "new_line")
            ended = "new_line";
    }
    // Points at a string literal, so nobody owns it. Null means the ride goes on, which is what
    // the loop in Run tests.
    const char* ended = nullptr;

private:
    eng::JsonLinesSink lines_;
};

Simulator::Simulator(SimOptions options, std::FILE* out) : options_(std::move(options)), out_(out) {
    // The sink calls back with `this` as context, so the Simulator must stay at one address. It
    // receives events only once Run installs it.
    sink_ = std::make_unique<Sink>(&Simulator::WriteLine, this);
}

Simulator::~Simulator() {
    // The destructor body runs before the members go, so telemetry lets go of the sink before
    // sink_ is destroyed.
    eng::Telemetry::SetSink(nullptr);
}

void Simulator::WriteLine(void* self, std::string_view line) {
    auto* s = static_cast<Simulator*>(self);
    if (!s->out_) return;
    // After a short write the newline is not attempted; either failure counts as a lost event.
    if (std::fwrite(line.data(), 1, line.size(), s->out_) != line.size() ||
        std::fputc('\n', s->out_) == EOF) {
        // Keeps the first failure while later lines are still tried. EIO stands in when errno is
        // 0, so that 0 keeps meaning that all was written.
        if (s->writeError_ == 0) s->writeError_ = errno != 0 ? errno : EIO;
    }
}

bool Simulator::PrepareRide(Outcome& outcome) {
    DataError error;
    const std::string dir = options_.dataDir.empty() ? DefaultDataDir() : options_.dataDir;
    // Data already loaded from the same directory is kept, so repeated runs in one process load it
    // once.
    if ((!content::GameData::Loaded() || content::GameData::Dir() != dir) &&
        !content::GameData::Load(dir, error)) {
        outcome.exitCode = 3;
        outcome.error = error.ToString();
        return false;
    }
    if (replay_ || !options_.recordFile.empty()) {
        // A recording rides only on the data it was recorded on.
        dataVersion_ = content::DataVersion(dir);
        if (replay_ && replay_->dataVersion != dataVersion_) {
            // The text takes 60 characters with both versions at eight digits, so it fits with its
            // terminator.
            char buf[96];
            std::snprintf(buf, sizeof buf, "was recorded on data version %08x; this data is %08x",
                          unsigned(replay_->dataVersion), unsigned(dataVersion_));
            outcome.exitCode = 3;
            outcome.error = "replay '" + options_.replayFile + "' " + buf;
            return false;
        }
    }
    const int lines = int(content::GameData::Catalogue()->Lines.size());
    // Checked after the data is loaded, because the catalogue gives the bound: with 10 lines, 10
    // passes and 11 is refused.
    if (options_.line > lines) {
        outcome.exitCode = 2;
        outcome.error = "option --line expects a line from 1 to " + std::to_string(lines) +
                        ", got '" + std::to_string(options_.line) + "'";
        return false;
    }
    // The preference store: the player's folder when asked for, else a fresh one in memory
    // so that a run never touches a save; --pref values go in first.
    if (options_.saveDir.empty())
        eng::PlayerPrefs::SetStore(std::make_unique<eng::MemoryPrefsStore>());
    else
        eng::PlayerPrefs::SetStore(std::make_unique<eng::FilePrefsStore>(options_.saveDir));
    for (const auto& [key, value] : options_.prefs) eng::PlayerPrefs::SetInt(key, value);
    // The recorded preferences go in last, so a key also given as an option ends with the
    // recording's value.
    if (replay_)
        for (const auto& [key, value] : replay_->prefs) eng::PlayerPrefs::SetInt(key, value);
    // Static state outlives a run, so it is reset here, before the two assignments that must
    // survive the reset.
    StaticData::Reset();
    StaticData::CurrentLevel = options_.level;
    StaticData::CurrentLine = options_.level > 0 ? 1 : options_.line;
    return true;
}

std::unique_ptr<Actuator> Simulator::MakeHands(SimInput input) {
    switch (input) {
        case SimInput::Pointer:
            return std::make_unique<PointerActuator>();
        case SimInput::Keys:
            return std::make_unique<KeyActuator>();
        case SimInput::Widgets:
            break;
    }
    // Stands after the switch so that a value outside the enum still gets working hands.
    return std::make_unique<WidgetActuator>();
}

Autopilot::Settings Simulator::AutopilotSettings(const SimOptions& o) {
    Autopilot::Settings s;
    s.stop_offset = o.stopOffset;
    s.skip_stops = o.skipStops;
    s.cruise_kmh = o.cruiseKmh;
    s.obey_signals = o.obeySignals;
    s.obey_limits = o.obeyLimits;
    s.doors = o.doorsGiven ? o.doors : o.line > 0;
    return s;
}

bool Simulator::LoadReplay(Outcome& outcome) {
    // Loaded into a local first, so replay_ stays null when loading fails.
    auto replay = std::make_unique<Replay>();
    if (!Replay::Load(options_.replayFile, *replay, outcome.error)) {
        outcome.exitCode = 3;
        return false;
    }
    options_.level = replay->level;
    options_.line = replay->line;
    options_.seed = replay->seed;
    options_.maxSeconds = replay->maxSeconds;
    // Run still builds a driver for a replay. Idle needs no script file, and that driver is never
    // handed to a player.
    options_.driver = SimDriver::Idle;
    options_.input = SimInput::Widgets;
    eng::Screen::SetSize(replay->screenWidth, replay->screenHeight);
    replay_ = std::move(replay);
    return true;
}

Simulator::Outcome Simulator::Run() {
    Outcome outcome;
    if (!options_.replayFile.empty() && !LoadReplay(outcome)) return outcome;
    const bool ride = options_.scene.empty();
    const std::string scene = ride ? "Game" : options_.scene;
    if (!eng::SceneManager::IsRegistered(scene)) {
        outcome.exitCode = 3;
        outcome.error = "scene '" + scene + "' is not available in this build";
        return outcome;
    }
    std::unique_ptr<RideDriver> driver;
    switch (options_.driver) {
        case SimDriver::Idle:
            driver = std::make_unique<IdleDriver>();
            break;
        case SimDriver::Script: {
            SimScript script;
            std::string error;
            if (!script.Load(options_.scriptFile, error)) {
                outcome.exitCode = 2;
                outcome.error = error;
                return outcome;
            }
            driver = std::make_unique<ScriptDriver>(std::move(script));
            break;
        }
        case SimDriver::Autopilot:
            driver = std::make_unique<Autopilot>(AutopilotSettings(options_));
            break;
    }

    // Declared ahead of the player, the replay and the recorder: locals are destroyed in reverse
    // order, so the runtime outlives the player hooked into it.
    eng::Runtime runtime;
    if (ride && !PrepareRide(outcome)) return outcome;
    // Seeded before the scene loads, so numbers drawn while it is built already follow from the
    // seed.
    eng::Random::InitState(options_.seed);
    eng::Telemetry::SetSink(sink_.get());
    // A replay's input is all the player did: nobody else touches the ride.
    std::unique_ptr<SimulatedPlayer> player;
    if (!replay_)
        player = std::make_unique<SimulatedPlayer>(std::move(driver), MakeHands(options_.input));
    std::unique_ptr<ReplayPlayer> replaying;
    if (replay_) replaying = std::make_unique<ReplayPlayer>(*replay_);
    Replay recording;
    std::unique_ptr<ReplayRecorder> recorder;
    if (!options_.recordFile.empty()) {
        recording.dataVersion = dataVersion_;
        recording.seed = options_.seed;
        recording.level = options_.level;
        // PrepareRide ignores the line when a level is set, so 0 is stored for it.
        recording.line = options_.level > 0 ? 0 : options_.line;
        recording.maxSeconds = options_.maxSeconds;
        recording.screenWidth = eng::Screen::width();
        recording.screenHeight = eng::Screen::height();
        // Copied before the scene loads, so the recording holds the preferences the ride starts
        // with, not those it changes.
        for (const auto& [key, value] : eng::PlayerPrefs::values())
            recording.prefs.emplace_back(key, value);
        recorder = std::make_unique<ReplayRecorder>(recording);
    }
    if (replay_) replay_->SetClock();
    eng::SceneManager::LoadSceneImmediate(scene);
    if (sceneReady_) sceneReady_();

    // The game clock stands while the ride is held; the frame bound ends a ride that is
    // held for good.
    const auto maxFrames = static_cast<long long>(options_.maxSeconds * 60.0 + 0.5) * 4 + 600;
    // For a limit of 10 seconds the bound above is 600 * 4 + 600 = 3000 frames.
    long long frames = 0;
    double maxKmh = 0;
    // The small term absorbs rounding in the clock: at 9.9999999 of 10 seconds the run ends
    // instead of taking one more frame.
    while (!sink_->ended && eng::Time::timeAsDouble() + 1e-6 < options_.maxSeconds &&
           frames < maxFrames) {
        // Feeding comes before Step, so the input is asked for under the number of the coming
        // frame.
        if (replaying) replaying->Feed(eng::Time::frameCount() + 1);
        runtime.Step();
        ++frames;
        // Looked up anew after each step, since the scene may have no ride; the maximum then stays
        // 0.
        if (MainController* mc = MainController::Instance.get())
            maxKmh = std::max(maxKmh, double(mc->kmh()));
        if (observer_ && !observer_()) break;
        // A recording without a frame count (0) is ended by the other conditions alone.
        if (replay_ && replay_->frames > 0 && frames >= replay_->frames) break;
    }
    // A stop by the observer, the replay's length or the frame bound also reports "timeout".
    outcome.result = sink_->ended ? sink_->ended : "timeout";
    outcome.seconds = eng::Time::timeAsDouble();
    outcome.frames = frames;
    outcome.gold = StaticData::gold;
    outcome.max_kmh = maxKmh;
    // Sent while the sink is still installed, and its type is not one of those that set `ended`.
    eng::Telemetry::Emit("result", {{"result", outcome.result},
                                    {"seconds", outcome.seconds},
                                    {"frames", frames},
                                    {"gold", StaticData::gold},
                                    {"last_level", StaticData::LastLevel},
                                    {"last_line", StaticData::LastLine},
                                    {"max_kmh", maxKmh}});
    if (out_) std::fflush(out_);
    // Detached before the player and the runtime are torn down on return, so nothing they emit
    // follows the result.
    eng::Telemetry::SetSink(nullptr);
    // The recorder ends before the recording is saved. The frame count is filled in between, and a
    // replay stops at it.
    recorder.reset();
    recording.frames = frames;
    // A failed save sets the exit code, but the outcome keeps the figures of the ride that ran.
    if (!options_.recordFile.empty() && !recording.Save(options_.recordFile, outcome.error))
        outcome.exitCode = 2;
    return outcome;
}

}  // namespace metro
