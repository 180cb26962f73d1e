#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "train/RailTrail.h"

using eng::Vector3;
using metro::RailTrail;

namespace {

float LeaveSphere(Vector3 a, Vector3 dir, Vector3 centre, float length) {
    const Vector3 w = a - centre;
    const float b = Vector3::Dot(w, dir);
    const float c = w.sqrMagnitude() - length * length;
    return -b + std::sqrt(std::fmax(b * b - c, 0.0f));
}

// The walk over the corners as the path defines it, every piece measured afresh.
Vector3 WalkBehind(const std::vector<Vector3>& newest_first, Vector3 front, float length,
                   std::size_t& cursor, Vector3 away) {
    Vector3 a = front, before = front;
    for (; cursor < newest_first.size(); ++cursor) {
        const Vector3 b = newest_first[cursor];
        const Vector3 piece = b - a;
        const float piece_length = piece.magnitude();
        if (piece_length > 1e-6f && (b - front).sqrMagnitude() >= length * length) {
            const Vector3 dir = piece / piece_length;
            return a + dir * std::fmin(LeaveSphere(a, dir, front, length), piece_length);
        }
        if (piece_length > 1e-6f) before = a;
        a = b;
    }
    Vector3 dir = a - before;
    dir = dir.sqrMagnitude() > 1e-12f ? dir.normalized() : away;
    return a + dir * LeaveSphere(a, dir, front, length);
}

bool SameBits(Vector3 p, Vector3 q) {
    return std::bit_cast<std::uint32_t>(p.x) == std::bit_cast<std::uint32_t>(q.x) &&
           std::bit_cast<std::uint32_t>(p.y) == std::bit_cast<std::uint32_t>(q.y) &&
           std::bit_cast<std::uint32_t>(p.z) == std::bit_cast<std::uint32_t>(q.z);
}

}  // namespace

// Winding ways with repeated corners (the head stood still), rings that forget their oldest
// corners, and a train of cars each searching on from where the one before it stopped: the
// points found are those of the plain walk over the corners, to the last bit. A short ring
// runs out of corners behind the last car; a tight coil makes the way far longer than the
// straight line, so that corners come back into a car's reach after leaving it.
TEST(RailTrail, FindsThePointsThePlainWalkFinds) {
    struct Way {
        const char* name;
        std::size_t room;
        int pushes;
        float max_turn;  // radians per corner
        float max_step;  // metres between corners
    };
    const Way ways[] = {
        {"short ring", 48, 200, 0.3f, 2.5f},
        {"long gentle way", 400, 1500, 0.02f, 1.5f},
        {"tight coil", 256, 600, 0.9f, 1.2f},
        {"dense corners", 1024, 1200, 0.05f, 0.2f},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> turn(-way.max_turn, way.max_turn),
            step(0.0f, way.max_step);
        RailTrail trail(way.room);
        std::vector<Vector3> newest_first;
        Vector3 at{100.5f, -3.25f, 20.0f};
        float heading = 0.0f;
        for (int push = 0; push < way.pushes; ++push) {
            trail.Push(at);
            newest_first.insert(newest_first.begin(), at);
            if (newest_first.size() > way.room) newest_first.pop_back();
            ASSERT_EQ(trail.size(), newest_first.size());
            heading += turn(rng);
            const float s = push % 7 == 3 ? 0.0f : step(rng);  // now and then the same corner
            at = at + Vector3{std::sin(heading) * s, 0.01f * s, std::cos(heading) * s};
            Vector3 front = at;
            std::size_t cursor = 0, expected_cursor = 0;
            for (int car = 0; car < 5; ++car) {
                SCOPED_TRACE(testing::Message() << "push " << push << ", car " << car);
                const float length = car == 0 ? 1.5f : 19.75f;
                const Vector3 away{0, 0, -1};
                const Vector3 got = trail.PointBehind(front, length, cursor, away);
                const Vector3 want = WalkBehind(newest_first, front, length, expected_cursor, away);
                ASSERT_TRUE(SameBits(got, want));
                ASSERT_EQ(cursor, expected_cursor);
                front = got;
            }
        }
    }
    RailTrail trail(48);
    trail.Push({0, 0, 5});
    trail.Clear();
    EXPECT_EQ(trail.size(), 0u);
    std::size_t cursor = 0;
    const Vector3 behind = trail.PointBehind({0, 0, 0}, 10.0f, cursor, {0, 0, -1});
    EXPECT_NEAR(behind.z, -10.0f, 1e-5f) << "with no corners the way goes straight back";
}

// A car's facing is asked for only when the way has no piece to run along, and then gives
// the point the plain direction gives.
TEST(RailTrail, AsksForTheWayAwayOnlyWhenThereIsNoPiece) {
    struct Case {
        const char* what;
        std::vector<Vector3> oldest_first;
        bool asked;
    };
    const Case cases[] = {
        {"no corner", {}, true},
        {"one corner on the front itself", {{0, 0, 0}}, true},
        {"one corner inside the sphere: the way runs on from it", {{0, 0, -3}}, false},
        {"corners in a line", {{0, 0, -40}, {0, 0, -20}, {0, 0, -5}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RailTrail trail(16);
        for (const Vector3& p : c.oldest_first) trail.Push(p);
        int asked = 0;
        std::size_t lazy_cursor = 0, plain_cursor = 0;
        const Vector3 lazy = trail.PointBehind({0, 0, 0}, 12.0f, lazy_cursor, [&] {
            ++asked;
            return Vector3{1, 0, 0};
        });
        const Vector3 plain = trail.PointBehind({0, 0, 0}, 12.0f, plain_cursor, Vector3{1, 0, 0});
        EXPECT_EQ(asked > 0, c.asked);
        EXPECT_EQ(lazy, plain);
        EXPECT_EQ(lazy_cursor, plain_cursor);
    }
}
