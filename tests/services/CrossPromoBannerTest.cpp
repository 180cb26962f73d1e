/*
 * Tests the cross-promotion banner from its list file up to the tap that opens a store page. The
 * list functions are called directly, without a scene. The banner itself then runs twice over:
 * against a scripted HTTP backend, where frames can be counted exactly, and against a loopback
 * server, where real downloads succeed or fail. In both, the address template is filled from the
 * app's identifier, the list is fetched and parsed, the running app's entry is removed, and the
 * picture of an entry left is fetched before the canvas is enabled. The HTTP backend, the picture
 * decoder, the app identifier and the shown-once flag are static state that the tests set for
 * themselves.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "content/services/ServicesContent.h"
#include "engine/backends/null/FakeHttpBackend.h"
#include "engine/backends/stb/StbImageDecoder.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/BackgroundWork.h"
#include "engine/platform/Http.h"
#include "engine/platform/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "services/CrossPromoBanner.h"
#include "services/CrossPromoData.h"
#include "tests/engine/PngWriter.h"
#include "tests/services/ServicesFixture.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/RealHttp.h"
#include "tests/support/Tap.h"

using namespace eng;
using metro::CrossPromoBanner;
using Game = CrossPromoBanner::CrossGame;
using Reply = testsupport::LoopbackHttpServer::Reply;

// ---- the list ------------------------------------------------------------------------------

TEST(CrossPromoList, LinesAndFieldsAreReadVerbatim) {
    // A comma and a semicolon separate fields alike, and a line may end in LF, CR or both. The
    // third field is optional and reads as empty when missing; fields after it are dropped. Spaces
    // are kept as they are, so " a " stays a name with two spaces around it.
    struct Case {
        const char* text;
        std::vector<Game> entries;
    } cases[] = {
        {"a.png;com.x.a", {{"a.png", "com.x.a", ""}}},
        {"a.png,com.x.a;123", {{"a.png", "com.x.a", "123"}}},
        {"a.png;com.x.a,123;more;fields", {{"a.png", "com.x.a", "123"}}},
        {"a;b\nc;d\n", {{"a", "b", ""}, {"c", "d", ""}}},
        {"a;b\r\nc;d\r\n", {{"a", "b", ""}, {"c", "d", ""}}},
        {"a;b\rc;d", {{"a", "b", ""}, {"c", "d", ""}}},
        {"\n\na;b\r\n\r\n\nc;d", {{"a", "b", ""}, {"c", "d", ""}}},
        {" a ; b ", {{" a ", " b ", ""}}},
        // Without a picture and a package name a line is skipped, not the whole list.
        {"only-one-field\na;b", {{"a", "b", ""}}},
        {"a;\n;b\n;;\na;b", {{"a", "b", ""}}},
        {"", {}},
        {"\x89PNG\r\n\x1a\n\x00\x00garbage", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CrossPromoBanner::ParseList(c.text), c.entries);
    }
    // The store address is made from the package name alone; neither the picture nor the third
    // field goes into it.
    EXPECT_EQ(Game("p", "com.studio.other", "").GetUrl(), "market://details?id=com.studio.other");
}

TEST(CrossPromoList, TheRunningAppIsRemovedByItsLowerCaseIdentifier) {
    // Entries 1 and 3 have the same package name and differ in the picture, so the pictures left
    // over tell which of the two was removed.
    const std::vector<Game> list = {{"1", "com.studio.metrocab", ""},
                                    {"2", "Com.Studio.MetroCab", ""},
                                    {"3", "com.studio.metrocab", ""}};
    struct Case {
        const char* identifier;
        std::vector<std::string> left;  // pictures of the entries left
    } cases[] = {
        {"com.studio.metrocab", {"2", "3"}},  // only the first match goes
        {"COM.Studio.Metrocab",
         {"2", "3"}},  // the identifier is lowered; capitals in the list never match
        {"com.studio.other", {"1", "2", "3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identifier);
        // RemoveApp edits the vector in place, so each case starts from a fresh copy.
        std::vector<Game> entries = list;
        CrossPromoBanner::RemoveApp(entries, c.identifier);
        std::vector<std::string> left;
        for (const Game& g : entries) left.push_back(g.img);
        EXPECT_EQ(left, c.left);
    }
}

TEST(CrossPromoList, AddressIsBuiltFromTheCompanyPartOfTheIdentifier) {
    // The company is the second part between dots: "a.b.c.d" gives "b". An identifier without a
    // second part, or with an empty one as in "com..metrocab", gives an empty name, for which the
    // banner requests nothing.
    const std::pair<const char*, const char*> companies[] = {
        {"com.studio.metrocab", "studio"},
        {"com.studio", "studio"},
        {"a.b.c.d", "b"},
        {"metrocab", ""},
        {"com..metrocab", ""},
        {"", ""},
    };
    for (const auto& [identifier, company] : companies)
        EXPECT_EQ(CrossPromoBanner::CompanyNameOf(identifier), company) << identifier;
    // {0} occurs twice to show that each occurrence is replaced, not just the first.
    EXPECT_EQ(CrossPromoBanner::ListAddress("http://h/{0}/{1}.txt?c={0}", "studio", "android"),
              "http://h/studio/android.txt?c=studio");
}

// ---- the banner in its scenes ------------------------------------------------------------

namespace {

std::vector<std::uint8_t> Picture() {
    // Three opaque RGBA pixels in a row. The 3 x 1 shape matters: the tests below check the
    // sprite's size, its pivot and the ratio of the picture on screen against it.
    const std::vector<std::uint8_t> px = {200, 0, 0, 255, 0, 200, 0, 255, 0, 0, 200, 255};
    return testpng::Encode(3, 1, 4, px);
}

struct BannerFixture : servicestest::ServicesFixture {
    metro::ServicesSettings settings;
    Canvas& menuCanvas = GameObject::Create("MenuCanvas").AddComponent<Canvas>();

    BannerFixture() { AddEventSystem(); }

    CrossPromoBanner& Banner(bool showOnStart = true, bool onceShow = false) {
        return metro::content::BuildCrossPromoBanner(menuCanvas.transform(), settings, showOnStart,
                                                     onceShow);
    }
    // The banner's object exists from the moment it is built; being shown means that its canvas is
    // enabled.
    static bool Shown(const CrossPromoBanner& banner) { return banner.CanvasBanner()->enabled(); }
    // Looks the banner up in the active scene, for scenes whose registered function builds it and
    // does not hand it back. Returns null if no root holds one.
    CrossPromoBanner* SceneBanner() {
        for (GameObject* root : runtime.activeScene().GetRootGameObjects())
            if (auto* b = root->GetComponentInChildren<CrossPromoBanner>(true)) return b;
        return nullptr;
    }
};

// Frame-exact downloads from a script.
struct ScriptedBannerFixture : BannerFixture {
    // Not owned: the backend belongs to Http once it is set, and this pointer stays usable for as
    // long as Http keeps it.
    FakeHttpBackend* http = nullptr;
    ScriptedBannerFixture() {
        auto owned = std::make_unique<FakeHttpBackend>();
        // The pointer is taken before the move, which leaves owned empty.
        http = owned.get();
        Http::SetBackend(std::move(owned));
        Texture2D::SetDecoder(std::make_unique<StbImageDecoder>());
        settings.bannerServerURL = "https://promo/{0}/{1}.txt";
        const std::vector<std::uint8_t> png = Picture();
        http->Respond("https://promo/studio/android.txt", "https://promo/p.png;com.studio.other\n");
        http->Respond("https://promo/p.png", std::string(png.begin(), png.end()));
    }
    // The decoder is static and would otherwise outlive the fixture and reach later tests.
    ~ScriptedBannerFixture() override { Texture2D::SetDecoder(nullptr); }
    // Frames as if the background work took no time: each frame starts once the worker has
    // finished what it was given, so the frame counts stay exact.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            // The wait comes before the step, so work started in the last frame may still be
            // pending when Frames returns.
            while (eng::BackgroundWork::pendingCount() > 0)
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            runtime.Step();
        }
    }
};

}  // namespace

TEST_F(ScriptedBannerFixture, OnceOnlyBannerShowsInTheFirstSceneOnly) {
    // The function runs again on each load of the scene, so the second load builds a second banner
    // with the same settings. It uses the fixture's settings through this, and the scene must not
    // be loaded after the fixture is gone.
    SceneManager::Register("PromoOnce", [this](Scene&) {
        AddEventSystem();
        Canvas& canvas = GameObject::Create("MenuCanvas").AddComponent<Canvas>();
        metro::content::BuildCrossPromoBanner(canvas.transform(), settings, true, true);
    });
    SceneManager::LoadSceneImmediate("PromoOnce");
    Frames(20);
    CrossPromoBanner* first = SceneBanner();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(Shown(*first));
    EXPECT_TRUE(metro::CrossPromoData::isCrossShowed);
    // The id is copied because the first banner goes away with its scene; after the second load
    // the pointer must not be used.
    const ObjectId firstId = first->id();

    SceneManager::LoadScene("PromoOnce");
    Frames(20);
    CrossPromoBanner* second = SceneBanner();
    ASSERT_NE(second, nullptr);
    // A different id proves that the second scene was really loaded and that the checks below look
    // at its own banner.
    ASSERT_NE(second->id(), firstId);
    EXPECT_FALSE(Shown(*second));
    // A delay of -1 marks a banner that does not show by itself at the start, here because the
    // flag was already set.
    EXPECT_EQ(second->delay, -1.0f);
    EXPECT_EQ(http->requested().size(), 2u);  // one list and one picture, for the first scene
}

TEST_F(ScriptedBannerFixture, RepeatingBannerShowsInEverySceneWhateverTheFlag) {
    // Set before the banners are built, as if an earlier scene had already shown one.
    metro::CrossPromoData::isCrossShowed = true;
    CrossPromoBanner& claimed = Banner(false, true);  // a once-only banner not shown at start
    CrossPromoBanner& every = Banner(true, false);
    Frames(20);
    EXPECT_EQ(claimed.delay, -1.0f);
    EXPECT_FALSE(Shown(claimed));
    EXPECT_TRUE(Shown(every));

    // A later Show() of the unshown one waits the default 0.15 s (9 frames), then fetches.
    const std::size_t before = http->requested().size();
    claimed.Show();
    // Eight frames of 1/60 s make 0.133 s, just short of the 0.15 s, so no request may have gone
    // out yet.
    Frames(8);
    EXPECT_EQ(http->requested().size(), before);
    // Fourteen frames in all: the 9 of the wait and 5 more for the list and the picture to arrive.
    Frames(6);
    EXPECT_TRUE(Shown(claimed));
}

TEST_F(ScriptedBannerFixture, TheOnlyEntryBeingThisAppShowsNothing) {
    // Replaces the list set by the fixture. Its one entry is this app, and the capitals in the
    // identifier below must not keep it from matching.
    http->Respond("https://promo/studio/android.txt",
                  "https://promo/p.png,com.studio.metrocab,42\r\n");
    Application::SetIdentifier("com.studio.MetroCab");
    CrossPromoBanner& banner = Banner();
    Frames(30);
    EXPECT_FALSE(Shown(banner));
    EXPECT_TRUE(banner.tempBase.empty());
    // With no entry left the picture is not asked for either.
    EXPECT_EQ(http->requested(), std::vector<std::string>{"https://promo/studio/android.txt"});
}

// ---- against a promotion server on loopback ----------------------------------------------

namespace {

struct LiveBannerFixture : BannerFixture {
    // Members are destroyed in reverse order, so realHttp goes before the server it talks to.
    testsupport::LoopbackHttpServer server;
    testsupport::RealHttp realHttp;
    double longestStepMs = 0;

    LiveBannerFixture() {
        server.RouteBytes("/p.png", Picture(), "image/png");
        // Begins like a PNG but cannot be decoded. It is 19 bytes long, the size that the
        // decoder's warning is expected to name below.
        server.Route("/garbage.png", Reply::Ok("\x89PNG but not really", "image/png"));
        // The first entry is the running app and has to be removed, which leaves the second one to
        // be shown.
        server.Route("/promo/studio/android.txt",
                     Reply::Ok(server.Url("/p.png") + ";com.studio.metrocab\r\n" +
                               server.Url("/p.png") + ",com.studio.other;1234567\r\n"));
        settings.bannerServerURL = server.Url("/promo/{0}/{1}.txt");
    }
    // Runs frames until the banner's routine has ended.
    void Finish() {
        // This first frame lets the banner start its routine. Without it the routine count could
        // still be 0 and the wait would end before anything was fetched.
        runtime.Step();
        longestStepMs = std::max(longestStepMs, testsupport::StepFramesUntil(runtime, [&] {
                                     return runtime.routineCount() == 0;
                                 }));
    }
};

}  // namespace

TEST_F(LiveBannerFixture, PromotedAppShowsAndATapOpensItsStorePage) {
    CrossPromoBanner& banner = Banner();
    EXPECT_FALSE(Shown(banner));
    Finish();
    ASSERT_TRUE(Shown(banner));
    EXPECT_EQ(banner.bannerAppURL, "market://details?id=com.studio.other");
    // Exact and in order: the list first, then one picture, although both entries name the same
    // address.
    EXPECT_EQ(server.requests(), (std::vector<std::string>{"/promo/studio/android.txt", "/p.png"}));
    const Sprite* sprite = banner.uiBannerImg->sprite().get();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->rect(), Rect(0, 0, 3, 1));
    EXPECT_FLOAT_EQ(sprite->pivot().x, 1.0f / 3.0f);  // whole-pixel halves: (1, 0) of 3 × 1
    EXPECT_FLOAT_EQ(sprite->pivot().y, 0.0f);

    // Captured from here on, so the log line found below comes from the tap and not from the
    // loading.
    LogCapture log;
    testsupport::TapOn(banner.uiBannerImg->gameObject());
    runtime.Step();
    EXPECT_EQ(opener->opened(), std::vector<std::string>{"market://details?id=com.studio.other"});
    EXPECT_TRUE(log.Contains("OPEN market://details?id=com.studio.other"));
    // A tap on the picture opens the page and also closes the banner.
    EXPECT_FALSE(Shown(banner));
    EXPECT_LT(longestStepMs, 100.0);
}

TEST_F(LiveBannerFixture, CloseButtonHidesTheBannerWithoutOpeningAnything) {
    CrossPromoBanner& banner = Banner();
    Finish();
    ASSERT_TRUE(Shown(banner));
    // The button is a child of the picture, so it moves along with it.
    Transform* close = banner.uiBannerImg->transform().Find("CloseButton");
    ASSERT_NE(close, nullptr);
    // The 3 x 1 picture fills its rectangle, so the button sits on the picture's corner.
    const Rect picture = RectTransform::Of(banner.uiBannerImg->gameObject()).screenRect();
    const Rect button = RectTransform::Of(close->gameObject()).screenRect();
    EXPECT_NEAR(picture.width / picture.height, 3.0f, 0.01f);
    EXPECT_NEAR(button.xMax(), picture.xMax(), 0.5f);
    EXPECT_NEAR(button.yMax(), picture.yMax(), 0.5f);
    testsupport::TapOn(close->gameObject());
    runtime.Step();
    EXPECT_FALSE(Shown(banner));
    EXPECT_TRUE(opener->opened().empty());
}

TEST_F(LiveBannerFixture, WhateverFailsNothingShowsAndOneWarningSaysWhy) {
    testsupport::ClosedLoopbackPort closed;
    server.Route("/promo/studio/missing-picture.txt",
                 Reply::Ok(server.Url("/gone.png") + ";com.a.b"));
    server.Route("/promo/studio/bad-picture.txt",
                 Reply::Ok(server.Url("/garbage.png") + ";com.a.b"));
    // The length is given because the text starts with a zero byte; without it the string would
    // end there and be empty. Three control bytes and the 10 characters after them make 13.
    server.Route("/promo/studio/garbage.txt", Reply::Ok(std::string("\x00\x01\x02 no fields", 13)));
    server.Route("/promo/studio/slow.txt", Reply::Stalled("http://", 200));
    struct Case {
        const char* name;
        std::string urlTemplate;
        const char* identifier;
        // How far the banner gets: 0 when no address can be built or nobody answers, 1 when it
        // stops at the list, 2 when it stops at the picture.
        int requests;
        const char* warning;  // a fragment of the one warning, or none
    } cases[] = {
        {"no list address", "", "com.studio.metrocab", 0, nullptr},
        {"no company in the identifier", server.Url("/promo/{0}/{1}.txt"), "metrocab", 0, nullptr},
        {"server down", closed.Url("/promo/{0}/{1}.txt"), "com.studio.metrocab", 0, "failed"},
        {"list not found", server.Url("/promo/{0}/nothing.txt"), "com.studio.metrocab", 1, "404"},
        {"list too slow", server.Url("/promo/{0}/slow.txt"), "com.studio.metrocab", 1, "timed out"},
        {"list of garbage", server.Url("/promo/{0}/garbage.txt"), "com.studio.metrocab", 1,
         "/promo/studio/garbage.txt: 1 of 1 lines left out"},
        {"picture not found", server.Url("/promo/{0}/missing-picture.txt"), "com.studio.metrocab",
         2, "/gone.png failed: HTTP status 404"},
        // The decoder's warning names the picture's address.
        {"picture undecodable", server.Url("/promo/{0}/bad-picture.txt"), "com.studio.metrocab", 2,
         "/garbage.png, 19 bytes)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Application::SetIdentifier(c.identifier);
        settings.bannerServerURL = c.urlTemplate;
        // The server's record of requests grows over all cases, so each case counts from where the
        // last one ended.
        const std::size_t before = server.requests().size();
        LogCapture log;
        // Each case adds a banner to the same canvas. The earlier ones stay, but their routines
        // have ended, so Finish still waits for the new one alone.
        CrossPromoBanner& banner = Banner();
        Finish();
        EXPECT_FALSE(Shown(banner));
        EXPECT_EQ(banner.bannerAppURL, "");
        EXPECT_EQ(server.requests().size() - before, std::size_t(c.requests));
        // The total is checked as well as the fragment: together they show that there is one
        // warning and that it is the right one.
        EXPECT_EQ(log.Count(LogLevel::Warning), c.warning ? 1 : 0);
        if (c.warning) {
            EXPECT_EQ(log.Count(LogLevel::Warning, c.warning), 1);
        }
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
    }
    EXPECT_LT(longestStepMs, 100.0);
}
