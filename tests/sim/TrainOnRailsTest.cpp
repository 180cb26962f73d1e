// Every car of the player's train keeps to the rails: both its coupling points stay on the
// track the head has come along, through the end loops and from the first frame of a ride.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "ride/MainController.h"
#include "rules/StaticData.h"
#include "tests/sim/RideSim.h"
#include "track/SubwayGenerator.h"

using namespace metro;
using metro::testing::RideRun;

namespace {

float ToSegment(eng::Vector3 p, eng::Vector3 a, eng::Vector3 b) {
    const eng::Vector3 ab = b - a;
    const float len2 = ab.sqrMagnitude();
    float t = len2 > 0.0f ? eng::Vector3::Dot(p - a, ab) / len2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    return eng::Vector3::Distance(p, a + ab * t);
}

// How far `p` is from the rails (either track) of the node the head is on and its two
// neighbours, where every car of the train is.
float OffTheRails(const MainController& mc, eng::Vector3 p) {
    float best = std::numeric_limits<float>::max();
    for (const SubwayNode* n : {mc.node.get(), mc.node->prev.get(), mc.node->next.get()}) {
        if (!n) continue;
        // The pieces' transforms are rigid: measured in the piece's own space.
        const eng::Vector3 local = n->transform().InverseTransformPoint(p);
        for (const auto* W : {&n->WayPointDirect(), &n->WayPointRevers()})
            for (std::size_t i = 0; i + 1 < W->size(); ++i)
                best = std::min(best, ToSegment(local, (*W)[i], (*W)[i + 1]));
    }
    return best;
}

// The worst distance from the rails of any car's front or rear coupling, and where. The
// head's front itself, which the route steers, cuts a joint's corner by a few centimetres at
// full speed; a car laid straight or trailing through a loop strays metres.
struct Worst {
    float distance = 0.0f;
    std::string where;
    void Check(const MainController& mc, const char* when) {
        int k = 0;
        for (const Train* car = mc.player.get(); car; car = car->prev.get(), ++k) {
            for (const eng::Transform* point : {&car->transform(), car->backward.get()}) {
                const float d = OffTheRails(mc, point->position());
                if (d > distance) {
                    distance = d;
                    where = std::string(when) + ": car " + std::to_string(k) +
                            (point == car->backward.get() ? " rear" : " front") + " in " +
                            mc.node->gameObject().name() + (mc.revers ? " (reverse)" : "") +
                            " at " + std::to_string(mc.move_speed) + " m/s, waypoint " +
                            std::to_string(mc.ind);
                }
            }
        }
    }
};

}  // namespace

// A short line of our own driven end to end and back, through both end loops.
TEST(TrainOnRails, EveryCarStaysOnTheRailsThroughBothEndLoops) {
    SimOptions o;
    o.line = 1;
    o.maxSeconds = 400;
    o.skipStops = true;
    Worst worst;
    int frames = 0, turns = 0;
    bool last_revers = false;
    RideRun run = metro::testing::Ride(o, metro::testing::RideOnAShortLine, [&] {
        MainController* mc = MainController::Instance.get();
        if (!mc || !mc->node) return true;
        if (frames == 0) worst.Check(*mc, "at the start");
        if (++frames % 3 == 0) worst.Check(*mc, "driving");
        turns += mc->revers != last_revers;
        last_revers = mc->revers;
        return true;
    });
    ASSERT_EQ(run.outcome.exitCode, 0) << run.outcome.error;
    EXPECT_GE(turns, 2) << "both ends were reached";
    EXPECT_LT(worst.distance, 0.5f) << worst.where;
}

// A free ride starts in the lead-in tunnel just out of the end loop: the cars behind the
// head stand on the loop's rails in the end hall, not on a straight line into its walls.
TEST(TrainOnRails, AFreeRideStartsWithEveryCarOnTheRails) {
    for (int line : {1, 2}) {
        SCOPED_TRACE("line " + std::to_string(line));
        SimOptions o;
        o.line = line;
        o.maxSeconds = 1;
        Worst worst;
        bool checked = false;
        RideRun run = metro::testing::GameRide(o, {}, [&] {
            MainController* mc = MainController::Instance.get();
            if (mc && mc->node && !checked) {
                worst.Check(*mc, "at the start");
                checked = true;
            }
            return true;
        });
        ASSERT_EQ(run.outcome.exitCode, 0) << run.outcome.error;
        ASSERT_TRUE(checked);
        EXPECT_LT(worst.distance, 0.5f) << worst.where;
    }
}
