#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "ride/TrackAhead.h"
#include "ride/TrackLengths.h"

using eng::Vector3;
using metro::TrackAhead;
using metro::TrackLengths;

namespace {

std::uint32_t Bits(float f) {
    return std::bit_cast<std::uint32_t>(f);
}

}  // namespace

// The kept lengths are the walked ones to the last bit, in either direction, for runs asked
// for again after others pushed them out, and never a length of another array.
TEST(TrackLengths, GiveTheWalkedLengthOfTheArrayAskedAbout) {
    const std::vector<Vector3> curve{{0, 0, 0},     {0.1f, 0, 3.3f},  {0.4f, 0, 6.7f},
                                     {0.9f, 0, 10}, {1.7f, 0, 13.1f}, {2.6f, 0.2f, 16.9f}};
    const std::vector<Vector3> straight{{0, 0, 0},  {0, 0, 5},  {0, 0, 10},
                                        {0, 0, 15}, {0, 0, 20}, {0, 0, 25}};
    struct Ask {
        const std::vector<Vector3>* w;
        int a, b;
    };
    const Ask asks[] = {{&curve, 1, 5}, {&curve, 5, 1},    {&straight, 1, 5}, {&curve, 0, 3},
                        {&curve, 2, 2}, {&straight, 0, 5}, {&curve, 1, 5},    {&straight, 1, 5},
                        {&curve, 4, 0}, {&curve, 1, 5}};
    TrackLengths lengths;
    for (int round = 0; round < 2; ++round)
        for (const Ask& ask : asks) {
            SCOPED_TRACE(testing::Message()
                         << (ask.w == &curve ? "curve " : "straight ") << ask.a << " to " << ask.b);
            EXPECT_EQ(Bits(lengths.Along(*ask.w, ask.a, ask.b)),
                      Bits(TrackAhead::Along(*ask.w, ask.a, ask.b)));
        }
    EXPECT_LT(lengths.Along(curve, 5, 1), 0.0f);
    EXPECT_FLOAT_EQ(lengths.Along(straight, 1, 5), 20.0f);
}
