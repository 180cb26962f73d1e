// Steady-state frames of a ride must not touch the heap. Everything a line needs on its first
// pass (figures, slots, routine frames, label room) is made at load, so from the second
// station on stops, boardings, departures, coin awards, achievement popups and penalties
// allocate nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <string>

#include "content/scenes/Scenes.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "ride/MainController.h"
#include "rules/StaticData.h"
#include "sim/Simulator.h"
#include "tests/support/AllocationHook.h"

using namespace metro;
using testsupport::AllocationHook;

namespace {

// What happened in the measured part of a ride: from the frame after the train entered its
// second station to the last frame before the ride ended (ending it shows a result screen,
// which is not a steady state).
struct Window {
    std::int64_t allocations = 0;
    long long frames = 0;
    int stops = 0;
    int coins_won = 0;   // coin awards (fares)
    int coins_lost = 0;  // penalties charged
    int holds = 0;       // the ride held for a popup or an ad
    int turns = 0;       // at the line's ends
    std::string traces;
};

Window Measure(const SimOptions& o) {
    content::RegisterScenes();
    Window w;
    int stations = 0;
    const SubwayNode* last_node = nullptr;
    bool was_stopped = false, was_paused = false, was_revers = false;
    int gold = 0;
    Simulator sim(o, nullptr);
    sim.SetFrameObserver([&] {
        MainController* mc = MainController::Instance.get();
        if (!mc) return true;
        // The ride has ended in this frame, or its loss for running out of coins is on its
        // way: from here on it is not a steady state. Nor is the end of the run: the
        // measured part ends a second before the time is up.
        if (mc->ResultShown() || (StaticData::gold == 0 && stations > 0) ||
            eng::Time::timeAsDouble() > o.maxSeconds - 1.0) {
            AllocationHook::Stop();
            return false;
        }
        if (AllocationHook::Active()) {
            w.allocations = AllocationHook::Count();
            ++w.frames;
            w.stops += mc->stop_on_station && !was_stopped;
            w.holds += mc->pause && !was_paused;
            w.turns += mc->revers != was_revers;
            w.coins_won += StaticData::gold > gold;
            w.coins_lost += StaticData::gold < gold;
        }
        was_stopped = mc->stop_on_station;
        was_paused = mc->pause;
        was_revers = mc->revers;
        gold = StaticData::gold;
        const SubwayNode* n = mc->node.get();
        if (n != last_node && n && n->type == NodeType::Station) ++stations;
        last_node = n;
        if (stations == 2 && !AllocationHook::Active()) AllocationHook::Start(true);
        return true;
    });
    const Simulator::Outcome outcome = sim.Run();
    AllocationHook::Stop();
    EXPECT_EQ(outcome.exitCode, 0) << outcome.error;
    w.traces = AllocationHook::Traces(w.allocations);
    return w;
}

SimOptions Ride(int line, int seed, double seconds) {
    SimOptions o;
    o.line = line;
    o.seed = seed;
    o.maxSeconds = seconds;
    return o;
}

}  // namespace

TEST(RideAllocation, FramesFromTheSecondStationOnAllocateNothing) {
    struct Case {
        const char* name;
        SimOptions options;
        int min_stops, min_coins_won, min_coins_lost, min_holds, min_turns;
    };
    SimOptions reckless = Ride(1, 5, 400);  // runs out of coins before 400 s
    reckless.obeySignals = false;
    reckless.obeyLimits = false;
    const Case cases[] = {
        // Passengers board at every stop: fares, the stop and collector achievements, ads.
        {"stops and boardings", Ride(1, 1, 500), 3, 5, 0, 2, 0},
        // The train turns at the line's end and stops at the platforms of the way back.
        {"the line's end and the way back", Ride(2, 2, 600), 5, 10, 0, 2, 1},
        // Red signals and speed limits passed: penalties, their popups, the coins running out.
        {"signals and limits ignored", reckless, 2, 1, 2, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Window w = Measure(c.options);
        ASSERT_GT(w.frames, 1000);
        EXPECT_GE(w.stops, c.min_stops);
        EXPECT_GE(w.coins_won, c.min_coins_won);
        EXPECT_GE(w.coins_lost, c.min_coins_lost);
        EXPECT_GE(w.holds, c.min_holds);
        EXPECT_GE(w.turns, c.min_turns);
        EXPECT_EQ(w.allocations, 0)
            << "in " << w.frames << " frames; the first allocations' call stacks "
            << "(addr2line -f -C -e tests <offset> names the frames):\n"
            << w.traces;
    }
}

// The ride check above is only as good as the counter under it.
TEST(RideAllocation, TheHookCountsEveryFormOfNewInsideItsWindowOnly) {
    // Kept in a volatile so that the compiler cannot leave the allocations out.
    int* volatile one = nullptr;
    char* volatile many = nullptr;
    one = new int(1);  // outside a window: not counted
    delete one;
    std::int64_t inside = 0;
    {
        testsupport::AllocationWindow window(true);
        one = new int(2);
        delete one;
        many = new char[64];
        delete[] many;
        one = new (std::nothrow) int(3);
        delete one;
        std::string long_text(100, 'x');  // past the small-string buffer
        many = long_text.data();
        inside = window.Count();
    }
    EXPECT_EQ(inside, 4);
    EXPECT_FALSE(AllocationHook::Active());
    const std::int64_t after = AllocationHook::Count();
    one = new int(4);
    delete one;
    EXPECT_EQ(AllocationHook::Count(), after);
    const std::string traces = AllocationHook::Traces(inside);
    EXPECT_NE(traces.find("allocation 4:"), std::string::npos) << traces;
    EXPECT_EQ(traces.find("allocation 5:"), std::string::npos) << traces;
}
