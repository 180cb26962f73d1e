// The autopilot's measure along the route: what it answers, found or not, and the distance to
// the last bit, is what a plain walk over every transformed waypoint gives, for stop signs
// near and far, points beside the track and limits that end just short of a point or just
// past it.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "sim/RouteMeasure.h"
#include "stations/Station.h"
#include "tests/sim/RideSim.h"

namespace metro::testing {
namespace {

constexpr auto Project = &RouteMeasure::Project;
constexpr auto Matches = &RouteMeasure::Matches;

// Stretch after stretch from the head: its target, the rest of the node's waypoints (to the
// last but one), then each node ahead from its waypoint 1, up to the limit or the end piece.
bool PlainWalk(const MainController& mc, eng::Vector3 point, float limit, float& out) {
    const SubwayNode* n = mc.node.get();
    eng::Vector3 a = mc.player->transform().position();
    eng::Vector3 b = mc.t2->position();
    float along = 0, length = 0, aside = 0;
    Project(a, b, point, along, length, aside);
    if (aside < 8.0f && along >= -60.0f && along <= length) {
        out = along;
        return true;
    }
    float travelled = length;
    int from = mc.ind + 1;
    for (int hops = 0; n && travelled < limit && hops < 64; ++hops) {
        std::vector<eng::Vector3> P;
        for (const eng::Vector3& w : mc.WayPoints(*n))
            P.push_back(n->transform().TransformPoint(w));
        const int last = int(P.size()) - 2;
        int i = std::max(from, 1);
        if (from <= last && travelled < limit) {
            a = b;
            b = P[std::size_t(from)];
            i = from + 1;
            Project(a, b, point, along, length, aside);
            if (Matches(along, length, aside)) {
                out = travelled + along;
                return true;
            }
            travelled += length;
        }
        for (; i <= last && travelled < limit; ++i) {
            a = P[std::size_t(i - 1)];
            b = P[std::size_t(i)];
            Project(a, b, point, along, length, aside);
            if (Matches(along, length, aside)) {
                out = travelled + along;
                return true;
            }
            travelled += length;
        }
        if (n->type == NodeType::Finish) break;
        n = mc.revers ? n->prev.get() : n->next.get();
        from = 1;
    }
    return false;
}

TEST(RouteMeasure, AnswersAsAPlainWalkOverEveryWaypoint) {
    for (int line : {1, 4}) {
        SCOPED_TRACE(::testing::Message() << "line " << line);
        SimOptions o;
        o.line = line;
        o.seed = 2;
        o.maxSeconds = 150;
        RouteMeasure route;
        int frame = 0, found = 0, missed = 0;
        auto compare = [&](const MainController& mc, eng::Vector3 point, float limit) {
            float want = 0, got = 0;
            const bool want_found = PlainWalk(mc, point, limit, want);
            const bool got_found = route.Distance(mc, point, limit, got);
            (want_found ? found : missed) += 1;
            EXPECT_EQ(got_found, want_found) << "limit " << limit;
            if (got_found && want_found) {
                EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(want))
                    << got << " against " << want << ", limit " << limit;
            }
        };
        GameRide(o, {}, [&] {
            const MainController* mc = MainController::Instance.get();
            if (!mc || mc->pause || ++frame % 90 != 0) return true;
            if (frame == 90) route.Prepare(*mc);
            // Every stop sign of the stations ahead (and the one behind), both ways.
            std::vector<eng::Vector3> points;
            const SubwayNode* n = mc->PrevNode();
            for (int hops = 0; n && hops < 12; ++hops) {
                if (const Station* st = n->GetComponent<Station>())
                    for (bool direct : {true, false})
                        if (const eng::GameObject* sign = st->GetStopSign(direct).get())
                            points.push_back(sign->transform().position());
                // Beside the track, within reach of it and just out of it.
                const std::vector<eng::Vector3>& W = mc->WayPoints(*n);
                if (W.size() > 2) {
                    const eng::Vector3 w = n->transform().TransformPoint(W[W.size() / 2]);
                    points.push_back(w + eng::Vector3{7.5f, 0.3f, 0});
                    points.push_back(w + eng::Vector3{0, 8.5f, 0});
                }
                n = mc->revers ? n->prev.get() : n->next.get();
            }
            for (const eng::Vector3& p : points) {
                for (float limit : {60.0f, 400.0f, 1500.0f}) compare(*mc, p, limit);
                // Limits that end a hair before or after the point along the rails.
                float at = 0;
                if (PlainWalk(*mc, p, 3000.0f, at) && at > 1.0f)
                    for (float limit : {at - 0.5f, at - 0.01f, at + 0.01f, at + 3.0f})
                        compare(*mc, p, limit);
            }
            return !HasFailure();
        });
        EXPECT_GT(found, 1000);
        EXPECT_GT(missed, 1000) << "the points out of reach are what the quick look is for";
    }
}

// Asked every frame, as the autopilot asks, a point out of reach is given as such again
// without a fresh look while the head gains little way: the answer must still turn to found
// on the very frame the plain walk first finds it, as the train draws near with limits short
// enough for that to happen many times in a ride.
TEST(RouteMeasure, APointOutOfReachIsFoundOnTheFrameItComesIntoReach) {
    SimOptions o;
    o.line = 1;
    o.seed = 3;
    o.maxSeconds = 120;
    RouteMeasure route;
    constexpr float kLimits[] = {150.0f, 400.0f, 1500.0f};
    struct Seen {
        eng::Vector3 point;
        float limit;
        bool found;
    };
    std::vector<Seen> before;
    int asked = 0, came_into_reach = 0;
    GameRide(o, {}, [&] {
        const MainController* mc = MainController::Instance.get();
        if (!mc || mc->pause) return true;
        std::vector<eng::Vector3> points;
        const SubwayNode* n = mc->node.get();
        for (int hops = 0; n && hops < 6 && points.size() < 2; ++hops) {
            if (const Station* st = n->GetComponent<Station>())
                if (const eng::GameObject* sign = st->GetStopSign(!mc->revers).get())
                    points.push_back(sign->transform().position());
            n = mc->revers ? n->prev.get() : n->next.get();
        }
        std::vector<Seen> now;
        for (const eng::Vector3& p : points) {
            for (float limit : kLimits) {
                float want = 0, got = 0;
                const bool want_found = PlainWalk(*mc, p, limit, want);
                const bool got_found = route.Distance(*mc, p, limit, got);
                ++asked;
                EXPECT_EQ(got_found, want_found) << "limit " << limit << ", frame " << asked;
                if (got_found && want_found) {
                    EXPECT_EQ(std::bit_cast<std::uint32_t>(got),
                              std::bit_cast<std::uint32_t>(want));
                }
                for (const Seen& s : before)
                    if (s.point == p && s.limit == limit && !s.found && want_found)
                        ++came_into_reach;
                now.push_back({p, limit, want_found});
            }
        }
        before = std::move(now);
        return !HasFailure();
    });
    EXPECT_GT(asked, 10000);
    EXPECT_GE(came_into_reach, 4) << "the ride must bring points into reach for this to tell";
}

}  // namespace
}  // namespace metro::testing
