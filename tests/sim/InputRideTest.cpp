#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "content/scenes/GameData.h"
#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Runtime.h"
#include "tests/sim/RideSim.h"
#include "track/DefaultDataDir.h"

using namespace metro;
using metro::testing::GameRide;
using metro::testing::RideRun;

namespace {

#ifdef __SANITIZE_ADDRESS__
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

struct InputRide {
    const char* name;
    int level;  // a mission, or
    int line;   // a free ride
    SimInput input;
    int width = 1280, height = 720;  // the screen
    // A long ride (several minutes of game time): under the sanitizers it takes the best part
    // of a minute, so it runs in the optimised build only; the free ride on the shortest line
    // from the menu (MenuPlayTest) stands in for it there.
    bool long_ride = false;
};

std::ostream& operator<<(std::ostream& out, const InputRide& r) {
    return out << r.name;
}

SimOptions OptionsOf(const InputRide& r, SimInput input) {
    SimOptions o;
    o.level = r.level;
    o.line = r.line;
    o.input = input;
    if (r.line > 0) {
        // The newest open line, so that its end opens the next one, and the introduction
        // still to be tapped through.
        o.prefs = {{"gold", 100}, {"line", r.line}, {"first time", 1}};
    }
    return o;
}

// What a ride came to: how it ended, and the stations it stopped at, in order.
struct Ending {
    std::string result;
    std::vector<std::string> stops;
    bool operator==(const Ending&) const = default;
};

Ending EndingOf(const RideRun& run) {
    Ending e{run.outcome.result, {}};
    for (const eng::Json* s : run.OfType("stop")) e.stops.push_back(RideRun::Field(*s, "station"));
    return e;
}

std::ostream& operator<<(std::ostream& out, const Ending& e) {
    out << e.result << " after " << e.stops.size() << " stops:";
    for (const std::string& s : e.stops) out << " " << s << ";";
    return out;
}

// How the ride ends when played well: a mission as it ends with the widgets worked directly
// (run once per mission); a free ride on the newest open line with a stop at each of its
// stations, in order, which opens the next line.
const Ending& Expected(const InputRide& r) {
    static std::map<std::pair<int, int>, Ending> done;
    auto [it, fresh] = done.try_emplace({r.level, r.line});
    if (!fresh) return it->second;
    if (r.level > 0) {
        it->second = EndingOf(GameRide(OptionsOf(r, SimInput::Widgets)));
    } else {
        eng::Runtime runtime;  // loading the data builds scene objects; alone, no test made one yet
        content::RegisterScenes();
        DataError error;
        if (!content::GameData::Loaded() && !content::GameData::Load(DefaultDataDir(), error))
            ADD_FAILURE() << error.ToString();
        it->second = {"new_line",
                      content::GameData::Catalogue()->Lines[std::size_t(r.line - 1)].stations};
    }
    return it->second;
}

class InputRides : public ::testing::TestWithParam<InputRide> {
protected:
    void TearDown() override { eng::Screen::SetSize(1280, 720); }
};

}  // namespace

// A ride played through the platform's input alone (pointer gestures at the widgets' places
// on the screen, or the keyboard) ends as the ride played well ends, with the same stops, and
// no press ever misses its widget.
TEST_P(InputRides, EndLikeTheRidePlayedWell) {
    const InputRide& r = GetParam();
    if (r.long_ride && kSanitized) GTEST_SKIP() << "a long ride: optimised build only";
    const Ending& expected = Expected(r);
    ASSERT_EQ(expected.result, r.level > 0 ? "win" : "new_line") << expected;

    eng::Screen::SetSize(r.width, r.height);
    eng::LogCapture log;
    const auto start = std::chrono::steady_clock::now();
    const RideRun run = GameRide(OptionsOf(r, r.input));
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(run.outcome.exitCode, 0) << run.outcome.error;
    EXPECT_EQ(EndingOf(run), expected);
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 0)
        << (log.entries().empty() ? "" : log.entries().front().text);
    RecordProperty("game_seconds", std::to_string(run.outcome.seconds));
    RecordProperty("wall_seconds", std::to_string(took));
}

INSTANTIATE_TEST_SUITE_P(
    Rides, InputRides,
    ::testing::Values(InputRide{"Mission1Pointer", 1, 0, SimInput::Pointer},
                      InputRide{"Mission1PointerWideScreen", 1, 0, SimInput::Pointer, 2340, 1080},
                      InputRide{"Mission1Keys", 1, 0, SimInput::Keys},
                      InputRide{"Mission10Pointer", 10, 0, SimInput::Pointer, 1280, 720, true},
                      InputRide{"Mission10Keys", 10, 0, SimInput::Keys, 1280, 720, true},
                      InputRide{"FreeRideLine1Pointer", 0, 1, SimInput::Pointer, 1280, 720, true},
                      InputRide{"FreeRideLine1Keys", 0, 1, SimInput::Keys, 1280, 720, true}),
    [](const ::testing::TestParamInfo<InputRide>& info) { return std::string(info.param.name); });
