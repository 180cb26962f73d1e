#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "tests/sim/RideSim.h"

using namespace metro;
using metro::testing::GameRide;
using metro::testing::RideRun;

namespace {

struct InputRide {
    const char* name;
    int level;  // a mission, or
    int line;   // a free ride
    SimInput input;
    int width = 1280, height = 720;  // the screen
};

std::ostream& operator<<(std::ostream& out, const InputRide& r) {
    return out << r.name;
}

SimOptions OptionsOf(const InputRide& r, SimInput input) {
    SimOptions o;
    o.level = r.level;
    o.line = r.line;
    o.input = input;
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

// The ride with the widgets worked directly, once per ride.
const Ending& WidgetsEnding(const InputRide& r) {
    static std::map<std::pair<int, int>, Ending> done;
    auto [it, fresh] = done.try_emplace({r.level, r.line});
    if (fresh) it->second = EndingOf(GameRide(OptionsOf(r, SimInput::Widgets)));
    return it->second;
}

class InputRides : public ::testing::TestWithParam<InputRide> {
protected:
    void TearDown() override { eng::Screen::SetSize(1280, 720); }
};

}  // namespace

// A ride played through the platform's input alone (pointer gestures at the widgets' places
// on the screen, or the cab's keys) ends the way the same ride ends with the widgets worked
// directly, with the same stops, and no press ever misses its widget.
TEST_P(InputRides, EndLikeTheWidgetsRide) {
    const InputRide& r = GetParam();
    const Ending& expected = WidgetsEnding(r);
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
                      InputRide{"Mission10Pointer", 10, 0, SimInput::Pointer},
                      InputRide{"Mission10Keys", 10, 0, SimInput::Keys},
                      InputRide{"FreeRideLine1Pointer", 0, 1, SimInput::Pointer},
                      InputRide{"FreeRideLine1Keys", 0, 1, SimInput::Keys}),
    [](const ::testing::TestParamInfo<InputRide>& info) { return std::string(info.param.name); });
