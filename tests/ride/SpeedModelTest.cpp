/*
 * Steps the controller's speed calculation by hand and checks the speed it leaves behind. The
 * fixture builds a head train and a disabled controller. Levers turns two lever fractions into the
 * controller's target and brake speeds, and one CalkulateSpeed call is then one frame's step.
 * move_speed carries over from step to step, so a test sets it first whenever it needs a known
 * starting point.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "ride/MainController.h"
#include "ride/SwitchButton.h"
#include "rules/StaticData.h"
#include "train/MainTrain.h"

using namespace metro;

namespace {

// The speed model on its own: a controller that is never started, with flat curves so the
// steps are plain numbers (acceleration step 1 × max_speed_delta, coasting 0.1 × it).
struct SpeedFixture : ::testing::Test {
    eng::Runtime runtime;
    MainController* mc = nullptr;
    MainTrain* head = nullptr;
    void SetUp() override {
        StaticData::Reset();
        head = &eng::GameObject::Create("head").AddComponent<MainTrain>();
        mc = &eng::GameObject::Create("controller")
                  .AddComponent<MainController>([&](MainController& m) {
                      m.player = head;
                      m.spd_plus_delta = eng::AnimationCurve::Constant(0, 1, 1.0f);
                      m.spd_minus_delta = eng::AnimationCurve::Constant(0, 1, 0.1f);
                      m.move_speed = 0;
                  });
        mc->SetEnabled(false);  // no Start, no Update: the test calls the steps itself
    }
    // The engine upgrade test changes static data, which would otherwise outlive its fixture and
    // scale the steps of later tests.
    void TearDown() override { StaticData::Reset(); }
    // Takes fractions of the full lever travel. With maxima of 60 and 80, Levers(0.5, 0.2) gives
    // 30 and 16.
    void Levers(float speed, float brake) {
        mc->target_speed = speed * mc->max_speed;
        mc->brake_speed = brake * mc->max_brake_speed;
    }
};

}  // namespace

TEST_F(SpeedFixture, GoalIsTheLeadOfTheSpeedLeverOverTheBrake) {
    Levers(0.5f, 0.2f);  // 30 and 16: goal 14, no brake force
    // Less than one step under the goal of 14, so the result shows that the step is not cut to
    // land on the goal.
    mc->move_speed = 13.5f;
    mc->CalkulateSpeed();
    EXPECT_FLOAT_EQ(mc->move_speed, 14.5f) << "below the goal: one acceleration step, overshooting";
    mc->CalkulateSpeed();
    EXPECT_FLOAT_EQ(mc->move_speed, 14.4f) << "above the goal: coasting only";
}

TEST_F(SpeedFixture, BrakeBeyondTheSpeedLeverAddsItsForce) {
    Levers(0.1f, 1.0f);  // 6 and 80: goal 0, force (74 / 80 + 1) × 3 = 5.775
    mc->move_speed = 50.0f;
    mc->CalkulateSpeed();
    EXPECT_NEAR(mc->move_speed, 50.0f - 5.775f - 0.1f, 1e-4);
    // Braking and coasting together would give 3 - 5.875 = -2.875.
    mc->move_speed = 3.0f;
    mc->CalkulateSpeed();
    EXPECT_EQ(mc->move_speed, 0.0f) << "a step past zero ends at rest";
}

TEST_F(SpeedFixture, CoastingSnapsToRestBelowOneStepScale) {
    Levers(0, 0);
    // 0.125 is exact in binary, so the steps can be compared with EXPECT_EQ. The frame cap ends
    // the loop even if the speed never reaches 0.
    mc->spd_minus_delta = eng::AnimationCurve::Constant(0, 1, 0.125f);
    mc->move_speed = 3.0f;
    int frames = 0;
    while (mc->move_speed > 0 && frames < 100) {
        const float before = mc->move_speed;
        mc->CalkulateSpeed();
        ++frames;
        if (mc->move_speed > 0) {
            EXPECT_EQ(mc->move_speed, before - 0.125f);
        }
    }
    // 3 → 1 after 16 steps, which stays; the 17th would give 0.875 < 1 and gives 0.
    EXPECT_EQ(frames, 17);
}

TEST_F(SpeedFixture, CheckDistanceFollowsTheSpeedBeforeTheStep) {
    // The distance is speed / 20 held between 1 and 8: 60 gives 3, 400 would give 20 and is cut to
    // 8. The sign counts, so -30 gives 1 and not 1.5.
    const struct {
        float speed, dist;
    } cases[] = {{0, 1}, {20, 1}, {-30, 1}, {60, 3}, {100, 5}, {160, 8}, {400, 8}};
    for (const auto& c : cases) {
        mc->move_speed = c.speed;
        mc->CalkulateSpeed();
        EXPECT_FLOAT_EQ(mc->check_dist, c.dist) << c.speed;
    }
    mc->move_speed = 60.0f;
    EXPECT_FLOAT_EQ(mc->kmh(), 90.0f);
}

TEST_F(SpeedFixture, ReverseWindsTheSpeedBelowZeroAtAThirdOfTheGoal) {
    mc->max_speed_delta = 0.5f;
    SwitchButton& sw = eng::GameObject::Create("switch").AddComponent<SwitchButton>();
    sw.OnPosition = {0, 10};
    mc->move_speed = 0.1f;
    mc->ChangeDirection(&sw);
    EXPECT_FALSE(mc->move_back) << "0.1 is moving";
    EXPECT_FALSE(sw.isOn);
    mc->move_speed = 0.05f;
    mc->ChangeDirection(&sw);
    EXPECT_TRUE(mc->move_back);
    EXPECT_TRUE(sw.isOn);

    Levers(1, 0);
    // At about 0.167 a step the goal is reached after some 120 steps; the rest show that the speed
    // stays there.
    for (int i = 0; i < 2000; ++i) mc->CalkulateSpeed();
    // Steps of 0.5 / 3 up to the goal of 20, then coasting back below it.
    EXPECT_LT(mc->move_speed, -19.8f);
    EXPECT_GT(mc->move_speed, -20.2f);
    EXPECT_LT(mc->calculated_rotate_speed, head->min_cam_rotation_speed);
}

TEST_F(SpeedFixture, EngineUpgradeScalesEveryAccelerationStep) {
    StaticData::Init();
    // Set after Init and read at the call: 0.5 × 1 × 1.2 = 0.6.
    StaticData::Upgrades[UpgradeType::Engine].level = 3;  // 20 %
    mc->max_speed_delta = 0.5f;
    EXPECT_FLOAT_EQ(mc->SpdPlusDelta(), 0.6f);
    EXPECT_FLOAT_EQ(mc->SpdMinusDelta(), 0.05f) << "the engine does not change coasting";
}
