/*
 * Checks the two kinds of simulated hands, PointerActuator and KeyActuator, against a small cab
 * built on a canvas. A test asks the hands for a press or a lever value, then Frames runs the
 * runtime while the Worker hook lets them send their input in each frame's input step. Input asked
 * for between frames is therefore sent in the next frame at the earliest. The outcome is read from
 * the sliders, the click counts, the input state and the hands' count of misses.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "content/scenes/CabControls.h"
#include "content/scenes/CabKeys.h"
#include "content/scenes/UiBuild.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "sim/KeyActuator.h"
#include "sim/PointerActuator.h"

using namespace metro;
using eng::Input;
using eng::KeyCode;
using eng::Slider;
using Lever = Actuator::Lever;

namespace {

// Works the hands in each frame's input step, as the simulated player does.
struct Worker : eng::FrameHook {
    // Null outside Frames: the hook stays registered for the whole test but does nothing in a step
    // run without hands.
    Actuator* hands = nullptr;
    content::CabControls* cab = nullptr;
    void OnFrameInput() override {
        if (hands) hands->Work(cab);
    }
};

// A cab of our own: both levers, the cab's buttons and one button of a screen over it, on a
// canvas with the cab's keys, each button counting its clicks.
struct Hands : ::testing::Test {
    eng::Runtime runtime;
    content::CabControls* cab = nullptr;
    eng::Button* ok = nullptr;  // on a screen: no key of its own
    eng::RectTransform* canvas = nullptr;
    // An entry appears at a button's first click or lookup, so a loop over the map also meets a
    // button clicked by mistake.
    std::map<const eng::Button*, int> clicks;
    Worker worker;

    Hands() {
        eng::GameObject::Create("EventSystem").AddComponent<eng::EventSystem>();
        canvas = &eng::RectTransform::Create(content::CabControls::kObjectName);
        canvas->gameObject().AddComponent<eng::Canvas>();
        eng::Transform& t = canvas->transform();
        const eng::Color grey(0.5f, 0.5f, 0.5f, 1.0f);
        cab = &canvas->gameObject().AddComponent<content::CabControls>();
        cab->brake_lever = &content::ui::Lever("BrakeLever", t, {0, 0}, {60, 30}, {84, 330}, grey);
        cab->speed_lever = &content::ui::Lever("SpeedLever", t, {1, 0}, {-60, 30}, {84, 330}, grey);
        auto button = [&](const char* name, eng::Vector2 at) {
            eng::Button& b =
                content::ui::MakeButton(name, t, {0.5f, 0.5f}, at, {100, 60}, "", grey);
            b.onClick.AddListener([this, p = &b] { ++clicks[p]; });
            return &b;
        };
        cab->direction = button("Direction", {-300, -200});
        cab->doors = button("Doors", {-150, -200});
        cab->lights = button("Lights", {0, -200});
        cab->camera = button("Camera", {150, -200});
        cab->pause = button("Pause", {300, -200});
        ok = button("Ok", {0, 100});
        // Added once CabControls has its levers and buttons. The step below then runs one frame
        // with idle hands before the test begins.
        canvas->gameObject().AddComponent<content::CabKeys>();
        worker.cab = cab;
        runtime.AddFrameHook(&worker);
        runtime.Step();
    }
    // The worker is destroyed before the runtime, which is declared first, so it has to be
    // unhooked here or the runtime would be left with a dangling pointer.
    ~Hands() override { runtime.RemoveFrameHook(&worker); }

    // Frames with the hands at work.
    void Frames(Actuator& hands, int n) {
        worker.hands = &hands;
        runtime.Steps(n);
        // The tests keep their hands in local variables, so the pointer must not outlast this
        // call.
        worker.hands = nullptr;
    }
    Slider& LeverOf(Lever l) {
        return *(l == Lever::Speed ? cab->speed_lever : cab->brake_lever).get();
    }
};

}  // namespace

// Each case runs on both levers, with the slider pointing in each of the four directions. The ends
// 0 and 1 must be reached exactly, values between them only within kLeverTolerance.
TEST_F(Hands, PointerGrabsTheHandleAndDragsTheLeverToTheValue) {
    using D = Slider::Direction;
    const struct {
        D direction;
        float from, to;
    } cases[] = {
        {D::BottomToTop, 0.0f, 0.37f}, {D::BottomToTop, 0.8f, 0.0f}, {D::BottomToTop, 0.2f, 1.0f},
        {D::TopToBottom, 0.1f, 0.62f}, {D::TopToBottom, 0.6f, 1.0f}, {D::LeftToRight, 0.5f, 0.9f},
        {D::RightToLeft, 0.9f, 0.25f}, {D::RightToLeft, 0.3f, 0.0f},
    };
    for (Lever lever : {Lever::Speed, Lever::Brake}) {
        for (const auto& c : cases) {
            const std::string what = std::to_string(int(c.direction)) + ": " +
                                     std::to_string(c.from) + " to " + std::to_string(c.to);
            PointerActuator hands;
            Slider& s = LeverOf(lever);
            s.SetDirection(c.direction);
            s.handleRect()->SetSizeDelta({36, 36});  // a handle to grab either way
            s.SetValue(c.from);
            // Taken before the drag, because the handle moves with the value and the grab has to
            // land where it stood at the start.
            const eng::Rect handle = s.handleRect()->screenRect();
            hands.MoveLever(*cab, lever, c.to);
            Frames(hands, 2);  // the drag is sent in the first and arrives in the second
            const auto& events = Input::pointerEvents();
            // The whole drag arrives within one frame: down first, up last, and one event between
            // them.
            ASSERT_EQ(events.size(), 3u) << what;
            EXPECT_EQ(events[0].phase, eng::PointerPhase::Down);
            EXPECT_TRUE(handle.Contains(events[0].position)) << what << ": grabbed by the handle";
            EXPECT_EQ(events[2].phase, eng::PointerPhase::Up);
            if (c.to == 0.0f || c.to == 1.0f)
                EXPECT_EQ(s.value(), c.to) << what << ": home at the end";
            else
                EXPECT_NEAR(s.value(), c.to, GestureActuator::kLeverTolerance) << what;
            Frames(hands, 3);
            EXPECT_TRUE(Input::pointerEvents().empty()) << what << ": no drag once it is there";
            EXPECT_EQ(hands.misses(), 0) << what;
        }
    }
}

TEST_F(Hands, PointerTapsOnceWhileTheTapIsOnItsWayAndNeverThroughACover) {
    PointerActuator hands;
    // Asked again in the next frame, before the button could react: still one tap.
    EXPECT_TRUE(hands.Press(cab, cab->doors.get()));
    Frames(hands, 1);
    EXPECT_TRUE(hands.Press(cab, cab->doors.get()));
    Frames(hands, 2);
    EXPECT_EQ(clicks[cab->doors.get()], 1);
    EXPECT_TRUE(hands.Press(cab, cab->doors.get()));
    Frames(hands, 2);
    EXPECT_EQ(clicks[cab->doors.get()], 2) << "a later press is a new tap";

    // A button that can't be used is refused without counting as a miss: the four misses at the
    // end all come from the covered doors and lever.
    cab->lights->SetInteractable(false);
    EXPECT_FALSE(hands.Press(cab, cab->lights.get()));

    // A panel over the lower half of the screen takes every press there.
    eng::RectTransform& cover =
        content::ui::Stretch("Cover", canvas->transform(), {0, 0}, {1, 0.5f});
    cover.gameObject().AddComponent<eng::Image>();
    eng::LogCapture log;
    EXPECT_FALSE(hands.Press(cab, cab->doors.get()));
    EXPECT_FALSE(hands.Press(cab, cab->doors.get()));
    hands.MoveLever(*cab, Lever::Speed, 1.0f);
    // The lever is tried again in each of the two frames, which makes two misses, yet its warning
    // is logged once.
    Frames(hands, 2);
    EXPECT_EQ(clicks[cab->doors.get()], 2);
    EXPECT_EQ(cab->speed_lever->value(), 0.0f);
    EXPECT_EQ(hands.misses(), 4) << "two presses and two tries of the lever";
    EXPECT_EQ(log.Count(eng::LogLevel::Warning, "can't reach 'Doors'"), 1) << "said once";
    EXPECT_EQ(log.Count(eng::LogLevel::Warning, "'Cover' is on top"), 2) << "door and lever";
    EXPECT_TRUE(hands.Press(cab, ok)) << "the screen's button stands above the cover";
}

TEST_F(Hands, KeysHoldTheLeverKeyAsLongAsTheTravelNeeds) {
    // How far a held key moves the lever in one frame. The lever travels in such whole steps, so a
    // target between the ends can only be met to within half a step. That is why going from 0.5 to
    // 0.504 expects no key at all.
    const float step = canvas->gameObject().GetComponent<content::CabKeys>()->lever_rate *
                       float(eng::Time::state.step);
    const struct {
        Lever lever;
        float from, to;
        KeyCode key;  // held on the way
    } cases[] = {
        {Lever::Speed, 0.0f, 1.0f, KeyCode::W},  {Lever::Speed, 1.0f, 0.0f, KeyCode::S},
        {Lever::Speed, 0.0f, 0.3f, KeyCode::W},  {Lever::Brake, 0.75f, 0.4f, KeyCode::D},
        {Lever::Brake, 0.1f, 0.93f, KeyCode::E}, {Lever::Brake, 0.5f, 0.504f, KeyCode::None},
    };
    for (const auto& c : cases) {
        const std::string what = std::to_string(c.from) + " to " + std::to_string(c.to);
        KeyActuator hands;
        Slider& s = LeverOf(c.lever);
        s.SetValue(c.from);
        hands.MoveLever(*cab, c.lever, c.to);
        const float seconds = hands.LeverSeconds(*cab, c.from, c.to);
        const std::int64_t decided = eng::Time::frameCount() + 1;  // in the next input step
        // Starting one frame before the decision makes a lever that never moves count as 0 frames.
        // If the decision falls in frame 11 and the last movement in frame 15, the travel took 15
        // - 11 + 1 = 5 frames.
        std::int64_t there = decided - 1;  // the last frame that moved the lever
        int held = 0;
        float last = s.value();
        // One frame at a time, so that the held key and the value are sampled in every frame.
        for (int i = 0; i < 100; ++i) {
            Frames(hands, 1);
            held += c.key != KeyCode::None && Input::GetKey(c.key);
            if (s.value() != last) there = eng::Time::frameCount();
            last = s.value();
        }
        const std::int64_t frames = there - decided + 1;
        if (c.to == 0.0f || c.to == 1.0f)
            EXPECT_EQ(s.value(), c.to) << what << ": held to the end";
        else
            EXPECT_LE(std::fabs(s.value() - c.to), 0.5f * step + 1e-6f) << what;
        // It got there when the hands said it would, without a frame of holding too many.
        EXPECT_LE(std::fabs(float(frames) * float(eng::Time::state.step) - seconds),
                  1.5f * float(eng::Time::state.step))
            << what;
        // Frames held times the step must give the distance, within about one step. With a step of
        // 0.02, say, going from 0 to 0.3 takes 15 held frames.
        EXPECT_NEAR(float(held) * step, std::fabs(c.to - c.from), 1.01f * step) << what;
        EXPECT_FALSE(Input::anyKey()) << what << ": all keys let go";
    }
}

TEST_F(Hands, KeysPressTheCabButtonsByTheirKeysAndOthersByNavigation) {
    KeyActuator hands;
    for (eng::Button* b : {cab->direction.get(), cab->doors.get(), cab->lights.get(),
                           cab->camera.get(), cab->pause.get()}) {
        ASSERT_TRUE(hands.Press(cab, b)) << b->gameObject().name();
        Frames(hands, 1);
        EXPECT_TRUE(hands.Press(cab, b)) << "on its way";
        Frames(hands, 2);
        EXPECT_EQ(clicks[b], 1) << b->gameObject().name();
    }
    EXPECT_EQ(eng::EventSystem::current()->selected(), nullptr) << "the cab's keys select nothing";

    // The screen's button: Tab until the selection is on it, then Enter, once.
    ASSERT_TRUE(hands.Press(cab, ok));
    int tabs = 0;
    // The limit of 60 frames ends the loop if the walk never arrives. The hands are asked again
    // only while the click is still to come, since a later request would be a new press.
    for (int i = 0; i < 60 && clicks[ok] == 0; ++i) {
        Frames(hands, 1);
        tabs += Input::GetKeyDown(KeyCode::Tab);
        if (clicks[ok] == 0) {
            EXPECT_TRUE(hands.Press(cab, ok)) << "asked again: the same walk";
        }
    }
    EXPECT_EQ(clicks[ok], 1);
    EXPECT_GE(tabs, 1);
    EXPECT_LE(tabs, 9) << "the cab's widgets and the button, each once at most";
    EXPECT_EQ(eng::EventSystem::current()->selected(), ok);
    // The selection is still on ok, so a stray second Enter in these frames would show up as
    // another click.
    Frames(hands, 30);
    EXPECT_EQ(clicks[ok], 1);
    // The cab's buttons were each clicked once above, so an Enter that landed on one of them
    // during the walk would raise its count to 2.
    for (const auto& [button, n] : clicks) {
        EXPECT_EQ(n, 1) << button->gameObject().name() << ": Enter went to ok, once";
    }

    // Covered, it can't be selected.
    content::ui::Stretch("Cover", canvas->transform()).gameObject().AddComponent<eng::Image>();
    eng::LogCapture log;
    EXPECT_FALSE(hands.Press(cab, ok));
    EXPECT_FALSE(hands.Press(cab, ok));
    // Neither refused press may leave a walk behind that clicks later. Both count as misses, but
    // the warning is logged only once.
    Frames(hands, 10);
    EXPECT_EQ(clicks[ok], 1);
    EXPECT_EQ(hands.misses(), 2);
    EXPECT_EQ(log.Count(eng::LogLevel::Warning, "can't select 'Ok'"), 1);
}
