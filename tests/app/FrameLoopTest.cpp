// The frame loop that the desktop and the web page share: steps follow real time at a fixed
// rate, a picture is drawn only after a step and only when someone can see it.
#include <gtest/gtest.h>

#include <vector>

#include "app/FrameLoop.h"
#include "engine/core/Time.h"
#include "engine/scene/Runtime.h"

namespace {

struct FakeHost : metro::FrameHost {
    int polls = 0, steps = 0, renders = 0;
    bool visible = true;
    int stopAfterSteps = -1;
    void Poll() override { ++polls; }
    void AfterStep() override { ++steps; }
    void Render() override { ++renders; }
    bool Visible() const override { return visible; }
    bool Stopping() const override { return stopAfterSteps >= 0 && steps >= stopAfterSteps; }
};

TEST(FrameLoopTest, StepsFollowTheClockAndEachFrameWithAStepDrawsOnce) {
    eng::Runtime runtime;
    FakeHost host;
    metro::FrameLoop loop(host, runtime);
    const std::int64_t firstFrame = eng::Time::frameCount();
    // The first frame starts the clock with one step; then 60 display frames a second.
    EXPECT_EQ(loop.Frame(100.0).steps, 1);
    for (int i = 1; i <= 60; ++i) loop.Frame(100.0 + i / 60.0);
    EXPECT_EQ(host.steps, 61);
    EXPECT_EQ(eng::Time::frameCount() - firstFrame, 61) << "each step is one runtime frame";
    EXPECT_EQ(host.renders, 61);
    EXPECT_EQ(host.polls, 61);
}

TEST(FrameLoopTest, AFrameWithNoStepDueDrawsNothingAndSaysWhenTheNextIs) {
    eng::Runtime runtime;
    FakeHost host;
    metro::FrameLoop loop(host, runtime);
    loop.Frame(5.0);
    const metro::FrameLoop::Result early = loop.Frame(5.0 + 0.004);  // a 240 Hz display
    EXPECT_EQ(early.steps, 0);
    EXPECT_FALSE(early.drew);
    EXPECT_NEAR(early.untilNext, 1.0 / 60.0 - 0.004, 1e-9);
    EXPECT_EQ(host.renders, 1);
    EXPECT_EQ(host.polls, 2) << "input is still read on a frame without a step";
}

TEST(FrameLoopTest, HiddenPicturesAreNotDrawnButTheGameGoesOn) {
    eng::Runtime runtime;
    FakeHost host;
    metro::FrameLoop loop(host, runtime);
    host.visible = false;
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(loop.Frame(i / 60.0).drew);
    EXPECT_EQ(host.steps, 10);
    EXPECT_EQ(host.renders, 0);
    host.visible = true;
    EXPECT_TRUE(loop.Frame(10 / 60.0).drew);
}

TEST(FrameLoopTest, CatchingUpStopsWhenTheGameEnds) {
    eng::Runtime runtime;
    FakeHost host;
    metro::FrameLoop loop(host, runtime);
    loop.Frame(0.0);
    host.stopAfterSteps = 3;
    EXPECT_EQ(loop.Frame(4 / 60.0).steps, 4) << "four steps were due";
    EXPECT_EQ(host.steps, 3) << "but the game ended after the third";
}

TEST(FrameLoopTest, AfterAResetTheTimeAwayIsNotCaughtUp) {
    eng::Runtime runtime;
    FakeHost host;
    metro::FrameLoop loop(host, runtime);
    loop.Frame(0.0);
    loop.ResetClock(600.0);  // ten minutes in a background tab
    EXPECT_EQ(loop.Frame(600.0 + 1 / 60.0).steps, 1);
}

TEST(FrameLoopTest, AFixedFrameIsOneStepAndOnePictureWhateverTheTime) {
    eng::Runtime runtime;
    FakeHost host;
    metro::FrameLoop loop(host, runtime);
    for (int i = 0; i < 5; ++i) loop.FixedFrame();
    EXPECT_EQ(host.steps, 5);
    EXPECT_EQ(host.renders, 5);
    EXPECT_EQ(host.polls, 5);
}

}  // namespace
