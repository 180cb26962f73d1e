#include <gtest/gtest.h>

#include <limits>

#include "engine/anim/AnimationCurve.h"

using namespace eng;

TEST(AnimationCurve, HermiteBetweenNeighbouringKeys) {
    // Keys (0, 0, out 1), (2, 4, in 3, out 0), (3, 0, in 2). With s = (t - t0) / dt:
    //   h00 = 2s^3 - 3s^2 + 1, h10 = s^3 - 2s^2 + s, h01 = -2s^3 + 3s^2, h11 = s^3 - s^2,
    //   v = h00 v0 + h10 dt m0 + h01 v1 + h11 dt m1 (m0 = left outTangent, m1 = right inTangent).
    // t = 0.5: s = 0.25, h = (0.84375, 0.140625, 0.15625, -0.046875), dt = 2, m0 = 1, m1 = 3:
    //   0.140625*2*1 + 0.15625*4 - 0.046875*2*3 = 0.28125 + 0.625 - 0.28125 = 0.625
    // t = 1: s = 0.5, h = (0.5, 0.125, 0.5, -0.125):
    //   0.125*2*1 + 0.5*4 - 0.125*2*3 = 0.25 + 2 - 0.75 = 1.5
    // t = 1.5: s = 0.75, h = (0.15625, 0.046875, 0.84375, -0.140625):
    //   0.046875*2 + 0.84375*4 - 0.140625*6 = 0.09375 + 3.375 - 0.84375 = 2.625
    // t = 2.5, second segment: s = 0.5, dt = 1, m0 = 0 (key 1's out), m1 = 2 (key 2's in):
    //   0.5*4 + 0.125*1*0 + 0.5*0 - 0.125*1*2 = 2 - 0.25 = 1.75
    const AnimationCurve curve{{0, 0, 0, 1}, {2, 4, 3, 0}, {3, 0, 2, 5}};
    struct Case {
        float t, value;
    } cases[] = {{0.5f, 0.625f}, {1.0f, 1.5f}, {1.5f, 2.625f}, {2.5f, 1.75f},
                 {0.0f, 0.0f},   {2.0f, 4.0f}, {3.0f, 0.0f},  // the keys themselves
                 {-5.0f, 0.0f},  {9.0f, 0.0f}};               // held outside
    for (const auto& c : cases) EXPECT_NEAR(curve.Evaluate(c.t), c.value, 1e-5f) << "t = " << c.t;
}

TEST(AnimationCurve, FewKeysAndStepTangents) {
    EXPECT_EQ(AnimationCurve().Evaluate(3), 0.0f);
    const AnimationCurve single{{1, 7, 5, 5}};
    EXPECT_EQ(single.Evaluate(-10), 7.0f);
    EXPECT_EQ(single.Evaluate(10), 7.0f);
    const float inf = std::numeric_limits<float>::infinity();
    const AnimationCurve step{{0, 1, 0, inf}, {1, 2, inf, 0}};
    EXPECT_EQ(step.Evaluate(0.99f), 1.0f);
    EXPECT_EQ(step.Evaluate(1.0f), 2.0f);
}

TEST(AnimationCurve, Helpers) {
    const AnimationCurve line = AnimationCurve::Linear(1, 10, 3, 20);
    EXPECT_NEAR(line.Evaluate(1.5f), 12.5f, 1e-5f);
    EXPECT_NEAR(line.Evaluate(2.9f), 19.5f, 1e-4f);
    EXPECT_EQ(line.Evaluate(0), 10.0f);
    EXPECT_EQ(AnimationCurve::Linear(2, 5, 2, 9).length(), 1u);

    const AnimationCurve flat = AnimationCurve::Constant(0, 4, 0.3f);
    EXPECT_NEAR(flat.Evaluate(2.2f), 0.3f, 1e-6f);

    // Flat ends: a smooth step, 0.5 halfway, 3s^2 - 2s^3 elsewhere (s = 0.25 -> 0.15625).
    const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 2, 1);
    EXPECT_NEAR(ease.Evaluate(1), 0.5f, 1e-6f);
    EXPECT_NEAR(ease.Evaluate(0.5f), 0.15625f, 1e-6f);
}

TEST(AnimationCurve, KeysStaySortedOnePerTime) {
    AnimationCurve c{{2, 20}, {0, 0}, {2, 99}, {1, 10}};
    ASSERT_EQ(c.length(), 3u) << "the first key of a time is kept";
    EXPECT_EQ(c[2].value, 20.0f);

    EXPECT_EQ(c.AddKey(0.5f, 5), 1);
    EXPECT_EQ(c.AddKey(1, 11), -1) << "a key at that time exists";
    EXPECT_EQ(c[2].value, 10.0f);
    EXPECT_EQ(c.AddKey(-1, -10), 0);
    EXPECT_EQ(c.MoveKey(0, {3, 30}), 4);
    EXPECT_EQ(c.MoveKey(0, {2, 0}), -1) << "onto another key's time";
    EXPECT_EQ(c.MoveKey(9, {7, 0}), -1);
    c.RemoveKey(1);
    c.RemoveKey(7);  // out of range: nothing
    ASSERT_EQ(c.length(), 4u);
    for (std::size_t i = 1; i < c.length(); ++i) EXPECT_LT(c[i - 1].time, c[i].time);
    EXPECT_EQ(c.keys().back(), (Keyframe{3, 30}));
}
