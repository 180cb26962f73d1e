#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/scenes/CabControls.h"
#include "content/scenes/GameData.h"
#include "content/scenes/Scenes.h"
#include "content/services/ServicesContent.h"
#include "engine/ads/AdMediation.h"
#include "engine/ads/TestAdNetwork.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "ride/MainController.h"
#include "ride/RideHooks.h"
#include "rules/StaticData.h"
#include "rules/game/AchievUnlocked.h"
#include "rules/game/Tutorial.h"
#include "services/ZRAdsManager.h"
#include "sim/PointerActuator.h"
#include "tests/rules/FreshRun.h"
#include "track/DefaultDataDir.h"

using namespace metro;
using eng::GamepadAxis;
using eng::GamepadButton;
using eng::Input;
using eng::KeyCode;

namespace {

// The real "Game" scene: a free ride on line 1 or a mission, over a fresh store, with the
// ads manager of the application (its fake full-screen ad, or the SDK's over the test
// network) when asked for.
struct HoldRide {
    enum class Ads { None, Fake, Sdk };

    eng::Runtime runtime;
    eng::LogCapture log;
    MainController* mc = nullptr;
    content::CabControls* cab = nullptr;
    eng::TestAdNetwork* network = nullptr;

    explicit HoldRide(Ads ads = Ads::None, int level = 0, bool first_time = false) {
        metro::testing::FreshRun({{"gold", 100}, {"first time", first_time ? 1 : 0}});
        DataError error;
        if (!content::GameData::Loaded() && !content::GameData::Load(DefaultDataDir(), error))
            ADD_FAILURE() << error.ToString();
        content::RegisterScenes();
        if (ads != Ads::None) {
            content::InstallServices(ServicesSettings{});
            if (ads == Ads::Sdk) {
                auto owned = std::make_unique<eng::TestAdNetwork>();
                network = owned.get();
                eng::AdMediation::SetNetwork(std::move(owned));
            }
            content::AdsManagerOptions options;
            options.isDebugAds = ads == Ads::Fake;
            options.isUsedMediationSDK = ads == Ads::Sdk;
            options.isNeedBanner = false;
            options.maxInterstitialId = "interstitial";
            content::BuildAdsManager(options);
        }
        StaticData::CurrentLevel = level;
        StaticData::CurrentLine = 1;
        eng::SceneManager::LoadSceneImmediate("Game");
        runtime.Steps(3);
        mc = MainController::Instance.get();
        cab = content::CabControls::Find();
        CloseAd();  // the one asked for at the start
        if (!first_time && level > 0) TapThroughBriefing();
        // A mission that starts at a station stops there at once; the first stop may earn
        // an achievement, whose popup the player closes.
        runtime.Steps(2);
        if (eng::GameObject* popup = Screen("AchievUnlocked"); popup && popup->activeSelf())
            Tap(*popup->transform().Find("CloseButton"));
        runtime.Step();
    }
    ~HoldRide() {
        RideHooks::show_interstitial = nullptr;
        RideHooks::full_screen_ad_showing = nullptr;
        ZRAdsManager::InterstitialCompleted.Clear();
        eng::AdMediation::SetNetwork(nullptr);
        Input::SetGamepadConnected(false);
        StaticData::Reset();
    }

    void TapThroughBriefing() {
        eng::GameObject* panel = Screen("Tutorial");
        for (int i = 0; i < 10 && panel && panel->activeSelf(); ++i)
            Tap(*panel->GetComponent<Tutorial>());
        runtime.Step();
    }
    // What the player sees: the network's ad, or the manager's own fake one.
    bool AdShowing() const {
        if (network) return network->showing();
        auto ads = ZRAdsManager::Instance();
        return ads && ads->adCanvasGO && ads->adCanvasGO->activeSelf();
    }
    // Closes the ad on screen as the player would: its close button, or the network's.
    void CloseAd() {
        if (network) {
            network->Close();
        } else if (auto ads = ZRAdsManager::Instance(); ads && ads->fakeAdevertButton) {
            if (AdShowing()) Tap(*ads->fakeAdevertButton);
        }
        runtime.Steps(2);
    }
    void Tap(const eng::Component& widget) {
        Input::InjectTap(Input::kMouse, PointerActuator::Centre(widget));
        runtime.Step();
    }
    void Key(KeyCode key, int frames = 1) {
        Input::InjectKey(key, true);
        runtime.Steps(frames);
        Input::InjectKey(key, false);
        runtime.Step();
    }
    void Pad(GamepadButton button) {
        Input::SetGamepadConnected(true);
        Input::SetGamepadButton(button, true);
        runtime.Step();
        Input::SetGamepadButton(button, false);
        runtime.Step();
    }
    void Trigger(GamepadAxis axis, float value) {
        Input::SetGamepadConnected(true);
        Input::SetGamepadAxis(axis, value);
        runtime.Steps(2);
    }
    eng::GameObject* Screen(const char* name) {
        eng::Transform* t = cab ? cab->transform().Find(name) : nullptr;
        return t ? &t->gameObject() : nullptr;
    }
    eng::Vector3 HeadPosition() const { return mc->player->transform().position(); }
};

// One way of working the cab, and what it changes when it works.
struct Route {
    const char* what;
    std::function<void(HoldRide&)> work;
    std::function<float(HoldRide&)> state;
};

const std::vector<Route>& Routes() {
    static const std::vector<Route> routes = {
        {"Space (doors)", [](HoldRide& r) { r.Key(KeyCode::Space); },
         [](HoldRide& r) { return float(r.mc->doors_button->IsOn()); }},
        {"R (direction)", [](HoldRide& r) { r.Key(KeyCode::R); },
         [](HoldRide& r) { return float(r.mc->move_back); }},
        {"L (lights)", [](HoldRide& r) { r.Key(KeyCode::L); },
         [](HoldRide& r) { return float(r.mc->lights_on); }},
        {"C (camera)", [](HoldRide& r) { r.Key(KeyCode::C); },
         [](HoldRide& r) { return float(r.mc->cam_pos_id); }},
        {"W (speed lever)", [](HoldRide& r) { r.Key(KeyCode::W, 20); },
         [](HoldRide& r) { return r.cab->speed_lever->value(); }},
        {"E (brake lever)", [](HoldRide& r) { r.Key(KeyCode::E, 20); },
         [](HoldRide& r) { return r.cab->brake_lever->value(); }},
        {"H (horn, held)",
         [](HoldRide& r) {
             Input::InjectKey(KeyCode::H, true);
             r.runtime.Steps(2);
         },
         [](HoldRide& r) { return float(r.cab->horn->held()); }},
        {"pad East (direction)", [](HoldRide& r) { r.Pad(GamepadButton::East); },
         [](HoldRide& r) { return float(r.mc->move_back); }},
        {"pad West (lights)", [](HoldRide& r) { r.Pad(GamepadButton::West); },
         [](HoldRide& r) { return float(r.mc->lights_on); }},
        {"pad right trigger (speed lever)",
         [](HoldRide& r) { r.Trigger(GamepadAxis::RightTrigger, 0.6f); },
         [](HoldRide& r) { return r.cab->speed_lever->value(); }},
        {"pointer on the direction switch", [](HoldRide& r) { r.Tap(*r.cab->direction); },
         [](HoldRide& r) { return float(r.mc->move_back); }},
    };
    return routes;
}

// A screen, panel or ad put over the running ride the way the game puts it there.
struct Cover {
    const char* what;
    HoldRide::Ads ads;
    std::function<void(HoldRide&)> open;
};

const Cover kCovers[] = {
    {"nothing", HoldRide::Ads::None, [](HoldRide&) {}},
    {"the pause screen", HoldRide::Ads::None, [](HoldRide& r) { r.Key(KeyCode::Escape); }},
    {"the loss screen", HoldRide::Ads::None, [](HoldRide& r) { r.mc->Lose(); }},
    {"the win screen", HoldRide::Ads::None, [](HoldRide& r) { r.mc->Win(); }},
    {"the new-line screen", HoldRide::Ads::None,
     [](HoldRide& r) {
         r.Screen("NewLineScreen")->SetActive(true);
         r.mc->Pause();
     }},
    {"the tutorial panel", HoldRide::Ads::None,
     [](HoldRide& r) {
         StaticData::first_time = true;
         r.mc->Pause();
         r.mc->tutor->Init();
     }},
    {"the achievement popup", HoldRide::Ads::None,
     [](HoldRide& r) {
         r.Screen("AchievUnlocked")->GetComponent<AchievUnlocked>()->Show(nullptr, 1, "", "");
     }},
    {"the fake full-screen ad", HoldRide::Ads::Fake,
     [](HoldRide&) { RideHooks::show_interstitial(); }},
    {"the SDK's full-screen ad", HoldRide::Ads::Sdk,
     [](HoldRide&) { RideHooks::show_interstitial(); }},
};

}  // namespace

// Every way of working the cab obeys the pointer's rule: what a pointer cannot reach behind a
// screen, a panel or an ad cannot be worked by the keys or the gamepad either. With nothing
// in front, each of them works.
TEST(RideHold, NoInputWorksTheCabBehindAScreenThatCoversIt) {
    for (const Cover& cover : kCovers) {
        for (const Route& route : Routes()) {
            const std::string what = route.what + std::string(" behind ") + cover.what;
            HoldRide ride(cover.ads, 1);
            ASSERT_TRUE(ride.mc && ride.cab) << what;
            ASSERT_FALSE(ride.mc->pause) << what << ": the briefing was tapped through";
            cover.open(ride);
            ride.runtime.Step();
            const bool covered = std::string(cover.what) != "nothing";
            if (covered) {
                ASSERT_TRUE(ride.mc->pause) << cover.what << " holds the ride";
            }
            const float before = route.state(ride);
            route.work(ride);
            if (covered)
                EXPECT_EQ(route.state(ride), before) << what;
            else
                EXPECT_NE(route.state(ride), before) << what << " does nothing";
            Input::InjectKey(KeyCode::H, false);
        }
    }
}

// A full-screen ad holds the ride where it stands (the clock, the train, the levers) and gives
// it back when it is closed; over a ride that was already held it gives back nothing.
TEST(RideHold, AFullScreenAdHoldsTheRideUntilItIsClosed) {
    for (HoldRide::Ads kind : {HoldRide::Ads::Fake, HoldRide::Ads::Sdk}) {
        const char* what = kind == HoldRide::Ads::Fake ? "fake ad" : "SDK ad";
        HoldRide ride(kind);
        ASSERT_TRUE(ride.mc) << what;
        ride.Key(KeyCode::W, 60);  // under way
        ride.runtime.Steps(60);
        ASSERT_GT(ride.mc->move_speed, 1.0f) << what;
        RideHooks::show_interstitial();
        ride.runtime.Step();
        ASSERT_TRUE(ride.AdShowing()) << what;
        EXPECT_TRUE(ride.mc->pause) << what;
        EXPECT_EQ(eng::Time::timeScale(), 0.0f) << what;
        ride.runtime.Step();
        EXPECT_TRUE(ride.mc->snd_controller->held()) << what << ": the ride's sounds pause";
        const eng::Vector3 at = ride.HeadPosition();
        const float lever = ride.cab->speed_lever->value();
        ride.Key(KeyCode::S, 30);
        ride.runtime.Steps(60);
        EXPECT_EQ(ride.HeadPosition(), at) << what << ": the train stands";
        EXPECT_EQ(ride.cab->speed_lever->value(), lever) << what << ": the levers are inert";

        ride.CloseAd();
        EXPECT_FALSE(ride.AdShowing()) << what;
        EXPECT_FALSE(ride.mc->pause) << what << ": given back";
        EXPECT_EQ(eng::Time::timeScale(), 1.0f) << what;
        ride.runtime.Steps(10);
        EXPECT_FALSE(ride.mc->snd_controller->held()) << what << ": and play on";
        EXPECT_NE(ride.HeadPosition(), at) << what << ": the train runs on";

        // The ad after a loss stays over the loss screen; closing it leaves the ride over.
        ride.mc->Lose();
        ride.runtime.Step();
        EXPECT_TRUE(ride.AdShowing()) << what;
        ride.CloseAd();
        EXPECT_TRUE(ride.mc->pause) << what << ": still over";
        EXPECT_EQ(eng::Time::timeScale(), 0.0f) << what;
    }
}

// The free ride's ad as the doors close at a station holds the ride the same way.
TEST(RideHold, TheFreeRidesStationAdHoldsTheRide) {
    HoldRide ride(HoldRide::Ads::Fake);
    ASSERT_TRUE(ride.mc && !ride.mc->pause);
    ASSERT_TRUE(ride.mc->events->mission.freeride);
    ride.mc->DoorsClosingCompleted();  // the doors have closed at a station
    ride.runtime.Step();
    ASSERT_TRUE(ride.AdShowing()) << "the station's ad";
    EXPECT_TRUE(ride.mc->pause);
    EXPECT_EQ(eng::Time::timeScale(), 0.0f);
    ride.CloseAd();
    EXPECT_FALSE(ride.mc->pause);
    EXPECT_EQ(eng::Time::timeScale(), 1.0f);
}

// The ad shown as a first ride starts covers the introduction; closing it leaves the ride to
// the tutorial, which still holds it.
TEST(RideHold, AnAdOverTheTutorialLeavesTheRideToTheTutorial) {
    HoldRide ride(HoldRide::Ads::Fake, 1, true);
    ASSERT_TRUE(ride.mc);
    eng::GameObject* panel = ride.Screen("Tutorial");
    ASSERT_TRUE(panel && panel->activeSelf());
    RideHooks::show_interstitial();
    ride.runtime.Step();
    ride.CloseAd();
    EXPECT_TRUE(ride.mc->pause) << "the tutorial still talks";
    EXPECT_TRUE(panel->activeSelf());
}

// During the introduction the player can pause, resume to the tutorial, and leave to the menu.
TEST(RideHold, AFirstTimePlayerCanPauseAndLeaveDuringTheIntroduction) {
    for (bool keys : {false, true}) {
        const char* what = keys ? "Escape" : "the pause button";
        HoldRide ride(HoldRide::Ads::None, 1, true);
        ASSERT_TRUE(ride.mc && ride.cab) << what;
        eng::GameObject* panel = ride.Screen("Tutorial");
        ASSERT_TRUE(panel && panel->activeSelf()) << what << ": the introduction shows";
        ASSERT_TRUE(ride.mc->pause);
        auto pause = [&] {
            if (keys)
                ride.Key(KeyCode::Escape);
            else
                ride.Tap(*ride.cab->pause);
            ride.runtime.Step();
        };
        pause();
        ASSERT_TRUE(ride.cab->pause_screen->activeSelf()) << what;
        EXPECT_TRUE(ride.mc->pause) << what;

        // The tutorial's panel lies under the pause screen: a tap on it does nothing.
        ride.Tap(*panel->GetComponent<Tutorial>());
        EXPECT_EQ(panel->GetComponent<Tutorial>()->part, 0) << what;

        if (keys)
            ride.Key(KeyCode::Escape);
        else
            ride.Tap(*ride.cab->resume);
        ride.runtime.Step();
        EXPECT_FALSE(ride.cab->pause_screen->activeSelf()) << what;
        EXPECT_TRUE(ride.mc->pause) << what << ": back to the tutorial, still held";
        EXPECT_EQ(eng::Time::timeScale(), 0.0f) << what;
        EXPECT_TRUE(panel->activeSelf()) << what;

        pause();
        eng::Transform* menu = ride.cab->pause_screen->transform().Find("Menu");
        ASSERT_TRUE(menu) << what;
        ride.Tap(*menu);
        ride.runtime.Steps(2);
        EXPECT_EQ(eng::SceneManager::GetActiveScene().name(), "Menu") << what;
        EXPECT_EQ(eng::Time::timeScale(), 1.0f) << what;
        EXPECT_EQ(StaticData::first_time, true) << what << ": the introduction comes again";
    }
}
