#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/services/ServicesContent.h"
#include "engine/ads/AdErrorCode.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "services/ZRAdsManager.h"
#include "tests/services/ServicesFixture.h"
#include "tests/support/Tap.h"

using namespace eng;
using metro::ZRAdsManager;

namespace {

struct AdsManagerFixture : servicestest::ServicesFixture {
    metro::content::AdsManagerOptions options;
    std::vector<std::string> completed;  // the manager's static events, in order

    AdsManagerFixture() {
        options.isDebugAds = false;
        options.isNeedBanner = false;
        options.isUsedMediationSDK = true;
        options.maxInterstitialId = "inter";
        options.maxRewardedId = "reward";
        options.maxBannerId = "banner";
        ZRAdsManager::InterstitialCompleted.AddListener(
            [this] { completed.push_back("interstitial"); });
        ZRAdsManager::IncentivizedComplited.AddListener(
            [this] { completed.push_back("rewarded"); });
        ZRAdsManager::IncentivizedIncomplited.AddListener(
            [this] { completed.push_back("closed"); });
    }
    // A manager in the current scene, started and (with the SDK on) initialised.
    ZRAdsManager& Manager() {
        AddEventSystem();
        ZRAdsManager& manager = metro::content::BuildAdsManager(options);
        runtime.Steps(2);  // Start initialises; the SDK answers on the next frame
        completed.clear();
        return manager;
    }
    int Loads(const char* format) const {
        return ads->CountCalls(std::string("load ") + format +
                               (format[0] == 'i' ? " inter" : " reward"));
    }
    // Frames until the game clock has run `seconds` further.
    void RunClock(double seconds) {
        const double until = Time::timeAsDouble() + seconds - 1e-6;
        while (Time::timeAsDouble() < until) runtime.Step();
    }
};

}  // namespace

TEST_F(AdsManagerFixture, FirstManagerStaysAcrossScenesAndACopyDestroysItself) {
    SceneManager::Register("AdsMenu", [this](Scene&) {
        AddEventSystem();
        metro::content::BuildAdsManager(options);
    });
    SceneManager::Register("AdsGame", [this](Scene&) {
        AddEventSystem();
        auto copy = options;
        copy.maxInterstitialId = "other";
        copy.isDebugAds = true;
        metro::content::BuildAdsManager(copy);
    });
    SceneManager::LoadSceneImmediate("AdsMenu");
    runtime.Steps(2);
    Ref<ZRAdsManager> first = ZRAdsManager::Instance();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->gameObject().scene(), &runtime.persistentScene());

    SceneManager::LoadScene("AdsGame");
    runtime.Steps(3);
    EXPECT_EQ(ZRAdsManager::Instance(), first);
    EXPECT_EQ(first->maxInterstitialId, "inter");
    EXPECT_FALSE(first->isDebugAds);
    // Only the first manager's object is left, and the SDK was started once.
    int managers = 0;
    for (Scene* scene : {&runtime.activeScene(), &runtime.persistentScene()})
        for (GameObject* root : scene->GetRootGameObjects())
            managers += root->name() == "ZRAdsManager";
    EXPECT_EQ(managers, 1);
    EXPECT_EQ(ads->calls(), (std::vector<std::string>{"initialize", "load interstitial inter",
                                                      "load rewarded reward"}));
}

TEST_F(AdsManagerFixture, DebugModeShowsTheFakeAdAndItsCloseButtonEndsIt) {
    options.isDebugAds = true;
    ZRAdsManager& manager = Manager();
    GameObject& canvas = *manager.adCanvasGO;
    EXPECT_FALSE(canvas.activeSelf());
    struct Case {
        void (ZRAdsManager::*show)();
        const char* message;
    } cases[] = {{&ZRAdsManager::ShowInterstitial, "Interstitial"},
                 {&ZRAdsManager::ShowRewarded, "Incentivized"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        completed.clear();
        (manager.*c.show)();
        EXPECT_TRUE(canvas.activeSelf());
        EXPECT_EQ(manager.fakeAdevertText->text(), c.message);
        runtime.Step();
        testsupport::TapOn(manager.fakeAdevertButton->gameObject());
        runtime.Step();
        EXPECT_FALSE(canvas.activeSelf());
        EXPECT_EQ(completed, std::vector<std::string>{"interstitial"});
    }
    EXPECT_EQ(ads->CountCalls("show interstitial inter") + ads->CountCalls("show rewarded reward"),
              0);
}

TEST_F(AdsManagerFixture, FailedLoadsRetryAfterABackOffOfRunningGameClock) {
    ads->FailLoads(AdFormat::Interstitial, 2, AdErrorCode::NoFill);
    Manager();  // the first load has failed on its way in
    auto retryDue = [&] { return runtime.routineCount() == 1; };
    runtime.Step();  // the failure arrives: a retry is due in 3 s
    ASSERT_TRUE(retryDue());
    EXPECT_EQ(Loads("interstitial"), 1);
    RunClock(2.9);
    EXPECT_EQ(Loads("interstitial"), 1);
    RunClock(0.2);
    EXPECT_EQ(Loads("interstitial"), 2);  // fails again: the next wait is twice as long

    // Paused (a result screen): the retry waits, however long, and runs 6 s after resuming.
    while (!retryDue()) runtime.Step();
    Time::SetTimeScale(0.0f);
    runtime.Steps(600);
    EXPECT_EQ(Loads("interstitial"), 2);
    Time::SetTimeScale(1.0f);
    RunClock(5.9);
    EXPECT_EQ(Loads("interstitial"), 2);
    RunClock(0.2);
    EXPECT_EQ(Loads("interstitial"), 3);  // and this one fills
    RunClock(10.0);
    EXPECT_EQ(Loads("interstitial"), 3);
    EXPECT_FALSE(retryDue());
    EXPECT_EQ(Loads("rewarded"), 1);
}

TEST_F(AdsManagerFixture, EveryEndOfAnAdLoadsTheNextOne) {
    ZRAdsManager& manager = Manager();
    EXPECT_TRUE(ZRAdsManager::IsAvailableInterstitial());
    EXPECT_TRUE(ZRAdsManager::IsAvailableRewarded());

    // Closing an interstitial tells the subscribers and loads again.
    manager.ShowInterstitial();
    ads->Close();
    runtime.Step();
    EXPECT_EQ(completed, std::vector<std::string>{"interstitial"});
    EXPECT_EQ(Loads("interstitial"), 2);

    // A failure to display loads again at once and tells nobody.
    completed.clear();
    runtime.Step();
    ads->FailNextShow(AdFormat::Interstitial, -1);
    manager.ShowInterstitial();
    runtime.Step();
    EXPECT_TRUE(completed.empty());
    EXPECT_EQ(Loads("interstitial"), 3);

    // A rewarded ad watched to the end: reward, then closing, each with a new load.
    manager.ShowRewarded();
    EXPECT_FALSE(ZRAdsManager::IsAvailableRewarded());
    runtime.Step();
    ads->EarnReward();
    ads->Close();
    runtime.Step();
    EXPECT_EQ(completed, (std::vector<std::string>{"rewarded", "closed"}));
    EXPECT_EQ(Loads("rewarded"), 2);  // the second request finds the new ad loaded already
    runtime.Step();
    EXPECT_TRUE(ZRAdsManager::IsAvailableRewarded());

    // Showing with nothing loaded still goes to the SDK; its failure to display joins the
    // retry already waiting instead of loading on top of it.
    ads->FailLoads(AdFormat::Rewarded, 1, AdErrorCode::NoFill);
    manager.ShowRewarded();
    ads->Close();
    runtime.Steps(2);
    EXPECT_EQ(Loads("rewarded"), 3);  // failed; a retry is due in 3 s
    manager.ShowRewarded();
    runtime.Step();
    EXPECT_EQ(ads->CountCalls("show rewarded reward"), 2);  // nothing ready reached the network
    EXPECT_EQ(Loads("rewarded"), 3);
    RunClock(3.1);
    EXPECT_EQ(Loads("rewarded"), 4);  // the one retry
    EXPECT_EQ(completed, (std::vector<std::string>{"rewarded", "closed", "closed"}));
}

// However often the ride asks with nothing to fill, each unit has one retry waiting and the
// waits grow: the loads per minute stay a handful, and the first fill ends the back-off.
TEST_F(AdsManagerFixture, UnfilledShowRequestsKeepOneRetryPerUnit) {
    ads->FailLoads(AdFormat::Interstitial, 1000, AdErrorCode::NoFill);
    ZRAdsManager& manager = Manager();
    for (int i = 0; i < 100; ++i) {
        manager.ShowInterstitial();
        runtime.Step();
        ASSERT_LE(runtime.routineCount(), 1u) << "show " << i;
    }
    RunClock(60.0);
    const int firstMinute = Loads("interstitial");
    EXPECT_LE(firstMinute, 6);
    EXPECT_EQ(runtime.routineCount(), 1u);
    RunClock(600.0);
    EXPECT_LE(Loads("interstitial") - firstMinute, 6);  // capped at one per two minutes
    EXPECT_GE(Loads("interstitial") - firstMinute, 4);  // but never given up

    struct Case {
        int failures;
        float delay;
    };
    for (const Case& c : {Case{1, 3.0f}, Case{2, 6.0f}, Case{3, 12.0f}, Case{6, 96.0f},
                          Case{7, 120.0f}, Case{1000, 120.0f}})
        EXPECT_EQ(ZRAdsManager::RetryDelay(c.failures), c.delay) << c.failures;
}

TEST_F(AdsManagerFixture, WithoutTheSdkNothingLoadsButShowsStillGoToIt) {
    options.isUsedMediationSDK = false;
    ZRAdsManager& manager = Manager();
    std::vector<int> failures;
    AdMediation::OnInterstitialAdFailedToDisplayEvent.AddListener(
        [&](const std::string&, int code) { failures.push_back(code); });
    manager.LoadInterstitialAdsTest();
    manager.LoadRewardAdsTest();
    manager.LoadBannerAdsTest();
    manager.ShowInterstitial();
    RunClock(5.0);
    EXPECT_TRUE(ads->calls().empty());
    EXPECT_EQ(failures, std::vector<int>{AdErrorCode::NotInitialized});
    EXPECT_TRUE(ZRAdsManager::IsAvailableInterstitial());
    EXPECT_FALSE(ZRAdsManager::IsAvailableRewarded());
}

TEST_F(AdsManagerFixture, BannerComesTwoSecondsLaterOnlyWhenWanted) {
    ZRAdsManager& manager = Manager();
    manager.ShowBanner();  // isNeedBanner is off
    RunClock(5.0);
    EXPECT_EQ(ads->banner("banner"), nullptr);

    manager.isNeedBanner = true;
    manager.ShowBanner();
    RunClock(1.9);
    EXPECT_EQ(ads->banner("banner"), nullptr);
    RunClock(0.2);
    const TestAdNetwork::Banner* banner = ads->banner("banner");
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->position, BannerPosition::BottomCenter);
    EXPECT_EQ(banner->background, Color::white());
    EXPECT_TRUE(banner->visible);

    manager.HideBanner();
    EXPECT_EQ(ads->banner("banner"), nullptr);
    // Hidden before it came: it does not come.
    manager.ShowBanner();
    RunClock(1.0);
    manager.HideBanner();
    RunClock(3.0);
    EXPECT_EQ(ads->banner("banner"), nullptr);
}

TEST_F(AdsManagerFixture, StartUpReportsAMissingEventSystemAndGoesOn) {
    options.isDebugAds = true;
    LogCapture log;
    ZRAdsManager& manager = metro::content::BuildAdsManager(options);
    EXPECT_EQ(log.Count(LogLevel::Error, "It seems that the scene doesn't have EventSystem."), 1);
    runtime.Steps(2);
    EXPECT_EQ(ads->CountCalls("initialize"), 1);
    manager.ShowInterstitial();
    EXPECT_TRUE(manager.adCanvasGO->activeSelf());
}

TEST_F(AdsManagerFixture, WithoutAManagerNothingIsAvailable) {
    EXPECT_FALSE(ZRAdsManager::Instance());
    EXPECT_FALSE(ZRAdsManager::IsAvailableInterstitial());
    EXPECT_FALSE(ZRAdsManager::IsAvailableRewarded());
}
