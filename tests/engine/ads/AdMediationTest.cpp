/*
 * Drives the static AdMediation layer with a scripted TestAdNetwork and compares, frame by frame,
 * what its listeners hear with the lines expected. The fixture installs the network before each
 * test and turns each event it listens for into one text line in `heard`; a test then makes its
 * calls, steps a frame with Frame() and reads the lines that came. What reached the network is
 * checked apart from that, through its own record of calls. Loads and shows need the SDK
 * initialised first, which Initialize() does for the tests that aren't about that step.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ads/AdErrorCode.h"
#include "engine/ads/AdMediation.h"
#include "engine/ads/TestAdNetwork.h"
#include "engine/core/Log.h"
#include "engine/scene/Runtime.h"
#include "tests/support/AdEvents.h"

using namespace eng;

namespace {

// Records every event the mediation layer delivers, as "<event> <id> [<code>]" lines.
struct AdsFixture : ::testing::Test {
    Runtime runtime;
    // Borrowed: AdMediation holds the unique_ptr. A test that installs another network must point
    // this at the new one before using it again.
    TestAdNetwork* network = nullptr;
    std::vector<std::string> heard;
    std::vector<std::uint64_t> tokens;

    template <class E, class F>
    void Listen(E& event, F f) {
        tokens.push_back(event.AddListener(f));
    }

    void SetUp() override {
        auto owned = std::make_unique<TestAdNetwork>();
        // The raw pointer is taken before the move, because `owned` is null after it.
        network = owned.get();
        AdMediation::SetNetwork(std::move(owned));
        // Builds a listener for events that carry only the ad unit: id("i-loaded") hearing "inter"
        // records "i-loaded inter". It keeps the `name` pointer itself, which holds good because
        // string literals are passed.
        auto id = [this](const char* name) {
            return [this, name](const std::string& unit) {
                heard.push_back(std::string(name) + " " + unit);
            };
        };
        // The same for events with an error code, which goes last: "i-load-failed inter 204".
        auto coded = [this](const char* name) {
            return [this, name](const std::string& unit, int code) {
                heard.push_back(std::string(name) + " " + unit + " " + std::to_string(code));
            };
        };
        Listen(AdMediation::OnSdkInitializedEvent, [this](const SdkConfiguration& c) {
            heard.push_back("initialized " + c.networkName);
        });
        Listen(AdMediation::OnInterstitialLoadedEvent, id("i-loaded"));
        Listen(AdMediation::OnInterstitialLoadFailedEvent, coded("i-load-failed"));
        Listen(AdMediation::OnInterstitialAdFailedToDisplayEvent, coded("i-display-failed"));
        Listen(AdMediation::OnInterstitialHiddenEvent, id("i-hidden"));
        Listen(AdMediation::OnRewardedAdLoadedEvent, id("r-loaded"));
        Listen(AdMediation::OnRewardedAdLoadFailedEvent, coded("r-load-failed"));
        Listen(AdMediation::OnRewardedAdFailedToDisplayEvent, coded("r-display-failed"));
        Listen(AdMediation::OnRewardedAdDisplayedEvent, id("r-displayed"));
        Listen(AdMediation::OnRewardedAdHiddenEvent, id("r-hidden"));
        Listen(AdMediation::OnRewardedAdReceivedRewardEvent, [this](const std::string& unit,
                                                                    const AdReward& r) {
            heard.push_back("r-reward " + unit + " " + r.label + " " + std::to_string(r.amount));
        });
    }
    void TearDown() override {
        // The listeners capture this fixture while the events are static and outlive it, so they
        // have to go before the fixture does.
        testsupport::ClearAdEvents();
        AdMediation::SetNetwork(nullptr);
    }
    // The events delivered by the next frame.
    std::vector<std::string> Frame() {
        // Clearing first makes the result this step's events alone. It also drops whatever was
        // heard inside an earlier call, so a test that cares about that checks `heard` before
        // calling Frame().
        heard.clear();
        runtime.Step();
        return heard;
    }
    // The step delivers the queued "initialized" event and the clear drops it, so a test starts
    // with nothing pending.
    void Initialize() {
        AdMediation::InitializeSdk();
        runtime.Step();
        heard.clear();
    }
};

using Lines = std::vector<std::string>;
const std::string kI = "inter";
const std::string kR = "reward";

}  // namespace

TEST_F(AdsFixture, EventsArriveOnALaterFrameNeverInsideTheCall) {
    AdMediation::InitializeSdk();
    AdMediation::InitializeSdk();  // once is enough; the event comes once
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(Frame(), Lines{"initialized test"});
    // The second InitializeSdk() is not passed on to the network either.
    EXPECT_EQ(network->CountCalls("initialize"), 1);

    // A handler's own calls report on the frame after.
    std::uint64_t t = AdMediation::OnInterstitialLoadedEvent.AddListener(
        [](const std::string&) { AdMediation::ShowInterstitial(kI); });
    heard.clear();
    AdMediation::LoadInterstitial(kI);
    EXPECT_TRUE(heard.empty());
    // The recording listener and the one added above both run in this step, and the latter shows
    // the ad from inside the event.
    EXPECT_EQ(Frame(), Lines{"i-loaded inter"});
    AdMediation::OnInterstitialLoadedEvent.RemoveListener(t);
    EXPECT_TRUE(network->showing());
    EXPECT_EQ(Frame(), Lines{});  // an interstitial has no displayed event
    network->Close();
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(Frame(), Lines{"i-hidden inter"});
}

TEST_F(AdsFixture, UnitsLoadOnceShowOnlyWhenLoadedAndOneAtATime) {
    // Before initialisation nothing reaches the network.
    AdMediation::LoadInterstitial(kI);
    AdMediation::ShowRewardedAd(kR);
    // Refused calls are answered through the same queue as real ones, in the order the calls were
    // made.
    EXPECT_EQ(Frame(),
              (Lines{"i-load-failed inter " + std::to_string(AdErrorCode::NotInitialized),
                     "r-display-failed reward " + std::to_string(AdErrorCode::NotInitialized)}));
    EXPECT_TRUE(network->calls().empty());

    Initialize();
    // Only the next interstitial load fails. The load of the same unit further down succeeds.
    network->FailLoads(AdFormat::Interstitial, 1, AdErrorCode::NoFill);
    AdMediation::LoadInterstitial(kI);
    AdMediation::LoadInterstitial("");
    AdMediation::ShowInterstitial(kI);
    // The empty unit leaves two spaces in its line, one on each side of the missing name. NoFill
    // is spelled as 204 here, so its number is pinned too.
    EXPECT_EQ(Frame(),
              (Lines{"i-load-failed inter 204",
                     "i-load-failed  " + std::to_string(AdErrorCode::InvalidAdUnitId),
                     "i-display-failed inter " + std::to_string(AdErrorCode::AdNotReady)}));

    AdMediation::LoadRewardedAd(kR);
    AdMediation::LoadRewardedAd(kR);  // already loaded: answered again, not fetched again
    // The unit is ready before any frame has run: the state changes inside the call and only the
    // event waits.
    EXPECT_TRUE(AdMediation::IsRewardedAdReady(kR));
    EXPECT_FALSE(AdMediation::IsRewardedAdReady("other"));
    EXPECT_EQ(Frame(), (Lines{"r-loaded reward", "r-loaded reward"}));
    EXPECT_EQ(network->CountCalls("load rewarded reward"), 1);

    AdMediation::LoadInterstitial(kI);
    AdMediation::ShowRewardedAd(kR);
    AdMediation::ShowInterstitial(kI);  // the rewarded ad is on screen
    // Showing uses up the load, so the unit has to be loaded again before its next show.
    EXPECT_FALSE(AdMediation::IsRewardedAdReady(kR));
    EXPECT_EQ(Frame(),
              (Lines{"i-loaded inter", "r-displayed reward",
                     "i-display-failed inter " + std::to_string(AdErrorCode::AlreadyShowing)}));
    network->EarnReward({"coins", 5});
    network->Close();
    EXPECT_EQ(Frame(), (Lines{"r-reward reward coins 5", "r-hidden reward"}));

    // A failure to display frees the screen too.
    network->FailNextShow(AdFormat::Interstitial, 42);
    // No new load is needed: the interstitial refused with AlreadyShowing stayed loaded, so this
    // show reaches the network and fails with its 42, not with AdNotReady.
    AdMediation::ShowInterstitial(kI);
    AdMediation::LoadRewardedAd(kR);
    EXPECT_EQ(Frame(), (Lines{"i-display-failed inter 42", "r-loaded reward"}));
    // This show works only if the failed interstitial no longer counts as being on screen.
    AdMediation::ShowRewardedAd(kR);
    EXPECT_EQ(Frame(), Lines{"r-displayed reward"});
}

TEST_F(AdsFixture, BannersAreCreatedStyledShownAndDestroyed) {
    {
        LogCapture log;
        AdMediation::CreateBanner("b", BannerPosition::TopLeft);  // not initialised yet
        EXPECT_EQ(log.Count(LogLevel::Warning, "before the SDK was initialised"), 1);
    }
    Initialize();
    AdMediation::ShowBanner("b");  // never created: nothing
    AdMediation::CreateBanner("b", BannerPosition::TopLeft);
    AdMediation::CreateBanner("b", BannerPosition::BottomCenter);  // replaces the first
    AdMediation::SetBannerBackgroundColor("b", Color::white());
    AdMediation::ShowBanner("b");
    // The create before initialisation and the show of an unknown banner leave no line. The
    // replacement appears as a destroy between two creates.
    EXPECT_EQ(network->calls(),
              (Lines{"initialize", "banner create b TopLeft", "banner destroy b",
                     "banner create b BottomCenter", "banner background b", "banner show b"}));
    const TestAdNetwork::Banner* banner = network->banner("b");
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->position, BannerPosition::BottomCenter);
    EXPECT_EQ(banner->background, Color::white());
    EXPECT_TRUE(banner->visible);

    AdMediation::DestroyBanner("b");
    AdMediation::DestroyBanner("b");  // gone already: nothing
    // Colouring a destroyed banner must not bring it back, as the null check below confirms.
    AdMediation::SetBannerBackgroundColor("b", Color::red());
    EXPECT_EQ(network->banner("b"), nullptr);
    EXPECT_EQ(network->CountCalls("banner destroy b"), 2);  // the replacement and the destroy
}

TEST_F(AdsFixture, SdkKeyIsCheckedButNeverLogged) {
    const std::string good(86, 'a');
    // 40 + 12 + 34 = 86 characters, the one accepted length, mixing letters of both cases, digits,
    // '-' and '_'.
    const std::string mixed = std::string(40, 'Z') + "0123456789-_" + std::string(34, 'q');
    struct Case {
        std::string key;
        bool valid;
        const char* warning;  // null: no warning
    } cases[] = {
        {good, true, nullptr},
        {mixed, true, nullptr},
        {std::string(85, 'a'), false, "85 characters"},
        {std::string(87, 'a'), false, "87 characters"},
        {std::string(85, 'a') + "+", false, "not valid"},
        {std::string(85, 'a') + "\xc3", false, "not valid"},
        {"", false, nullptr},  // a build without an account
    };
    // The two "not valid" keys are 85 + 1 = 86 long, so their last character alone is the reason
    // for refusal.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        LogCapture log;
        EXPECT_EQ(AdMediation::IsValidSdkKey(c.key), c.valid);
        AdMediation::SetSdkKey(c.key);
        EXPECT_EQ(log.Count(LogLevel::Warning), c.warning ? 1 : 0);
        if (c.warning) {
            EXPECT_EQ(log.Count(LogLevel::Warning, c.warning), 1);
        }
        // Looks for the first eight characters, so a key logged only in part is caught as well.
        // Short keys are passed over, since an empty prefix would be found in any text.
        for (const LogEntry& e : log.entries()) {
            if (c.key.size() > 8) {
                EXPECT_EQ(e.text.find(c.key.substr(0, 8)), std::string::npos);
            }
        }
    }
    // The loop leaves its last case's key set, so a valid one has to replace it before
    // initialising.
    AdMediation::SetSdkKey(good);
    AdMediation::InitializeSdk();
    ASSERT_TRUE(network->configuration().has_value());
    EXPECT_TRUE(network->configuration()->sdkKeyValid);
}

TEST_F(AdsFixture, InstallingANetworkStartsOver) {
    Initialize();
    AdMediation::LoadRewardedAd(kR);
    EXPECT_TRUE(AdMediation::IsRewardedAdReady(kR));
    // The "loaded" event is still waiting at this point, so the switch below has something to
    // drop.
    EXPECT_EQ(AdMediation::queuedCount(), 1u);

    auto owned = std::make_unique<TestAdNetwork>();
    TestAdNetwork* fresh = owned.get();
    AdMediation::SetNetwork(std::move(owned));
    EXPECT_EQ(AdMediation::queuedCount(), 0u);
    EXPECT_FALSE(AdMediation::IsRewardedAdReady(kR));
    EXPECT_EQ(Frame(), Lines{});  // what the old network said is not heard
    // From here on the fixture's pointer follows the network that AdMediation now holds.
    network = fresh;
    AdMediation::LoadRewardedAd(kR);  // not initialised on the new network
    EXPECT_EQ(Frame(),
              Lines{"r-load-failed reward " + std::to_string(AdErrorCode::NotInitialized)});
}
