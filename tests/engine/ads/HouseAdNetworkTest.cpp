/*
 * Runs HouseAdNetwork behind AdMediation against an HTTP server on loopback. A text list names the
 * creatives, a creative's picture is downloaded, and the ad appears as UI objects which the tests
 * find and tap. Install() picks the list address and puts in a new network; a load then takes an
 * unknown number of frames, so StepUntilHeard() steps until an event has been recorded in `heard`.
 * Store addresses go to a recording opener, where the tests read them back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ads/AdErrorCode.h"
#include "engine/ads/AdMediation.h"
#include "engine/ads/HouseAdNetwork.h"
#include "engine/backends/null/RecordingUrlOpener.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/Http.h"
#include "engine/platform/ParsedDownload.h"
#include "engine/platform/RemotePicture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/PngWriter.h"
#include "tests/support/AdEvents.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/RealHttp.h"
#include "tests/support/Tap.h"

using namespace eng;
using Reply = testsupport::LoopbackHttpServer::Reply;

namespace {

// The house network against a promotion server on loopback. Its list holds one creative a
// line: "<picture address> <store address>".
struct HouseAdsFixture : ::testing::Test {
    Runtime runtime;
    testsupport::LoopbackHttpServer server;
    testsupport::RealHttp http;
    // Both pointers are borrowed: Application owns the opener and AdMediation the network. Each
    // Install() replaces `house`, so widgets taken from the former network must not be used after
    // it.
    RecordingUrlOpener* opener = nullptr;
    HouseAdNetwork* house = nullptr;
    std::vector<std::string> heard;
    // The longest single frame, in milliseconds, over all waits of the test. Tests hold it under
    // 100 to show that downloading and parsing don't stall the frame loop.
    double longestStepMs = 0;

    static std::vector<HouseCreative> Parse(std::string_view text) {
        std::vector<HouseCreative> out;
        for (std::size_t at = 0; at < text.size();) {
            // A last line without a newline ends at the text's end. For "a b", find() gives npos,
            // `end` becomes 3 and `at` 4, which ends the loop.
            std::size_t end = std::min(text.find('\n', at), text.size());
            std::string_view line = text.substr(at, end - at);
            at = end + 1;
            std::size_t space = line.find(' ');
            if (space != std::string_view::npos)
                out.push_back(
                    {std::string(line.substr(0, space)), std::string(line.substr(space + 1))});
        }
        return out;
    }

    // The list as the network gets it: downloaded, then parsed off the frame thread.
    struct ParsedList : HouseList {
        ParsedDownload<std::vector<HouseCreative>> download;
        explicit ParsedList(std::shared_ptr<HttpRequest> request)
            : download(std::move(request), &Parse) {}
        bool Ready() override { return download.Ready(); }
        bool ok() const override { return download.ok(); }
        const std::vector<HouseCreative>& creatives() const override { return download.value(); }
    };

    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // server.
        ASSERT_NE(server.port(), 0);
        // A picture kept from an earlier test would spare the download that the tests wait for and
        // count.
        RemotePicture::Forget();
        // Three pixels of four bytes each. The width of 3 is what a test later looks for in the
        // sprite it finds on screen.
        const std::vector<std::uint8_t> px = {10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255};
        server.RouteBytes("/promo.png", testpng::Encode(3, 1, 4, px), "image/png");
        // The download succeeds and only decoding fails, which sets this case apart from a missing
        // picture.
        server.Route("/garbage.png", Reply::Ok("this is no picture", "image/png"));
        server.Route("/list.txt", Reply::Ok(server.Url("/promo.png") +
                                            " market://details?id=com.studio.other\n"));
        auto owned = std::make_unique<RecordingUrlOpener>();
        opener = owned.get();
        Application::SetUrlOpener(std::move(owned));
        GameObject::Create("EventSystem").AddComponent<EventSystem>();
        Install(server.Url("/list.txt"));

        // The listeners sit on AdMediation's events, not on the network, so they keep hearing
        // after a test calls Install() again. Interstitial and rewarded ads record the same words,
        // so a test works with one kind at a time.
        AdMediation::OnInterstitialLoadedEvent.AddListener(
            [this](const std::string&) { heard.push_back("loaded"); });
        AdMediation::OnInterstitialLoadFailedEvent.AddListener(
            [this](const std::string&, int code) {
                heard.push_back("failed " + std::to_string(code));
            });
        AdMediation::OnInterstitialHiddenEvent.AddListener(
            [this](const std::string&) { heard.push_back("hidden"); });
        AdMediation::OnRewardedAdLoadedEvent.AddListener(
            [this](const std::string&) { heard.push_back("loaded"); });
        AdMediation::OnRewardedAdReceivedRewardEvent.AddListener(
            [this](const std::string&, const AdReward& r) {
                heard.push_back("reward " + r.label + " " + std::to_string(r.amount));
            });
        AdMediation::OnRewardedAdHiddenEvent.AddListener(
            [this](const std::string&) { heard.push_back("hidden"); });
    }
    void TearDown() override {
        RemotePicture::Forget();
        // The listeners capture this fixture, so they must be gone before it is destroyed.
        testsupport::ClearAdEvents();
        AdMediation::SetNetwork(nullptr);
        Application::SetUrlOpener(nullptr);
    }
    // A fresh house network whose list is at `listUrl` (none when empty), initialised.
    void Install(const std::string& listUrl) {
        HouseAdNetwork::Settings s;
        // Without an address fetchList stays unset, and a load has no list to ask for. The lambda
        // copies the address because it is called after Install() has returned.
        if (!listUrl.empty())
            s.fetchList = [listUrl]() -> std::shared_ptr<HouseList> {
                return std::make_shared<ParsedList>(Http::Get(listUrl));
            };
        // The tests count this second in frames: the button is still hidden after 58 steps and
        // showing after 60.
        s.closeButtonDelay = 1.0f;
        s.reward = {"coins", 3};
        auto owned = std::make_unique<HouseAdNetwork>(std::move(s));
        house = owned.get();
        AdMediation::SetNetwork(std::move(owned));
        AdMediation::InitializeSdk();
        // One step lets anything queued by the switch arrive, and the clear drops it, so the next
        // line heard belongs to the test's own load.
        runtime.Step();
        heard.clear();
    }
    // `heard` must be empty on entry, or the wait ends at once on an old line.
    void StepUntilHeard() {
        longestStepMs = std::max(
            longestStepMs, testsupport::StepFramesUntil(runtime, [&] { return !heard.empty(); }));
    }
};

}  // namespace

TEST_F(HouseAdsFixture, PromotionShowsFullScreenOpensItsStoreAndClosesAfterTheDelay) {
    AdMediation::LoadInterstitial("i");
    StepUntilHeard();
    ASSERT_EQ(heard, std::vector<std::string>{"loaded"});

    Time::SetTimeScale(0.0f);  // the ride holds its clock while an ad shows
    AdMediation::ShowInterstitial("i");
    // The overlay exists as soon as the show call returns, with no frame in between.
    ASSERT_NE(house->overlay(), nullptr);
    Canvas* canvas = house->overlay()->GetComponent<Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_GE(canvas->sortingOrder(), 30000);
    // A width of 3 tells that this is the downloaded picture and not a placeholder.
    const Sprite* sprite = house->pictureButton()->GetComponent<Image>()->sprite().get();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->rect().width, 3.0f);
    EXPECT_FALSE(house->closeButton()->gameObject().activeSelf());

    testsupport::TapOn(house->pictureButton()->gameObject());
    runtime.Step();
    EXPECT_EQ(opener->opened(), std::vector<std::string>{"market://details?id=com.studio.other"});

    // The close button comes after a second of real time, although the game clock stands.
    runtime.Steps(57);
    // The step after the tap and these 57 make 58, just short of the second. The two that follow
    // make 60.
    EXPECT_FALSE(house->closeButton()->gameObject().activeSelf());
    runtime.Steps(2);
    ASSERT_TRUE(house->closeButton()->gameObject().activeSelf());
    heard.clear();
    testsupport::TapOn(house->closeButton()->gameObject());
    runtime.Step();  // the tap closes it; the event follows on the next frame
    EXPECT_EQ(house->overlay(), nullptr);
    runtime.Step();
    EXPECT_EQ(heard, std::vector<std::string>{"hidden"});
    // Still one: the tap on the close button did not open the store as well.
    EXPECT_EQ(opener->opened().size(), 1u);

    // The next load finds the list and the picture at hand.
    heard.clear();
    AdMediation::LoadInterstitial("i");
    // A single step is enough because nothing has to be fetched. The request counts below stay at
    // one for both list and picture.
    runtime.Step();
    EXPECT_EQ(heard, std::vector<std::string>{"loaded"});
    EXPECT_EQ(server.RequestCount("/list.txt"), 1);
    EXPECT_EQ(server.RequestCount("/promo.png"), 1);
    EXPECT_LT(longestStepMs, 100.0);
}

TEST_F(HouseAdsFixture, RewardedAdPaysWhenTheCloseButtonAppears) {
    AdMediation::LoadRewardedAd("r");
    StepUntilHeard();
    heard.clear();
    AdMediation::ShowRewardedAd("r");
    // One step more than the 60 after which the test above finds the button showing, which leaves
    // a frame for the queued reward event.
    runtime.Steps(61);
    EXPECT_EQ(heard, std::vector<std::string>{"reward coins 3"});
    testsupport::TapOn(house->closeButton()->gameObject());
    runtime.Steps(2);
    // The reward is there before the ad is closed, and closing does not pay it again.
    EXPECT_EQ(heard, (std::vector<std::string>{"reward coins 3", "hidden"}));
}

TEST_F(HouseAdsFixture, AnyFailureLoadsNothingAndSaysWhyOnce) {
    testsupport::ClosedLoopbackPort closed;
    server.Route("/bad-picture.txt",
                 Reply::Ok(server.Url("/garbage.png") + " market://details?id=x\n"));
    server.Route("/missing-picture.txt",
                 Reply::Ok(server.Url("/gone.png") + " market://details?id=x\n"));
    server.Route("/empty.txt", Reply::Ok(""));
    // The reply begins and then stalls, so the request can only end by timing out.
    server.Route("/slow.txt", Reply::Stalled("http://", 100));
    // `why` is a piece of the expected warning, null where none is due. Having no list or an empty
    // one is plain NoFill and stays quiet; a failed download or an unreadable picture is warned
    // about once.
    struct Case {
        std::string list;
        int code;
        int warnings;
        const char* why;
    } cases[] = {
        {"", AdErrorCode::NoFill, 0, nullptr},
        {server.Url("/empty.txt"), AdErrorCode::NoFill, 0, nullptr},
        {server.Url("/no-such-list.txt"), AdErrorCode::NetworkError, 1, "HTTP status 404"},
        {closed.Url("/list.txt"), AdErrorCode::NetworkError, 1, "failed"},
        {server.Url("/slow.txt"), AdErrorCode::NetworkError, 1, "timed out"},
        {server.Url("/missing-picture.txt"), AdErrorCode::NetworkError, 1, "/gone.png failed"},
        {server.Url("/bad-picture.txt"), AdErrorCode::InvalidCreative, 1, "Texture2D.LoadImage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        // A new network for each case, so that no list fetched for the previous one can answer
        // this load.
        Install(c.list);
        const int requests = int(server.requests().size());
        LogCapture log;
        AdMediation::LoadInterstitial("i");
        StepUntilHeard();
        EXPECT_EQ(heard, std::vector<std::string>{"failed " + std::to_string(c.code)});
        EXPECT_EQ(log.Count(LogLevel::Warning), c.warnings);
        if (c.why) {
            EXPECT_EQ(log.Count(LogLevel::Warning, c.why), 1);
        }
        // With no list address the load must fail without asking the server for anything.
        if (c.list.empty()) {
            EXPECT_EQ(int(server.requests().size()), requests);
        }
        AdMediation::ShowInterstitial("i");  // nothing loaded: nothing shows
        EXPECT_EQ(house->overlay(), nullptr);
    }
    EXPECT_LT(longestStepMs, 100.0);
}

TEST_F(HouseAdsFixture, BannerShowsAPromotionAtItsPositionOnceThePictureIsIn) {
    AdMediation::CreateBanner("b", BannerPosition::BottomCenter);
    AdMediation::SetBannerBackgroundColor("b", Color::white());
    GameObject* view = house->bannerView("b");
    ASSERT_NE(view, nullptr);
    // The view exists from creation on but stays inactive until the banner is shown and its
    // picture has arrived.
    EXPECT_FALSE(view->activeSelf());
    AdMediation::ShowBanner("b");
    // The fixture listens to no banner event, so the wait watches the view itself.
    testsupport::StepFramesUntil(runtime, [&] { return view->activeSelf(); });
    ASSERT_TRUE(view->activeSelf());
    Transform* found = view->transform().Find("Banner");
    ASSERT_NE(found, nullptr);
    RectTransform* strip = &RectTransform::Of(found->gameObject());
    const Rect r = strip->screenRect();
    // 640 is the middle of the 1280 wide headless screen. Screen y grows upwards, so a lower edge
    // at 0 means the strip rests on the bottom.
    EXPECT_NEAR(r.center().x, 640.0f, 0.5f);
    EXPECT_NEAR(r.y, 0.0f, 0.5f);
    EXPECT_EQ(strip->gameObject().GetComponent<Image>()->color(), Color::white());

    testsupport::TapOn(strip->gameObject());
    runtime.Step();
    EXPECT_EQ(opener->opened(), std::vector<std::string>{"market://details?id=com.studio.other"});

    AdMediation::DestroyBanner("b");
    EXPECT_EQ(house->bannerView("b"), nullptr);
}
