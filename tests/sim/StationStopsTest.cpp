// Station stops as the player meets them, through the simulator's rides of the real "Game"
// scene: how many passengers wait and board, how soon, and where a ride that starts in a
// station stands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/StaticData.h"
#include "tests/sim/RideSim.h"

using namespace metro;
using metro::testing::GameRide;
using metro::testing::RideRun;

namespace {

double Seconds(const eng::Json& e) {
    return e.Find("t")->AsNumber();
}

// The events of a ride's first station visit that has a stop: from its stop to its departure.
std::vector<const eng::Json*> FirstStopVisit(const RideRun& run) {
    std::vector<const eng::Json*> visit;
    for (const eng::Json& e : run.events) {
        const std::string type = RideRun::Field(e, "type");
        if (visit.empty() && type != "stop") continue;
        if (type == "depart") break;
        visit.push_back(&e);
    }
    return visit;
}

}  // namespace

// Every level of the capacity upgrade brings more passengers, as many as its value says, and
// they are all aboard a few seconds after the doors open.
TEST(StationStops, EveryCapacityLevelBoardsItsValueInPassengersSoonAfterTheDoorsOpen) {
    StaticData::InitUpgrades();
    const std::vector<float> values = StaticData::Upgrades[UpgradeType::Capacity].values;
    StaticData::Reset();
    ASSERT_GE(values.size(), 10u);
    int boarded_before = 0;
    for (int level = 0; level < 10; ++level) {
        SCOPED_TRACE("capacity level " + std::to_string(level));
        SimOptions o;
        o.line = 1;
        o.maxSeconds = 90;
        o.prefs = {{"gold", 100}, {"capacity", level}};  // a store with progress in it
        const RideRun run = GameRide(o);
        ASSERT_EQ(run.outcome.exitCode, 0) << run.outcome.error;
        int boarded = 0;
        double opened = -1, last_board = -1;
        for (const eng::Json* e : FirstStopVisit(run)) {
            const std::string type = RideRun::Field(*e, "type");
            if (type == "doors" && e->Find("open")->AsBool() && opened < 0) opened = Seconds(*e);
            if (type == "board") {
                ++boarded;
                last_board = Seconds(*e);
            }
        }
        ASSERT_GE(opened, 0.0) << run.text.substr(0, 3000);
        EXPECT_EQ(boarded, int(values[std::size_t(level)]));
        EXPECT_GT(boarded, boarded_before) << "every level adds passengers";
        EXPECT_LT(last_board - opened, 8.0) << "nobody walks the length of the train";
        boarded_before = boarded;
    }
    StaticData::Reset();
}

// A mission that starts in a station stands inside its stop zone: its first frame that runs
// counts the stop there (and no missed one), so the doors can open at once.
TEST(StationStops, MissionsStartingInAStationCountTheStopInTheirFirstFrame) {
    int starting_in_a_station = 0;
    for (int level = 1; level <= 10; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        SimOptions o;
        o.level = level;
        o.maxSeconds = 20;
        o.doors = false;
        const RideRun run = GameRide(o);
        ASSERT_EQ(run.outcome.exitCode, 0) << run.outcome.error;
        const std::vector<const eng::Json*> starts = run.OfType("ride_start");
        ASSERT_EQ(starts.size(), 1u);
        const std::string start = RideRun::Field(*starts[0], "start");
        // The first report of the ride's own after its start: a stop at the start station,
        // or (for a mission that starts in the tunnel before it) an arrival.
        const eng::Json* first = nullptr;
        for (const eng::Json& e : run.events) {
            const std::string type = RideRun::Field(e, "type");
            if (type == "stop" || type == "miss_stop" || type == "arrive" || type == "depart") {
                first = &e;
                break;
            }
        }
        ASSERT_NE(first, nullptr) << run.text.substr(0, 3000);
        if (RideRun::Field(*first, "type") == "arrive") continue;
        ++starting_in_a_station;
        ASSERT_EQ(RideRun::Field(*first, "type"), "stop") << run.text.substr(0, 3000);
        EXPECT_EQ(RideRun::Field(*first, "station"), start);
        EXPECT_LT(first->Find("distance")->AsNumber(), 0.5);
        EXPECT_EQ(Seconds(*first), Seconds(*starts[0]))
            << "in the first frame that runs, before any game time passed";
    }
    EXPECT_GT(starting_in_a_station, 0);
}
