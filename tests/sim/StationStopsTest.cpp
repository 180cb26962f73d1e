// Station stops as the player meets them, through the simulator's rides of the real "Game"
// scene: how many passengers wait and board, how soon, and where a ride that starts in a
// station stands.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ride/MainController.h"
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

// The strip map measures to the stop sign the train is going to stop at, both ways along a
// line: it reads about nothing at each stop, shows the next station long before its sign is
// 400 m ahead, and comes down by the distance the train drives.
TEST(StationStops, StripMapMeasuresToTheStopSignTheTrainStopsAtBothWays) {
    SimOptions o;
    o.line = 2;
    o.maxSeconds = 600;
    int stops = 0, stops_reversed = 0, checked_ahead = 0, followed = 0;
    std::vector<std::string> faults;
    auto fault = [&](const std::string& what) {
        if (faults.size() < 6) faults.push_back(what);
    };
    bool was_stopped = false;
    bool had_marker = false;
    float last_marker = 0.0f;
    eng::Vector3 last_head;
    const RideRun run = metro::testing::Ride(o, {}, [&] {
        MainController* mc = MainController::Instance.get();
        if (!mc || mc->pause) return true;
        const Minimap& map = *mc->minmap;
        const bool marked = !map.Empty();
        const float marker = map.station->anchoredPosition().y * map.multipler;
        const eng::Vector3 head = mc->player->transform().position();
        const std::string where = std::string(mc->revers ? " (reverse)" : " (direct)");

        if (mc->stop_on_station && !was_stopped) {
            const Station& st = *mc->station_now;
            ++stops;
            stops_reversed += mc->revers;
            const float d =
                eng::Vector3::Distance(head, st.GetStopSign(!mc->revers)->transform().position());
            if (!marked || std::fabs(marker) > d + 0.5f || map.label->text() != st.name)
                fault("at the stop at " + st.name + where + " the map reads " +
                      std::to_string(marker) + " m for " + map.label->text());
        }
        was_stopped = mc->stop_on_station;

        // The sign of the station in this node or the next, ahead within 400 m in a straight
        // line (the rails are longer): the map shows that station.
        if (mc->node->type != NodeType::Finish) {
            for (SubwayNode* n : {mc->node.get(), mc->NextNode()}) {
                const Station* st = n ? n->GetComponent<Station>() : nullptr;
                if (!st) continue;
                const eng::Vector3 sign = st->GetStopSign(!mc->revers)->transform().position();
                const eng::Vector3 local = mc->player->transform().InverseTransformPoint(sign);
                if (local.z < 1.0f || local.magnitude() > 400.0f) continue;
                ++checked_ahead;
                if (!marked || map.label->text() != st->name || marker < local.magnitude() - 1.0f)
                    fault(st->name + where + " is " + std::to_string(local.magnitude()) +
                          " m ahead, the map reads " + std::to_string(marker) + " m for " +
                          map.label->text());
                break;
            }
        }

        // While the same station stays marked, the marker comes down by the way driven.
        if (marked && had_marker && marker <= last_marker + 1e-3f && mc->move_speed > 1.0f) {
            const float driven = eng::Vector3::Distance(head, last_head);
            ++followed;
            // At a joint the head cuts the corner past two waypoints: a few centimetres.
            if (std::fabs((last_marker - marker) - driven) > 0.1f + driven * 0.02f)
                fault("the marker came down " + std::to_string(last_marker - marker) +
                      " m while the train drove " + std::to_string(driven) + " m in " +
                      mc->node->gameObject().name() + where + " ind " + std::to_string(mc->ind));
        }
        had_marker = marked;
        last_marker = marker;
        last_head = head;
        return true;
    });
    ASSERT_EQ(run.outcome.exitCode, 0) << run.outcome.error;
    EXPECT_GE(stops, 4);
    EXPECT_GE(stops_reversed, 1) << "the way back was ridden too";
    EXPECT_GT(checked_ahead, 1000);
    EXPECT_GT(followed, 1000);
    std::string all;
    for (const std::string& f : faults) all += "\n  " + f;
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << all;
}
