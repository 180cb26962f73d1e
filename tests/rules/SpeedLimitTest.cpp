/*
 * Checks the speed limit sign frame by frame: a blinking warning of ten seconds, then a brake
 * event for each frame in which the train is too fast. The fixture sets up a one-station line,
 * starts a ride and counts brake events, and the tests set the speed by hand and step the runtime.
 * At 60 steps a second the warning lasts about 600 steps, which is where the step counts come
 * from.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/rules/RulesFixture.h"

using namespace metro;
using metro::testing::RulesFixture;

namespace {

struct SpeedLimitFixture : RulesFixture {
    eng::LogCapture quiet;  // the rules find none of the missions' stations on this line
    int brakes = 0;
    void SetUp() override {
        RulesFixture::SetUp();
        Line("ETSTE", {"Only"});
        Ride(1);
        Run();
        mc->kmh_mul = 1.0f;  // km/h = move_speed, exactly
        // With a single entry the sign has no other limit to pick.
        limit->SpeedTypes = {50.0f};
        limit->OnBrake.AddListener([this] { ++brakes; });
    }
};

}  // namespace

TEST_F(SpeedLimitFixture, WarnsForTenSecondsThenEnforcesAnythingAboveTheLimit) {
    limit->Activate();
    EXPECT_TRUE(limit->Active());
    EXPECT_TRUE(limit->gameObject().activeSelf());
    EXPECT_EQ(limit->label->text(), "50");
    mc->move_speed = 200.0f;
    int blinks = 0;
    bool sign = limit->the_sign->activeSelf();
    // 599 steps end just short of the ten seconds, and the three steps after the loop cross the
    // line.
    for (int f = 0; f < 599; ++f) {
        runtime.Step();
        if (limit->the_sign->activeSelf() != sign) ++blinks;
        sign = limit->the_sign->activeSelf();
    }
    EXPECT_EQ(brakes, 0) << "any speed is free during the warning";
    EXPECT_GE(blinks, 9);
    runtime.Steps(3);
    EXPECT_TRUE(limit->Started());
    EXPECT_TRUE(limit->the_sign->activeSelf()) << "shown from then on";

    const struct {
        float speed;
        // The limit itself is still allowed: 50 raises nothing, 50.01 does. Running backwards at
        // 80 isn't speeding.
        bool raises;
    } cases[] = {{50.0f, false}, {49.0f, false}, {50.01f, true}, {-80.0f, false}, {120.0f, true}};
    for (const auto& c : cases) {
        brakes = 0;
        mc->move_speed = c.speed;
        runtime.Steps(3);
        EXPECT_EQ(brakes, c.raises ? 3 : 0) << c.speed << ": every frame until hidden";
    }
}

TEST_F(SpeedLimitFixture, ASignRemovedDuringItsWarningNeverEnforcesAndANewOneWarnsAgain) {
    mc->move_speed = 200.0f;
    limit->Activate();
    runtime.Steps(300);
    limit->Hide();
    EXPECT_FALSE(limit->gameObject().activeSelf());
    EXPECT_FALSE(limit->the_sign->activeSelf());
    // 15 seconds, well past the moment when the removed sign would have started to enforce.
    runtime.Steps(900);
    EXPECT_EQ(brakes, 0);
    limit->SpeedTypes = {42.5f};
    limit->Activate();
    EXPECT_EQ(limit->label->text(), "42.5");
    runtime.Steps(590);
    EXPECT_EQ(brakes, 0) << "a new warning";
    runtime.Steps(20);
    EXPECT_GT(brakes, 0);
}

TEST_F(SpeedLimitFixture, TheWarningStandsStillWhileTheRideIsHeld) {
    mc->move_speed = 200.0f;
    limit->Activate();
    runtime.Steps(300);
    eng::Time::SetTimeScale(0.0f);
    // Twice the length of the warning, so a timer that ignored the time scale would run out here.
    runtime.Steps(1200);
    EXPECT_FALSE(limit->Started());
    eng::Time::SetTimeScale(1.0f);
    // 300 steps before the hold and 310 after it make 610, just past the 600 needed.
    runtime.Steps(310);
    EXPECT_TRUE(limit->Started());
}
