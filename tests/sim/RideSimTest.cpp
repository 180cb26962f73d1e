/*
 * Runs test rides without mission rules or tutorial and checks the driving itself: stopping at
 * signs, visiting stations, following waypoints, turning at the ends, repeatable output and
 * refusal of bad input. Each test fills SimOptions and reads the events and outcome that Ride
 * returns. Where the events do not tell enough, an observer watches MainController frame by frame
 * and compares with the frame before to catch the moment something changes. Nodes are told apart
 * by their addresses, which are used only during the ride they belong to.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/scenes/GameData.h"
#include "engine/scene/GameObject.h"
#include "ride/MainController.h"
#include "rules/StaticData.h"
#include "tests/ride/CountingRules.h"
#include "tests/sim/RideSim.h"
#include "track/SubwayGenerator.h"

using namespace metro;
using metro::testing::CountingRules;
using metro::testing::Ride;
using metro::testing::RideRun;

namespace {

// Where the head stands relative to the stop sign of the travel direction: positive before it.
float SignAhead(const MainController& mc, const Station& st) {
    // A station has one sign for each direction; revers tells which way the train is heading.
    const eng::GameObject* sign = st.GetStopSign(!mc.revers).get();
    // Measured in the head's own space, where z runs along the train, so sideways and height
    // differences drop out. A sign 0.8 ahead gives 0.8, one 0.8 behind gives -0.8.
    return mc.player->transform().InverseTransformPoint(sign->transform().position()).z;
}

SimOptions FreeRide(int line, double seconds) {
    SimOptions o;
    o.line = line;
    o.maxSeconds = seconds;
    return o;
}

}  // namespace

TEST(RideSim, FreeRideStopsAtEveryStationLetsPassengersBoardAndTurnsAtTheEnd) {
    // The lambda returns a copy of the list, and binding it to a const reference keeps that copy
    // alive to the end of the test.
    const std::vector<std::string>& names = [] {
        // The catalogue is read by the first ride; the station list is the line's own.
        RideRun warm = Ride(FreeRide(2, 1));
        EXPECT_EQ(warm.outcome.exitCode, 0) << warm.outcome.error;
        return content::GameData::Catalogue()->Lines[1].stations;
    }();
    ASSERT_GE(names.size(), 2u);

    std::vector<float> stop_offsets;  // head before the sign, at each counted stop
    bool was_stopped = false;
    RideRun run = Ride(FreeRide(2, 520), {}, [&] {
        MainController* mc = MainController::Instance.get();
        // Records only the first frame of a stop; stop_on_station stays true while the train
        // stands, and would otherwise add an offset in every frame.
        if (mc && mc->stop_on_station && !was_stopped)
            stop_offsets.push_back(SignAhead(*mc, *mc->station_now));
        was_stopped = mc && mc->stop_on_station;
        // Never ends the ride itself, so the 520 seconds run out and the result is a timeout.
        return true;
    });
    ASSERT_EQ(run.outcome.exitCode, 0) << run.outcome.error;
    EXPECT_EQ(run.outcome.result, "timeout");

    // The events of each station visit, in the order they happen.
    std::vector<std::string> visit;
    // A visit is closed when the next arrive comes, and the last one after the loop, so that one
    // may be cut off by the time limit.
    std::vector<std::vector<std::string>> visits;
    std::vector<std::string> visited;
    for (const eng::Json& e : run.events) {
        const std::string type = RideRun::Field(e, "type");
        if (type == "arrive") {
            if (!visit.empty()) visits.push_back(visit);
            visit = {"arrive"};
            visited.push_back(RideRun::Field(e, "station"));
        } else if (type == "stop" || type == "board" || type == "depart") {
            // Folds repeats of the same event into one: several board events in a row leave a
            // single "board", whatever the number of passengers. Door events are not folded.
            if (visit.empty() || visit.back() != type) visit.push_back(type);
            // The ride starts at a station without an arrive event, so the first station's name
            // comes from its stop. This keeps visited in step with visits.
            if (type == "stop" && visited.empty()) visited.push_back(RideRun::Field(e, "station"));
        } else if (type == "doors") {
            visit.push_back(e.Find("open")->AsBool() ? "open" : "close");
        }
    }
    if (!visit.empty()) visits.push_back(visit);
    // Every station of the line in order, then back the way it came after the end piece.
    ASSERT_GE(visited.size(), names.size() + 1) << run.text.substr(0, 4000);
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(visited[i], names[i]) << i;
    // The first station after the turn is the last one again: with five stations, visited[5] must
    // equal names[4].
    EXPECT_EQ(visited[names.size()], names.back())
        << "through the end piece and back to its platform";
    const std::vector<std::string> expected{"stop", "open", "board", "close", "depart"};
    // Leaves out the last visit, which may be unfinished. Writing i + 1 on the left also avoids
    // the wrap of size() - 1 when there are no visits.
    for (std::size_t i = 0; i + 1 < visits.size(); ++i) {
        std::vector<std::string> v = visits[i];
        // The first visit has no arrive, so it is taken off the others to compare them all with
        // one list.
        if (!v.empty() && v.front() == "arrive") v.erase(v.begin());
        EXPECT_EQ(v, expected) << "visit " << i << " at " << visited[i];
    }
    // Ensures there is a stop for each station before the offsets are checked, as an empty list
    // would pass.
    ASSERT_GE(stop_offsets.size(), names.size());
    for (std::size_t i = 0; i < stop_offsets.size(); ++i)
        EXPECT_LT(std::fabs(stop_offsets[i]), 1.0f) << i;
    // The end piece was entered and left the other way.
    bool finish_seen = false;
    for (const eng::Json* n : run.OfType("node"))
        finish_seen |= RideRun::Field(*n, "node_type") == "Finish";
    EXPECT_TRUE(finish_seen);
}

TEST(RideSim, SameSeedAndArgumentsGiveTheSameBytes) {
    SimOptions o = FreeRide(2, 150);
    o.seed = 11;
    const RideRun a = Ride(o);
    ASSERT_EQ(a.outcome.exitCode, 0) << a.outcome.error;
    // Two rides that wrote next to nothing would also be equal, so the ride must have something to
    // compare.
    EXPECT_GT(a.events.size(), 10u);
    // The second ride runs in the same process, so this also fails if static state left by the
    // first one changes the outcome.
    EXPECT_EQ(Ride(o).text, a.text);
    EXPECT_EQ(a.OfType("ride_start").size(), 1u);
    EXPECT_EQ(RideRun::Field(a.events.back(), "type"), "result");
}

TEST(RideSim, StopsShortOfPastAndWithinTheToleranceOfTheSign) {
    // The first stop after the start station, with the station's tolerance of 3 m.
    const struct {
        // Positive stops short of the sign, negative past it. With the tolerance of 3, an offset
        // of 2 is inside the zone, 4 rests 1 m before it and -4 ends 1 m beyond it.
        double offset;
        bool stop_counted_first_time;  // the first rest counts as the stop
        bool missed;                   // stood short of the zone before the stop
        bool skipped;                  // the sign was left behind
    } cases[] = {{2.0, true, false, false}, {4.0, false, true, false}, {-4.0, false, false, true}};
    for (const auto& c : cases) {
        SimOptions o = FreeRide(2, 200);
        o.stopOffset = c.offset;
        o.doors = false;
        o.doorsGiven = true;
        // Lives outside the ride because the installed rules write into it while the ride runs and
        // the checks read it afterwards.
        metro::testing::RideReports reports;
        const metro::testing::RideReports* rules = &reports;
        std::string first, second;  // the start station and the one after it
        int rests_before_stop = 0;
        bool was_resting = false;
        bool done = false;
        RideRun run = Ride(
            o, [&] { CountingRules::Install(reports); },
            [&] {
                MainController* mc = MainController::Instance.get();
                if (!mc || done) return !done;
                Station* st = mc->station_now.get();
                // The first station seen is the start; the first with another name is the one
                // under test. station_now can be null, hence the checks on st.
                if (first.empty() && st) first = st->name;
                if (second.empty() && st && st->name != first) second = st->name;
                if (!second.empty() && st && st->name == second) {
                    const bool resting = mc->move_speed == 0.0f;
                    // Counts the moments the train comes to rest at the second station without a
                    // counted stop, once for each rest and not once a frame. For offset 4 this is
                    // the halt short of the zone, before the train moves up.
                    if (resting && !was_resting && !mc->stop_on_station) ++rests_before_stop;
                    was_resting = resting;
                }
                // Two stations left means the visit to the second is over, so all its reports are
                // in.
                if (!second.empty() && rules->left >= 2) done = true;
                return !done;
            });
        ASSERT_EQ(run.outcome.exitCode, 0) << run.outcome.error;
        ASSERT_FALSE(second.empty()) << c.offset;
        const int stops_there = int(std::count(rules->stops.begin(), rules->stops.end(), second));
        int skipped_events = 0;
        for (const eng::Json* e : run.OfType("sign_skipped"))
            skipped_events += RideRun::Field(*e, "station") == second;
        // The rules hear of the sign behind the train in every frame (also after a stop, as
        // the train pulls out); the event tells only of a sign left behind without a stop.
        EXPECT_GT(rules->sign_skipped, 30) << c.offset;
        if (c.skipped) {
            EXPECT_EQ(stops_there, 0) << c.offset;
            EXPECT_EQ(skipped_events, 1) << "one event a station";
        } else {
            ASSERT_EQ(stops_there, 1) << c.offset;
            EXPECT_EQ(skipped_events, 0) << c.offset;
            // Position of this stop in the list; missed_before_stop has an entry for each stop at
            // the same index.
            const auto at =
                std::find(rules->stops.begin(), rules->stops.end(), second) - rules->stops.begin();
            EXPECT_EQ(rules->missed_before_stop[std::size_t(at)], c.missed) << c.offset;
            EXPECT_EQ(rests_before_stop == 0, c.stop_counted_first_time) << c.offset;
        }
    }
}

// Follows t2, the point the head is steering for, through one tunnel node and notes which waypoint
// it stands on, in order.
TEST(RideSim, NodeChangeTargetsWaypointOneThenSkipsTwo) {
    std::vector<int> targets;
    const SubwayNode* entered = nullptr;
    RideRun run = Ride(FreeRide(2, 200), {}, [&] {
        MainController* mc = MainController::Instance.get();
        if (!mc || !mc->node) return true;
        const SubwayNode& n = *mc->node;
        if (!entered) {
            if (n.type == NodeType::Tunnel)
                entered = &n;  // the first node the ride changes into
            else
                return true;
        }
        // Ends the ride once the node is left, so indices of another node cannot mix in.
        if (&n != entered) return false;
        const std::vector<eng::Vector3>& W = mc->WayPoints(n);
        // Waypoints are stored in the node's space, so each is brought into the world before it is
        // compared with t2. The small distance allows for rounding.
        for (int i = 0; i < int(W.size()); ++i)
            if (eng::Vector3::Distance(n.transform().TransformPoint(W[std::size_t(i)]),
                                       mc->t2->position()) < 1e-3f) {
                // t2 stays on one waypoint for many frames; only a change is noted.
                if (targets.empty() || targets.back() != i) targets.push_back(i);
                break;
            }
        return targets.size() < 6;
    });
    ASSERT_EQ(run.outcome.exitCode, 0) << run.outcome.error;
    EXPECT_EQ(targets, (std::vector<int>{1, 3, 4, 5, 6, 7}));
}

TEST(RideSim, TurnsAboutAtBothEndPieces) {
    // A short line of our own: end, lead-in, station, tunnel, station, lead-in, end.
    SimOptions o = FreeRide(1, 600);
    // Without halts at the stations both ends are reached well within the time.
    o.skipStops = true;
    // What held in the first frame after a turn: the kind of node it began on, whether the train
    // is now on that node's next, and the waypoint index.
    struct Turn {
        bool from_finish;
        bool onto_neighbour;
        int ind;
    };
    std::vector<Turn> turns;
    const SubwayNode* last = nullptr;
    bool last_revers = false;
    RideRun run = Ride(o, metro::testing::RideOnAShortLine, [&] {
        MainController* mc = MainController::Instance.get();
        if (!mc || !mc->node) return true;
        // The direction flipped since the previous frame, so last is still the node the turn was
        // made from. It is null in the first frame, when there is nothing to compare with.
        if (last && mc->revers != last_revers)
            turns.push_back(
                {last->type == NodeType::Finish, mc->node.get() == last->next.get(), mc->ind});
        last = mc->node.get();
        last_revers = mc->revers;
        return turns.size() < 2;
    });
    ASSERT_EQ(run.outcome.exitCode, 0) << run.outcome.error;
    ASSERT_EQ(turns.size(), 2u) << "both ends within the time";
    for (const Turn& t : turns) {
        // Both ends of the line are Finish nodes, and the node next to each is found through its
        // next pointer, whichever end it is.
        EXPECT_TRUE(t.from_finish);
        EXPECT_TRUE(t.onto_neighbour);
        EXPECT_EQ(t.ind, 2) << "heading for waypoint 1 of the neighbour, 2 is passed over";
    }
}

TEST(RideSim, IdleAndScriptDrivers) {
    SimOptions idle = FreeRide(2, 30);
    idle.driver = SimDriver::Idle;
    RideRun still = Ride(idle);
    ASSERT_EQ(still.outcome.exitCode, 0) << still.outcome.error;
    EXPECT_TRUE(still.OfType("node").empty()) << "nobody drives";
    // Exactly zero: a train nobody drives must not creep.
    EXPECT_EQ(still.outcome.max_kmh, 0.0);

    const std::string path = ::testing::TempDir() + "drive.txt";
    std::FILE* f = std::fopen(path.c_str(), "w");
    // Each line gives a time, a control and a value. Speed is set at 0 and taken off at 40, where
    // the brake goes on; the line with # is a comment.
    std::fputs("# off we go\n0 speed 1\n40 speed 0\n40 brake 1\n", f);
    // Closed before the ride so that the whole script is on disk when the simulator opens it.
    std::fclose(f);
    SimOptions scripted = FreeRide(2, 60);
    scripted.driver = SimDriver::Script;
    scripted.scriptFile = path;
    RideRun moved = Ride(scripted);
    ASSERT_EQ(moved.outcome.exitCode, 0) << moved.outcome.error;
    EXPECT_FALSE(moved.OfType("node").empty());
    EXPECT_GT(moved.outcome.max_kmh, 60.0);
    EXPECT_NE(moved.OfType("depart").size(), 0u);
}

TEST(RideSim, BadDataAndLinesTheDataHasNot) {
    SimOptions o = FreeRide(1, 10);
    o.dataDir = "/nonexistent/metrocab-data";
    RideRun bad = Ride(o);
    EXPECT_EQ(bad.outcome.exitCode, 3);
    // The slash at the end shows that the message names something inside the folder, not just the
    // folder.
    EXPECT_NE(bad.outcome.error.find("/nonexistent/metrocab-data/"), std::string::npos)
        << bad.outcome.error;
    // A ride that fails on its data writes no events at all, not even a result line.
    EXPECT_TRUE(bad.text.empty());

    SimOptions far = FreeRide(99, 10);
    RideRun none = Ride(far);
    // A line the data does not have gives 2, unlike the 3 for unreadable data, and the message
    // names the option at fault.
    EXPECT_EQ(none.outcome.exitCode, 2);
    EXPECT_NE(none.outcome.error.find("--line"), std::string::npos) << none.outcome.error;
}
