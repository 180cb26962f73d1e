/*
 * Runs the services of the menu together, as one start of the game would: the ads manager, the
 * cross-promotion banner and the social buttons, over real HTTP to a loopback server. StartMenu
 * installs the settings first and then builds the parts that use them, so a test changes the
 * options before calling it. RunSeconds then gives the downloads time, and the tests ask for an
 * interstitial through the ride's hook. They look at what came up: the house ads' overlay, the
 * fake ad or nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/services/ServicesContent.h"
#include "engine/ads/AdMediation.h"
#include "engine/ads/HouseAdNetwork.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ride/RideHooks.h"
#include "services/CrossPromoBanner.h"
#include "services/ZRAdsManager.h"
#include "tests/engine/PngWriter.h"
#include "tests/services/ServicesFixture.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/RealHttp.h"
#include "tests/support/Tap.h"

using namespace eng;
using Reply = testsupport::LoopbackHttpServer::Reply;

namespace {

// The menu's services as the game starts them: settings applied, house ads installed, the
// ads manager, the banner and the share buttons on the menu canvas.
struct MenuServicesFixture : servicestest::ServicesFixture {
    testsupport::LoopbackHttpServer server;
    testsupport::RealHttp http;
    metro::ServicesSettings settings;
    metro::content::AdsManagerOptions options;
    metro::CrossPromoBanner* banner = nullptr;
    double longestStepMs = 0;

    MenuServicesFixture() {
        const std::vector<std::uint8_t> px(4 * 4 * 4, 128);
        server.RouteBytes("/p.png", testpng::Encode(4, 4, 4, px), "image/png");
        // The running app stands first and must be skipped, so the tests can tell by the opened
        // address that the second entry was shown.
        server.Route("/promo/studio/android.txt",
                     Reply::Ok(server.Url("/p.png") + ";com.studio.metrocab\n" +
                               server.Url("/p.png") + ";com.studio.other\n"));
        options.isDebugAds = false;
        options.isUsedMediationSDK = true;
        settings.privacy = {{"com.studio", "https://studio.example/privacy"}};
    }
    // The hook is static and outlives the fixture; left set, it could call into services that are
    // gone.
    ~MenuServicesFixture() override { metro::RideHooks::show_interstitial = nullptr; }

    void StartMenu(std::string urlTemplate) {
        settings.bannerServerURL = std::move(urlTemplate);
        metro::content::InstallServices(settings);
        AddEventSystem();
        metro::content::BuildAdsManager(options);
        Canvas& canvas = GameObject::Create("MenuCanvas").AddComponent<Canvas>();
        banner = &metro::content::BuildCrossPromoBanner(canvas.transform(), settings);
        metro::content::BuildSocialButtons(canvas.transform(), settings);
    }
    // Measured in unscaled time, so a time scale of 0 would not keep the loop from ending.
    void RunSeconds(double seconds) {
        const double until = Time::unscaledTimeAsDouble() + seconds;
        longestStepMs = std::max(longestStepMs, testsupport::StepFramesUntil(runtime, [&] {
                                     return Time::unscaledTimeAsDouble() >= until;
                                 }));
    }
    // The cast is unchecked and holds only once StartMenu has installed the house ads as the
    // network.
    HouseAdNetwork& house() { return static_cast<HouseAdNetwork&>(AdMediation::network()); }
};

}  // namespace

TEST_F(MenuServicesFixture, WithThePromotionServerUpTheBannerAndTheHouseAdsShow) {
    StartMenu(server.Url("/promo/{0}/{1}.txt"));
    RunSeconds(1.0);
    ASSERT_TRUE(banner->CanvasBanner()->enabled());
    testsupport::TapOn(banner->uiBannerImg->gameObject());
    runtime.Step();
    EXPECT_EQ(opener->opened(), std::vector<std::string>{"market://details?id=com.studio.other"});

    // The ride's request at its start shows our own promotion full-screen.
    ASSERT_TRUE(metro::RideHooks::show_interstitial);
    metro::RideHooks::show_interstitial();
    // The overlay is there right after the call, with no frame in between.
    ASSERT_NE(house().overlay(), nullptr);
    EXPECT_LT(longestStepMs, 100.0);
}

TEST_F(MenuServicesFixture, WithThePromotionServerDownNothingShowsAndOneWarningIsLogged) {
    testsupport::ClosedLoopbackPort closed;
    // Opened before StartMenu, so warnings given while the services are being built count too.
    LogCapture log;
    StartMenu(closed.Url("/promo/{0}/{1}.txt"));
    RunSeconds(8.0);  // the banner's fetch and the house ads' first loads and retries
    EXPECT_FALSE(banner->CanvasBanner()->enabled());
    // One in total, although the banner and the house ads both depend on the promotion server and
    // the ads retry.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1)
        << (log.entries().empty() ? "" : log.entries()[0].text);
    EXPECT_EQ(log.Count(LogLevel::Warning, "/promo/studio/android.txt failed"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    metro::RideHooks::show_interstitial();
    runtime.Step();
    EXPECT_EQ(house().overlay(), nullptr);
    EXPECT_LT(longestStepMs, 100.0);
}

TEST_F(MenuServicesFixture, DebugAdsShowTheFakeAdForTheRide) {
    // Set before StartMenu, which passes the options on to the ads manager.
    options.isDebugAds = true;
    StartMenu("");
    runtime.Steps(2);
    metro::RideHooks::show_interstitial();
    auto ads = metro::ZRAdsManager::Instance();
    ASSERT_TRUE(ads);
    EXPECT_TRUE(ads->adCanvasGO->activeSelf());
    EXPECT_EQ(ads->fakeAdevertText->text(), "Interstitial");
    // The fake ad has its own canvas, so the house ads' overlay must stay away.
    EXPECT_EQ(house().overlay(), nullptr);
}
