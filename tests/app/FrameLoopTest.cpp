// The frame loop that the desktop and the web page share: steps follow real time at a fixed
// rate, a picture is drawn only after a step, only when someone can see it and only when it
// differs from the one on screen.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "app/FrameLoop.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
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

namespace {

// A host that can tell what its next picture would be: `picture` stands for the scene.
struct DigestHost : FakeHost {
    std::uint64_t picture = 1;
    bool lost = false;
    std::optional<std::uint64_t> PictureDigest() override { return picture; }
    bool TakePictureLost() override { return std::exchange(lost, false); }
};

}  // namespace

TEST(FrameLoopTest, AnUnchangedPictureIsNotDrawnAgainAndAChangedOneIsDrawnOnce) {
    eng::Runtime runtime;
    DigestHost host;
    metro::FrameLoop loop(host, runtime);
    EXPECT_TRUE(loop.Frame(0.0).drew) << "the first picture";
    for (int i = 1; i <= 60; ++i) EXPECT_FALSE(loop.Frame(i / 60.0).drew) << i;
    EXPECT_EQ(host.steps, 61) << "the game went on all the same";
    host.picture = 2;
    EXPECT_TRUE(loop.Frame(61 / 60.0).drew);
    EXPECT_FALSE(loop.Frame(62 / 60.0).drew);
    EXPECT_EQ(host.renders, 2);
    EXPECT_EQ(loop.drawnCount(), 2);
    EXPECT_EQ(loop.unchangedCount(), 61);
    loop.FixedFrame();
    EXPECT_EQ(host.renders, 3) << "a fixed frame always draws";
}

TEST(FrameLoopTest, TheSamePictureIsDrawnAgainAfterInputALostPictureOrComingBackIntoView) {
    struct Case {
        const char* what;
        std::function<void(DigestHost&)> happen;
    };
    const std::vector<Case> cases = {
        {"a key", [](DigestHost&) { eng::Input::PushKey(eng::KeyCode::Space, true); }},
        {"a pointer move",
         [](DigestHost&) {
             eng::Input::PushPointer(eng::PointerPhase::Move, eng::Input::kMouse, {5, 5});
         }},
        {"a gamepad stick",
         [](DigestHost&) { eng::Input::SetGamepadAxis(eng::GamepadAxis::LeftX, 0.5f); }},
        {"the window uncovered", [](DigestHost& h) { h.lost = true; }},
        {"the window restored", [](DigestHost& h) { h.visible = false; }},
    };
    for (const Case& c : cases) {
        eng::Runtime runtime;
        DigestHost host;
        metro::FrameLoop loop(host, runtime);
        loop.Frame(0.0);
        loop.Frame(1 / 60.0);
        c.happen(host);
        const bool drewWhileHidden = loop.Frame(2 / 60.0).drew;
        host.visible = true;
        const bool drew = drewWhileHidden || loop.Frame(3 / 60.0).drew;
        EXPECT_TRUE(drew) << c.what;
        EXPECT_FALSE(loop.Frame(4 / 60.0).drew) << c.what << ": once is enough";
    }
    // A gamepad that reports the same values every poll is no input.
    eng::Runtime runtime;
    DigestHost host;
    metro::FrameLoop loop(host, runtime);
    eng::Input::SetGamepadAxis(eng::GamepadAxis::LeftX, 0.5f);
    loop.Frame(0.0);
    for (int i = 1; i <= 5; ++i) {
        eng::Input::SetGamepadAxis(eng::GamepadAxis::LeftX, 0.5f);
        EXPECT_FALSE(loop.Frame(i / 60.0).drew);
    }
}

TEST(FrameLoopTest, AChangedPictureTooSoonForTheDisplayWaitsAndSaysWhen) {
    eng::Runtime runtime;
    DigestHost host;
    metro::FrameLoop loop(host, runtime);
    loop.SetMinPresentInterval(1.0 / 30.0);  // a 30 Hz display that presents at once
    loop.Frame(0.0);
    host.picture = 2;
    const metro::FrameLoop::Result soon = loop.Frame(1 / 60.0);
    EXPECT_EQ(soon.steps, 1);
    EXPECT_FALSE(soon.drew);
    EXPECT_NEAR(soon.untilNext, 1 / 60.0, 1e-9) << "due with the next step";
    host.picture = 1;  // even if it changes back: what was shown is no longer the state
    EXPECT_TRUE(loop.Frame(2 / 60.0).drew);
    EXPECT_EQ(host.renders, 2);
}

TEST(FrameLoopTest, SleepingUntilTheNextStepLosesAndDoublesNoStep) {
    eng::Runtime runtime;
    DigestHost host;
    metro::FrameLoop loop(host, runtime);
    // Ten minutes of a loop that sleeps as told, waking a little late (up to 2 ms, now and
    // then 40 ms), and draws a changing picture every few seconds at 5 ms a picture.
    double now = 1000.0, lastFrame = now;
    int totalSteps = 0;
    unsigned jitter = 1;
    while (now < 1600.0) {
        host.picture = std::uint64_t(now / 3.0);
        const metro::FrameLoop::Result r = loop.Frame(now);
        lastFrame = now;
        totalSteps += r.steps;
        jitter = jitter * 1103515245u + 12345u;
        const double late = (jitter >> 16) % 500 == 0 ? 0.040 : ((jitter >> 16) % 100) * 2e-5;
        now += r.drew ? 0.005 : r.untilNext + late;
    }
    const int expected = 1 + int((lastFrame - 1000.0) * 60.0 + 1e-6);
    EXPECT_NEAR(totalSteps, expected, 1) << "one step per 1/60 s of real time";
    EXPECT_EQ(host.steps, totalSteps);
    EXPECT_NEAR(eng::Time::time(), totalSteps / 60.0, 1e-3) << "the game clock is the steps";
    EXPECT_EQ(host.renders, int(600 / 3) + 1) << "one picture per change";
}
