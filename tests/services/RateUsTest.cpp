// RATE US on the ride's win screen opens the game's own https page from the services
// settings, the same on the desktop and the web; without one the button is not offered.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/scenes/GameData.h"
#include "content/scenes/Scenes.h"
#include "content/services/ServicesContent.h"
#include "engine/ads/AdMediation.h"
#include "engine/backends/null/RecordingUrlOpener.h"
#include "engine/platform/Application.h"
#include "engine/platform/MemoryPrefsStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "ride/MainController.h"
#include "ride/RideHooks.h"
#include "rules/StaticData.h"
#include "tests/menu/MenuTestKit.h"
#include "tests/support/AdEvents.h"
#include "tests/support/Tap.h"

using namespace metro;

namespace {

// Loads the real ride scene with a URL opener that records addresses instead of opening them.
struct RateUs : ::testing::Test {
    eng::Runtime runtime;
    eng::RecordingUrlOpener* opener = nullptr;

    RateUs() {
        auto owned = std::make_unique<eng::RecordingUrlOpener>();
        // The raw pointer is taken before the move, which leaves the unique_ptr empty. Application
        // owns the opener from then on, and the pointer is good until the destructor replaces it.
        opener = owned.get();
        eng::Application::SetUrlOpener(std::move(owned));
        eng::PlayerPrefs::SetStore(std::make_unique<eng::MemoryPrefsStore>());
        eng::PlayerPrefs::SetInt("first time", 0);
    }
    ~RateUs() override {
        content::ForgetInstalledServices();
        eng::AdMediation::SetNetwork(nullptr);
        testsupport::ClearAdEvents();
        RideHooks::show_interstitial = nullptr;
        eng::Application::SetUrlOpener(nullptr);
        StaticData::Reset();
    }
    MainController& Ride() {
        content::RegisterScenes();
        DataError error;
        if (!content::GameData::Loaded()) {
            // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
            // returns a value.
            EXPECT_TRUE(content::GameData::Load("", error)) << error.ToString();
        }
        StaticData::Reset();
        StaticData::CurrentLine = 1;
        eng::SceneManager::LoadSceneImmediate("Game");
        return *eng::GameObject::Find("Ride")->GetComponent<MainController>();
    }
};

}  // namespace

TEST_F(RateUs, TheWinScreensButtonOpensTheConfiguredPage) {
    struct Case {
        const char* rateUsURL;  // null: the shipped data/services.json
        bool offered;
    } cases[] = {
        {"https://games.example/metro-cab", true},
        {"", false},
        {nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rateUsURL ? c.rateUsURL : "shipped");
        // Drops the settings of the row before. Without this the null row would see the empty
        // address just installed instead of reading the shipped file.
        content::ForgetInstalledServices();
        if (c.rateUsURL) {
            ServicesSettings settings;
            settings.rateUsURL = c.rateUsURL;
            content::InstallServices(settings);
        }
        MainController& ride = Ride();
        // The lookup must find the button even when it is switched off, as the row with the empty
        // address needs it to exist but be inactive.
        eng::GameObject* button = metro::testing::FindAny("RateUs");
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->activeSelf(), c.offered);
        if (!c.offered) continue;
        EXPECT_TRUE(ride.URL.starts_with("https://")) << ride.URL;
        if (c.rateUsURL) {
            EXPECT_EQ(ride.URL, c.rateUsURL);
        }
        // The opener keeps its record across the rows, so one more entry is expected and not
        // exactly one.
        const std::size_t before = opener->opened().size();
        // Calls the handler directly, so the address is tested without first finishing a ride.
        ride.RateUs();
        ASSERT_EQ(opener->opened().size(), before + 1);
        EXPECT_EQ(opener->opened().back(), ride.URL);
    }
}
