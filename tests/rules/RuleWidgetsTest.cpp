/*
 * Runs the timer, the penalty popup, the coin display and the signal on a small hand-built scene
 * and checks what they show and when they call back. Tests that need time to pass create an
 * eng::Runtime before their objects and step it frame by frame; 60 frames count as one second. A
 * time scale of 0 plays the part of a held ride and is put back to 1 afterwards, as it is global.
 * The signal's colour cycle is also ticked directly, without a runtime.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "rules/MoneyIndicator.h"
#include "rules/Penalty.h"
#include "rules/Semaphore.h"
#include "rules/Timer.h"

using namespace metro;

namespace {

eng::Text& MakeLabel(const char* name) {
    return eng::GameObject::Create(name).AddComponent<eng::Text>();
}

// Steps until `done` holds or `limit` frames have run; the frames it took.
template <class F>
int StepUntil(eng::Runtime& runtime, F done, int limit) {
    // The condition is tested before a step, so one that already holds costs 0 frames. Reaching
    // the limit is not reported as a failure: the caller has to check the condition itself.
    int frames = 0;
    while (!done() && frames < limit) {
        runtime.Step();
        ++frames;
    }
    return frames;
}

}  // namespace

TEST(Timer, WritesMinutesAndTwoDigitSeconds) {
    // Minutes are written without padding and seconds with two digits: 65 is 1 minute and 5
    // seconds, hence 1 : 05.
    const struct {
        int time;
        const char* text;
    } cases[] = {{240, "4 : 00"}, {179, "2 : 59"}, {65, "1 : 05"},
                 {59, "0 : 59"},  {1, "0 : 01"},   {600, "10 : 00"}};
    for (const auto& c : cases) EXPECT_EQ(Timer::TimeToString(c.time), c.text) << c.time;
}

TEST(Timer, CountsDownOnTheGameClockAndCallsBackOnceWhenTheTimeIsUp) {
    eng::Runtime runtime;
    eng::Text& label = MakeLabel("label");
    eng::GameObject& go = eng::GameObject::Create("timer");
    // Hidden first, so that the check after Init proves it was Init that showed it.
    go.SetActive(false);
    Timer& timer = go.AddComponent<Timer>([&](Timer& t) { t.label = &label; });
    int calls = 0;
    double called_at = -1;
    const double started = eng::Time::timeAsDouble();
    timer.Init(240, [&] {
        ++calls;
        called_at = eng::Time::timeAsDouble();
    });
    EXPECT_TRUE(go.activeSelf()) << "Init shows the timer";
    EXPECT_EQ(label.text(), "4 : 00") << "the full time at once";
    StepUntil(
        runtime, [&] { return label.text() != "4 : 00"; }, 200);
    EXPECT_EQ(label.text(), "3 : 59");
    // Allows one and a half frames, because the text can change only on a frame and not at the
    // exact second.
    EXPECT_NEAR(eng::Time::timeAsDouble() - started, 1.0, 1.5 / 60);

    // A held ride freezes the countdown.
    eng::Time::SetTimeScale(0.0f);
    // Ten seconds' worth of frames; with the clock stopped they must neither change the label nor
    // count towards the 240 seconds measured below.
    runtime.Steps(600);
    EXPECT_EQ(label.text(), "3 : 59");
    eng::Time::SetTimeScale(1.0f);

    std::vector<std::string> seen;
    StepUntil(
        runtime,
        [&] {
            // Recorded before the callback count is tested, so the text of the last frame is
            // caught as well and the list can end in 0 : 00.
            if (seen.empty() || seen.back() != label.text()) seen.push_back(label.text());
            return calls > 0;
        },
        60 * 250);
    ASSERT_EQ(calls, 1);
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[seen.size() - 2], "0 : 01");
    EXPECT_EQ(seen.back(), "0 : 00") << "the time runs out on 0 : 00, as the loss screen says";
    EXPECT_NEAR(called_at - started, 240.0, 1.5 / 60);
    // Two more seconds, to catch a timer that would call back again after running out.
    runtime.Steps(120);
    EXPECT_EQ(calls, 1);
}

TEST(Timer, NoTimeLeftCallsBackAtOnce) {
    eng::Runtime runtime;
    Timer& timer = eng::GameObject::Create("timer").AddComponent<Timer>();
    int calls = 0;
    timer.Init(0, [&] { ++calls; });
    // No frame has been stepped, so the callback must have run inside Init itself.
    EXPECT_EQ(calls, 1);
}

TEST(Penalty, ShowsForThreeSecondsThenFadesAndASecondPenaltyStartsTheTimingAnew) {
    eng::Runtime runtime;
    eng::Text& type = MakeLabel("type");
    eng::Text& value = MakeLabel("value");
    eng::GameObject& go = eng::GameObject::Create("penalty");
    eng::CanvasGroup& group = go.AddComponent<eng::CanvasGroup>();
    Penalty& popup = go.AddComponent<Penalty>([&](Penalty& p) {
        p.type_label = &type;
        p.value_label = &value;
        p.alpha_group = &group;
    });
    go.SetActive(false);

    popup.Show("Station Penalty", 200);
    EXPECT_TRUE(go.activeSelf());
    EXPECT_EQ(type.text(), "Station Penalty");
    EXPECT_EQ(value.text(), "200");
    runtime.Steps(120);  // 2 s
    popup.Show("Speed Penalty", 100);
    EXPECT_EQ(type.text(), "Speed Penalty");
    EXPECT_EQ(value.text(), "100");
    // The first popup would have run out by now, 290 frames or 4.83 s after it was shown. Full
    // alpha therefore proves that the second Show restarted the three seconds.
    runtime.Steps(170);  // 2.83 s after the second one: still fully shown
    EXPECT_TRUE(go.activeSelf());
    EXPECT_FLOAT_EQ(group.alpha(), 1.0f);

    // Held, nothing moves.
    eng::Time::SetTimeScale(0.0f);
    runtime.Steps(600);
    EXPECT_TRUE(go.activeSelf());
    EXPECT_FLOAT_EQ(group.alpha(), 1.0f);
    eng::Time::SetTimeScale(1.0f);

    // Makes 200 unheld frames since the second Show, or 3.33 s, so about 20 frames of fading have
    // gone by.
    runtime.Steps(30);
    EXPECT_TRUE(go.activeSelf());
    EXPECT_LT(group.alpha(), 1.0f) << "fading after 3 s";
    const int fade = StepUntil(
        runtime, [&] { return !go.activeSelf(); }, 200);
    // With the 20 frames already faded this comes to roughly 70, give or take 12.
    EXPECT_NEAR(fade, 50, 12) << "about a second of fading in all";
}

TEST(MoneyIndicator, ShowsWhatIsWritten) {
    eng::Runtime runtime;
    eng::Text& label = MakeLabel("label");
    MoneyIndicator& money = eng::GameObject::Create("coins").AddComponent<MoneyIndicator>();
    money.label = &label;
    // The 0 after 1234 shows that the amount is replaced rather than added to, and that zero is
    // written out.
    for (int v : {1234, 0}) {
        money.SetMoney(v);
        EXPECT_EQ(money.Money(), v);
        EXPECT_EQ(label.text(), std::to_string(v));
    }
}

TEST(SemaphoreModel, StartsAtTheOffsetRoundedUpToWholeSeconds) {
    Semaphore sem;
    // Indexes into sem.colors, so the order must match the order of its entries.
    enum { kRed, kGreen, kYellow };
    const struct {
        float offset;
        int phase;
        float left;
    } cases[] = {{0, kRed, 20},    {0.3f, kRed, 19},     {19.2f, kGreen, 15},
                 {20, kGreen, 15}, {34.5f, kYellow, 10}, {36, kYellow, 9},
                 {45, kRed, 20},   {59, kRed, 6},        {65, kGreen, 15}};
    for (const auto& c : cases) {
        // One cycle lasts 20 + 15 + 10 = 45 s. An offset of 19.2 rounds up to 20, where red has
        // just ended, so green starts with its full 15. An offset of 59 is 14 s into the second
        // cycle and leaves 6 s of red.
        Semaphore::SemaphoreModel m(sem.colors, c.offset);
        EXPECT_EQ(m.CurrentColor(), sem.colors[std::size_t(c.phase)].color) << c.offset;
        EXPECT_FLOAT_EQ(m.time, c.left) << c.offset;
    }

    // From the start: 20 s red, 15 s green, 10 s yellow, red again.
    Semaphore::SemaphoreModel m(sem.colors, 0);
    std::vector<int> changes;
    eng::Color last = m.CurrentColor();
    for (int s = 1; s <= 50; ++s) {
        m.Tick(1.0f);
        if (!(m.CurrentColor() == last)) changes.push_back(s);
        last = m.CurrentColor();
    }
    // Each change falls on the tick that uses up the phase: 20, then 20 + 15, then 35 + 10.
    EXPECT_EQ(changes, (std::vector<int>{20, 35, 45}));
    EXPECT_EQ(m.CurrentColor(), sem.colors[0].color);
}

namespace {

// A signal ahead of a train standing at the origin and facing +Z.
struct SignalFixture : ::testing::Test {
    // A member rather than a local of SetUp, so it is there before the first object is created and
    // lasts through the test.
    eng::Runtime runtime;
    eng::Transform* train = nullptr;
    Semaphore* sem = nullptr;
    eng::GameObject* indicator = nullptr;
    eng::Image* lamp = nullptr;
    eng::Text* label = nullptr;
    std::vector<bool> overlaps;

    void SetUp() override {
        train = &eng::GameObject::Create("train").transform();
        indicator = &eng::GameObject::Create("indicator");
        lamp = &eng::GameObject::Create("lamp", &indicator->transform()).AddComponent<eng::Image>();
        label =
            &eng::GameObject::Create("distance", &indicator->transform()).AddComponent<eng::Text>();
        // Both the indicator and the signal start hidden, so whatever is visible later was shown
        // by the signal's own code.
        indicator->SetActive(false);
        eng::GameObject& go = eng::GameObject::Create("signal");
        sem = &go.AddComponent<Semaphore>([&](Semaphore& s) {
            s.Indicator = indicator;
            s.Light = lamp;
            s.label = label;
        });
        go.SetActive(false);
        sem->OnOverlap.AddListener([this](bool red) { overlaps.push_back(red); });
    }
    // Activated with a cycle that starts red with 20 s to go.
    void Place(float z) {
        // The signal is moved before it is activated, so the first update already measures the
        // distance to the new place.
        sem->transform().SetPosition({0, 0, z});
        sem->Activate(*train, 0.0f);
    }
};

}  // namespace

TEST_F(SignalFixture, ShowsTheDistanceAndTheIndicatorOnlyWhenNear) {
    // Covers both sides of the limit: at exactly 300 m the indicator stays hidden, just below it
    // shows. The distance is cut and not rounded, so 299.9 reads 299 m.
    const struct {
        float z;
        const char* text;
        bool shown;
    } cases[] = {{123.9f, "123 m", true},
                 {300.0f, "300 m", false},
                 {299.9f, "299 m", true},
                 {512.0f, "512 m", false}};
    for (const auto& c : cases) {
        Place(c.z);
        EXPECT_TRUE(sem->Active());
        EXPECT_FALSE(indicator->activeSelf()) << "not before the first update";
        runtime.Step();
        EXPECT_EQ(label->text(), c.text) << c.z;
        EXPECT_EQ(indicator->activeSelf(), c.shown) << c.z;
        sem->Hide();
        EXPECT_FALSE(sem->gameObject().activeSelf());
        EXPECT_FALSE(indicator->activeSelf());
    }
    EXPECT_TRUE(overlaps.empty());
}

TEST_F(SignalFixture, PassingTellsWhetherItWasRedAndRaisesUntilHidden) {
    // Red lasts until 20 s, so 19 is still red and 21 is green. At 40 s the signal is yellow,
    // which does not count as passing at red.
    const struct {
        int seconds_before;  // of the cycle that starts red
        bool red;
    } cases[] = {{0, true}, {19, true}, {21, false}, {40, false}};
    for (const auto& c : cases) {
        overlaps.clear();
        Place(50);
        runtime.Steps(c.seconds_before * 60);
        EXPECT_TRUE(overlaps.empty());
        // Half a metre beyond the signal at 50, which makes the next frame the first one past it.
        train->SetPosition({0, 0, 50.5f});
        runtime.Step();
        ASSERT_EQ(overlaps.size(), 1u) << c.seconds_before;
        EXPECT_EQ(overlaps[0], c.red) << c.seconds_before;
        runtime.Step();
        EXPECT_EQ(overlaps.size(), 2u) << "the owner hides it; until then every frame";
        sem->Hide();
        runtime.Step();
        EXPECT_EQ(overlaps.size(), 2u);
        // Back to the start, or the next case would begin with the train already past the signal.
        train->SetPosition({0, 0, 0});
    }
}

TEST_F(SignalFixture, TheLampBlinksEverySecondInYellowAndShowsAgainInRed) {
    Place(200);
    std::vector<int> toggles;
    bool shown = true;
    // 50 seconds take in the red, green and yellow phases and the first 5 s of the next red.
    for (int f = 1; f <= 50 * 60; ++f) {
        runtime.Step();
        if (lamp->gameObject().activeSelf() != shown) {
            toggles.push_back(f);
            shown = !shown;
        }
        if (f < 35 * 60) {
            EXPECT_TRUE(lamp->gameObject().activeSelf());
        }
    }
    // Yellow from 35 s to 45 s: a toggle after each full second of it, then red shows it.
    ASSERT_GE(toggles.size(), 10u);
    // Leaves out the last gap, because that toggle comes from the change to red and not from the
    // blinking.
    for (std::size_t i = 1; i + 1 < toggles.size(); ++i)
        EXPECT_NEAR(toggles[i] - toggles[i - 1], 60, 2);
    // Yellow begins at 35 s and the first toggle needs a full second of it, hence 36 s; the
    // tolerance is in frames.
    EXPECT_NEAR(toggles.front(), 36 * 60, 3);
    EXPECT_NEAR(toggles.back(), 45 * 60, 3) << "red: shown at once";
    EXPECT_TRUE(lamp->gameObject().activeSelf());
    EXPECT_EQ(lamp->color(), sem->colors[0].color);
}
