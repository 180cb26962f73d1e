// The menu's services against a hostile promotion server on loopback: whatever it sends,
// nothing crashes, no frame goes over its budget, memory stays put, each failure says why in
// one warning with the server's bytes escaped, and each ad unit keeps at most one retry.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "content/services/ServicesContent.h"
#include "engine/ads/AdMediation.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/BackgroundWork.h"
#include "engine/platform/Http.h"
#include "engine/platform/RemotePicture.h"
#include "engine/scene/Lifetime.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "ride/RideHooks.h"
#include "services/CrossPromoBanner.h"
#include "services/ZRAdsManager.h"
#include "tests/engine/PngWriter.h"
#include "tests/services/ServicesFixture.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/RealHttp.h"

using namespace eng;
using Reply = testsupport::LoopbackHttpServer::Reply;

namespace {

// A frame the services held up. The faults this guards against took 170-1300 ms (parsing a
// huge list or decoding a huge picture on the frame thread); the margin over the 16.7 ms of a
// 60 fps frame leaves room for a loaded test machine. The 60 fps budget is the benchmarks'.
constexpr double kFrameLimitMs = 100.0;

std::size_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * std::size_t(sysconf(_SC_PAGESIZE));
}

struct HostileServer : servicestest::ServicesFixture {
    testsupport::LoopbackHttpServer server;
    testsupport::RealHttp http{1.5};  // a stalled download gives up after 1.5 s
    metro::CrossPromoBanner* banner = nullptr;
    metro::ZRAdsManager* manager = nullptr;

    HostileServer() {
        const std::vector<std::uint8_t> px(8 * 4 * 4, 90);
        server.RouteBytes("/p.png", testpng::Encode(8, 4, 4, px), "image/png");
        server.RouteBytes("/huge.png", testpng::Encode(8, 4, 4, px, 4096, 4096), "image/png");
        server.Route("/slow.png", Reply::Stalled("\x89PNG", 5000));
        server.Route("/real.txt", Reply::Ok(server.Url("/p.png") + ";com.studio.other\n"));
    }
    ~HostileServer() override {
        metro::RideHooks::show_interstitial = nullptr;
        metro::content::ForgetInstalledServices();
    }
    void StartMenu() {
        metro::ServicesSettings settings;
        settings.bannerServerURL = server.Url("/promo/{0}/{1}.txt");
        metro::content::InstallServices(settings);
        AddEventSystem();
        metro::content::AdsManagerOptions options;
        options.isDebugAds = false;
        options.isUsedMediationSDK = true;
        manager = &metro::content::BuildAdsManager(options);
        Canvas& canvas = GameObject::Create("MenuCanvas").AddComponent<Canvas>();
        banner = &metro::content::BuildCrossPromoBanner(canvas.transform(), settings);
    }
    // Frames until every download and every piece of background work has ended, and at
    // least half a second of real time; the ride asks for an interstitial now and then, as
    // it does. Returns the longest frame.
    double RunUntilSettled() {
        const auto settleFrom = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        int frame = 0;
        return testsupport::StepFramesUntil(runtime, [&] {
            if (++frame % 20 == 0 && metro::RideHooks::show_interstitial)
                metro::RideHooks::show_interstitial();
            return std::chrono::steady_clock::now() >= settleFrom && Http::pendingCount() == 0 &&
                   BackgroundWork::pendingCount() == 0;
        });
    }
};

bool Printable(const std::string& text) {
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u >= 0x7f) return false;
    }
    return true;
}

}  // namespace

TEST_F(HostileServer, WhateverTheListNoFrameOverBudgetAndOneWarningSaysWhy) {
    const std::string p = server.Url("/p.png");
    std::string shortLines;
    while (shortLines.size() < 60000) shortLines += "a;b\n";
    struct Case {
        const char* what;
        Reply list;
        bool shown;
        const char* warning;  // a fragment of the one warning; null: none
    } cases[] = {
        {"a good list", Reply::Ok(p + ";com.studio.other\n"), true, nullptr},
        {"truncated", Reply::Stalled(p + ";com.stu", 4000), false, "timed out"},
        {"huge", Reply::Streamed(8u << 20, true), false,
         "failed: response larger than the limit of 65536 bytes"},
        {"huge, length not announced", Reply::Streamed(8u << 20, false), false,
         "failed: response larger than the limit of 65536 bytes"},
        {"15000 short lines", Reply::Ok(shortLines), false, ": 15000 of 15000 lines left out"},
        {"deep nesting", Reply::Ok(std::string(60000, '[')), false, ": 1 of 1 lines left out"},
        {"invalid UTF-8 and control bytes", Reply::Ok("\xff\xfe\x1b[2J;\xc3\x28\x07\n"), false,
         ": 1 of 1 lines left out"},
        {"wrong types", Reply::Ok("{\"img\": 5, \"bundle\": [true]}"), false,
         ": 1 of 1 lines left out"},
        {"scheme-less picture", Reply::Ok("promo.example/p.png;com.studio.other\n"), false,
         ": 1 of 1 lines left out"},
        {"plain http picture", Reply::Ok("http://promo.example/p.png;com.studio.other\n"), false,
         ": 1 of 1 lines left out"},
        {"huge picture", Reply::Ok(server.Url("/huge.png") + ";com.studio.other\n"), false,
         "picture too large (4096x4096"},
        {"slow picture", Reply::Ok(server.Url("/slow.png") + ";com.studio.other\n"), false,
         "/slow.png failed"},
        {"redirect loop", Reply::Redirect(server.Url("/promo/studio/android.txt")), false,
         "redirects"},
        {"redirect to a list", Reply::Redirect(server.Url("/real.txt")), true, nullptr},
        {"server error", Reply::Status("500 Internal Server Error", "\x1b]0;pwned\x07"), false,
         "failed: HTTP status 500"},
    };
    const std::size_t residentAtStart = ResidentBytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.Route("/promo/studio/android.txt", c.list);
        metro::PromoListClient::Forget();
        RemotePicture::Forget();
        metro::CrossPromoData::isCrossShowed = false;
        LogCapture log;
        StartMenu();
        const double longest = RunUntilSettled();

        EXPECT_EQ(banner->CanvasBanner()->enabled(), c.shown);
        EXPECT_LT(longest, kFrameLimitMs) << "a frame held up";
        EXPECT_EQ(log.Count(LogLevel::Warning), c.warning ? 1 : 0)
            << (log.entries().empty() ? "" : log.entries().back().text);
        if (c.warning) {
            EXPECT_EQ(log.Count(LogLevel::Warning, c.warning), 1);
        }
        for (const LogEntry& e : log.entries()) EXPECT_TRUE(Printable(e.text)) << e.text;
        EXPECT_LE(RemotePicture::cachedBytes(), RemotePicture::limits().cacheBytes);
        // Each unit at most one retry waiting (the banner's routine has ended by now).
        EXPECT_LE(runtime.routineCount(), 2u);
        EXPECT_LT(ResidentBytes(), residentAtStart + (16u << 20)) << "memory grew";

        for (GameObject* root : runtime.activeScene().GetRootGameObjects())
            if (root->name() == "MenuCanvas" || root->name() == "EventSystem") Destroy(*root);
        runtime.Step();
    }
}
