#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/scenes/CabControls.h"
#include "content/scenes/GameData.h"
#include "content/scenes/Scenes.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Input.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/ui/EventSystem.h"
#include "ride/MainController.h"
#include "rules/StaticData.h"
#include "sim/PointerActuator.h"
#include "sim/SimulatedPlayer.h"
#include "sim/Simulator.h"
#include "tests/rules/FreshRun.h"
#include "tests/sim/RideSim.h"
#include "track/DefaultDataDir.h"

using namespace metro;

namespace {

// The real ride scene (a free ride on line 1, past the introduction) with a player whose
// hands are the pointer or the keyboard, and nobody driving.
struct CabRide {
    eng::Runtime runtime;
    eng::LogCapture log;
    std::unique_ptr<SimulatedPlayer> player;
    MainController* mc = nullptr;
    content::CabControls* cab = nullptr;

    explicit CabRide(SimInput hands) {
        metro::testing::FreshRun({{"gold", 100}, {"first time", 0}});
        DataError error;
        if (!content::GameData::Loaded() && !content::GameData::Load(DefaultDataDir(), error))
            ADD_FAILURE() << error.ToString();
        content::RegisterScenes();
        StaticData::CurrentLevel = 0;
        StaticData::CurrentLine = 1;
        player = std::make_unique<SimulatedPlayer>(nullptr, Simulator::MakeHands(hands));
        eng::SceneManager::LoadSceneImmediate("Game");
        runtime.Steps(2);
        mc = MainController::Instance.get();
        cab = content::CabControls::Find();
    }
    ~CabRide() {
        player.reset();
        StaticData::Reset();
    }
    // Presses through the hands and gives the press time to arrive.
    bool Press(eng::Button* b) {
        const bool sent = player->hands().Press(cab, b);
        runtime.Steps(3);
        return sent;
    }
};

struct CabInput : ::testing::TestWithParam<SimInput>, CabRide {
    CabInput() : CabRide(GetParam()) {}
};

struct CabGamepad : ::testing::Test, CabRide {
    CabGamepad() : CabRide(SimInput::Keys) { eng::Input::SetGamepadConnected(true); }
    ~CabGamepad() override { eng::Input::SetGamepadConnected(false); }
    void PressSouth() {
        eng::Input::SetGamepadButton(eng::GamepadButton::South, true);
        runtime.Step();
        eng::Input::SetGamepadButton(eng::GamepadButton::South, false);
        runtime.Step();
    }
};

// The first button each screen offers the keyboard: what a player most likely wants there.
const struct {
    const char* screen;
    const char* first;
} kFirstButtons[] = {
    {"PauseScreen", "Resume"},     {"WinScreen", "NextLevel"},        {"LoseScreen", "Restart"},
    {"NewLineScreen", "Upgrades"}, {"AchievUnlocked", "CloseButton"}, {"Tutorial", "Tutorial"},
};

}  // namespace

// Every button of the cab does its work when pressed through the pointer or the keyboard
// alone, from where it is on the screen.
TEST_P(CabInput, EveryCabButtonWorks) {
    ASSERT_TRUE(mc && cab);
    ASSERT_FALSE(mc->pause) << "a free ride past the introduction runs at once";
    const struct {
        const char* what;
        eng::Button* button;
        std::function<int()> state;
    } cases[] = {
        {"lights", cab->lights.get(), [this] { return int(mc->lights_on); }},
        {"camera", cab->camera.get(), [this] { return mc->cam_pos_id; }},
        {"direction", cab->direction.get(), [this] { return int(mc->move_back); }},
        {"pause", cab->pause.get(),
         [this] { return int(mc->pause) + 2 * cab->pause_screen->activeSelf(); }},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.button) << c.what;
        const int before = c.state();
        EXPECT_TRUE(Press(c.button)) << c.what;
        EXPECT_NE(c.state(), before) << c.what << " did nothing";
    }
    ASSERT_TRUE(mc->pause);
    EXPECT_TRUE(Press(cab->resume.get()));
    EXPECT_FALSE(mc->pause) << "resumed from the pause screen";
    EXPECT_FALSE(cab->pause_screen->activeSelf());
    for (const auto& c : cases) {
        if (c.button == cab->pause.get()) continue;
        const int before = c.state();
        Press(c.button);
        EXPECT_NE(c.state(), before) << c.what << ": a second press";
    }
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 0)
        << (log.entries().empty() ? "" : log.entries().front().text);
}

// Each screen over the ride, shown as the game shows it: every button on it is within reach of
// the pointer at its centre and of the keyboard's navigation.
TEST_P(CabInput, EveryButtonOfEveryScreenIsWithinReach) {
    ASSERT_TRUE(mc && cab);
    eng::EventSystem* events = eng::EventSystem::current();
    ASSERT_TRUE(events);
    for (const char* name : {"PauseScreen", "WinScreen", "LoseScreen", "NewLineScreen",
                             "AchievUnlocked", "Tutorial"}) {
        eng::Transform* screen = cab->transform().Find(name);
        ASSERT_TRUE(screen) << name;
        screen->gameObject().SetActive(true);
        runtime.Step();
        std::vector<eng::Button*> buttons;
        screen->gameObject().GetComponentsInChildren(buttons);
        EXPECT_FALSE(buttons.empty()) << name;
        for (eng::Button* b : buttons) {
            const std::string what = std::string(name) + "/" + b->gameObject().name();
            if (GetParam() == SimInput::Pointer)
                EXPECT_TRUE(PointerActuator::Reaches(PointerActuator::Centre(*b), *b)) << what;
            else
                EXPECT_TRUE(events->IsNavigable(*b)) << what;
        }
        if (GetParam() == SimInput::Keys) {  // Enter with nothing selected picks its first button
            events->SetSelected(nullptr);
            eng::Input::InjectKey(eng::KeyCode::Enter, true);
            runtime.Step();
            eng::Input::InjectKey(eng::KeyCode::Enter, false);
            runtime.Step();
            const char* expected = "";
            for (const auto& f : kFirstButtons)
                if (std::string(f.screen) == name) expected = f.first;
            ASSERT_TRUE(events->selected()) << name;
            EXPECT_EQ(events->selected()->gameObject().name(), expected) << name;
            events->SetSelected(nullptr);
        }
        screen->gameObject().SetActive(false);
        runtime.Step();
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, CabInput, ::testing::Values(SimInput::Pointer, SimInput::Keys),
                         [](const ::testing::TestParamInfo<SimInput>& info) {
                             return std::string(InputName(info.param));
                         });

// The gamepad's South button opens the doors in the cab, but while the d-pad has a widget
// selected it presses only that widget.
TEST_F(CabGamepad, SouthPressesTheSelectionInsteadOfTheDoors) {
    ASSERT_TRUE(mc && cab && cab->doors && cab->lights);
    int doors = 0, lights = 0;
    cab->doors->onClick.AddListener([&doors] { ++doors; });
    cab->lights->onClick.AddListener([&lights] { ++lights; });
    PressSouth();
    EXPECT_EQ(doors, 1) << "nothing selected: the doors";
    EXPECT_EQ(lights, 0);
    eng::EventSystem::current()->SetSelected(cab->lights.get());
    PressSouth();
    EXPECT_EQ(doors, 1) << "a selection: not the doors as well";
    EXPECT_EQ(lights, 1);
}

// The screen stays on while a ride runs, and its own setting comes back as the player leaves.
TEST(RideScreen, StaysOnOnlyDuringTheRide) {
    eng::Application::SetSleepTimeout(45);
    {
        CabRide ride(SimInput::Widgets);
        ASSERT_TRUE(ride.mc);
        EXPECT_EQ(eng::Application::sleepTimeout(), eng::Application::NeverSleep);
        eng::SceneManager::LoadSceneImmediate("Menu");
        ride.runtime.Steps(2);
        EXPECT_EQ(eng::Application::sleepTimeout(), 45);
    }
    eng::Application::SetSleepTimeout(eng::Application::SystemSetting);
}
