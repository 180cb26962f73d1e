#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <functional>
#include <string>

#include "ride/StopSignMemo.h"

namespace metro {
namespace {

// An answer comes back only for the very same question: any field of the head's place (to
// the last bit, the sign of a zero included), the station, its direction or a stamp of the
// pieces asks anew.
TEST(StopSignMemo, GivesAnAnswerBackOnlyForTheSameQuestion) {
    // Only the addresses count: stand-ins for pieces and stations.
    alignas(16) static const unsigned char room[8][16] = {};
    auto piece = [](int i) { return reinterpret_cast<const SubwayNode*>(room[i]); };
    auto station = [](int i) { return reinterpret_cast<const Station*>(room[4 + i]); };
    StopSignMemo::Key base;
    base.head.position = {10.0f, 0.0f, -3.5f};
    base.head.target = {12.0f, 0.0f, -3.0f};
    base.head.target_index = 7;
    base.head.node = piece(0);
    base.head.next = piece(1);
    base.head.prev = piece(2);
    base.station = station(0);
    base.stamps = {11, 12, 13};
    struct Change {
        std::string what;
        std::function<void(StopSignMemo::Key&)> apply;
    };
    const Change changes[] = {
        {"head x", [](auto& k) { k.head.position.x = std::nextafter(k.head.position.x, 1e9f); }},
        {"head y, -0", [](auto& k) { k.head.position.y = -0.0f; }},
        {"target z", [](auto& k) { k.head.target.z += 0.001f; }},
        {"target index", [](auto& k) { ++k.head.target_index; }},
        {"piece", [&](auto& k) { k.head.node = piece(3); }},
        {"piece ahead", [&](auto& k) { k.head.next = nullptr; }},
        {"piece behind", [&](auto& k) { k.head.prev = piece(0); }},
        {"direction", [](auto& k) { k.head.revers = true; }},
        {"direction ahead", [](auto& k) { k.head.next_revers = true; }},
        {"station", [&](auto& k) { k.station = station(1); }},
        {"station's direction", [](auto& k) { k.st_revers = true; }},
        {"a piece moved", [](auto& k) { ++k.stamps[0]; }},
        {"the sign moved", [](auto& k) { ++k.stamps[1]; }},
        {"the head's piece moved", [](auto& k) { ++k.stamps[2]; }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        StopSignMemo memo;
        memo.Keep(base, true, 42.5f);
        bool found = false;
        float d = 0.0f;
        ASSERT_TRUE(memo.Find(base, found, d));
        EXPECT_TRUE(found);
        EXPECT_EQ(d, 42.5f);
        StopSignMemo::Key other = base;
        c.apply(other);
        EXPECT_FALSE(memo.Find(other, found, d));
    }
    // Not found: the caller's distance stays as it was.
    StopSignMemo memo;
    memo.Keep(base, false, 0.0f);
    bool found = true;
    float d = 7.0f;
    ASSERT_TRUE(memo.Find(base, found, d));
    EXPECT_FALSE(found);
    EXPECT_EQ(d, 7.0f);
}

}  // namespace
}  // namespace metro
