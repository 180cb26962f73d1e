// The frame loop's fixed-step clock (desktop and web).
#include <gtest/gtest.h>

#include "engine/platform/FixedStepClock.h"

namespace {

TEST(FixedStepClockTest, RunsSixtyStepsPerSecondWhateverTheFrameRate) {
    for (double fps : {30.0, 60.0, 144.0, 1000.0}) {
        eng::FixedStepClock clock(1.0 / 60.0);
        int steps = clock.Advance(10.0) - 1;  // the first call starts the clock
        const int frames = int(fps * 2);
        for (int i = 1; i <= frames; ++i) steps += clock.Advance(10.0 + i / fps);
        EXPECT_NEAR(steps, 120, 1) << fps << " frames per second";
    }
}

TEST(FixedStepClockTest, DropsTheBacklogAfterAStall) {
    eng::FixedStepClock clock(1.0 / 60.0, 5);
    EXPECT_EQ(clock.Advance(0.0), 1);
    EXPECT_EQ(clock.Advance(3.0), 5);  // three seconds frozen: catch up a little, not 180 steps
    EXPECT_EQ(clock.Advance(3.0 + 1.0 / 60.0), 1);
    EXPECT_EQ(clock.Advance(2.0), 0);  // a clock going backwards runs nothing
}

}  // namespace
