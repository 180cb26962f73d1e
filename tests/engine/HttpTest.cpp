/*
 * Tests HTTP requests first against a scripted fake backend, where an answer arrives after a set
 * number of frames, and then with real transfers from a server on the loopback interface. A test
 * starts a request through Http and steps a Runtime; the steps finish the request and resume the
 * routine waiting on it. The backend, the network permission, the limits and the picture decoder
 * are shared by the whole process, so the fake fixture sets them before each test and resets them
 * after it. Both halves use the same banner routine and the same small picture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/null/FakeHttpBackend.h"
#include "engine/backends/stb/StbImageDecoder.h"
#include "engine/core/Log.h"
#include "engine/platform/Http.h"
#include "engine/platform/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifetime.h"
#include "engine/scene/Runtime.h"
#include "tests/engine/PngWriter.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/RealHttp.h"

using namespace eng;
using State = HttpRequest::State;

namespace {

// Four RGBA pixels, 16 bytes. They all differ, so a swapped row or channel would change the bytes,
// and the last alpha, 128 at index 3 * 4 + 3 = 15, shows that transparency survives.
std::vector<std::uint8_t> BannerPng() {
    const std::vector<std::uint8_t> px = {255, 0, 0,   255, 0, 255, 0, 255,
                                          0,   0, 255, 255, 9, 9,   9, 128};
    return testpng::Encode(2, 2, 4, px);
}

// Downloads a list whose first line is a picture's address, then the picture, the way the
// cross-promotion banner does.
class BannerLoader : public Behaviour {
public:
    // How far the routine got: 0 not started, 1 waiting for the list, 2 waiting for the picture, 3
    // picture decoded, -1 list failed, -2 picture failed or not decodable.
    int stage = 0;
    Texture2D texture;
    // The address is taken by value because a coroutine copies its parameters into its own frame;
    // a reference could dangle once the first wait returns to the caller.
    Routine cr_Load(std::string listUrl) {
        stage = 1;
        auto list = Http::Get(listUrl);
        co_await list->Wait();
        // ok() is also false for an answer such as 404, so an error page is never read as a list.
        if (!list->ok()) {
            stage = -1;
            co_return;
        }
        stage = 2;
        std::string_view text = list->text();
        // Without a line break find gives npos and substr takes the whole text, so a list of one
        // unterminated line works too.
        auto picture = Http::Get(std::string(text.substr(0, text.find('\n'))));
        co_await picture->Wait();
        stage = picture->ok() && texture.LoadImage(picture->body()) ? 3 : -2;
    }
};

struct FakeHttpFixture : ::testing::Test {
    Runtime runtime;
    // Not owned: Http holds the backend, so this pointer is dead once SetBackend replaces it.
    // SetUp therefore reads it before the move.
    FakeHttpBackend* fake = nullptr;
    void SetUp() override {
        auto owned = std::make_unique<FakeHttpBackend>();
        fake = owned.get();
        Http::SetBackend(std::move(owned));
        Http::SetNetworkAllowed(true);
        Http::SetLimits({});
        Texture2D::SetDecoder(std::make_unique<StbImageDecoder>());
    }
    void TearDown() override {
        Http::SetBackend(nullptr);
        Http::SetNetworkAllowed(false);
        Http::SetLimits({});
        Texture2D::SetDecoder(nullptr);
    }
};

}  // namespace

TEST_F(FakeHttpFixture, RoutineAwaitsEachDownloadFrameExactly) {
    const std::vector<std::uint8_t> png = BannerPng();
    // The last two arguments are the status and the frames until the answer. The list lands in
    // frame 3 and the picture, asked for then, two frames later in frame 5, which gives the stages
    // 1, 1, 2, 2, 3. The second address in the list must never be requested.
    fake->Respond("http://promo/list.txt", "http://promo/b.png\nhttp://promo/c.png\n", 200, 3);
    // Built from iterators, since a PNG contains zero bytes that would end a C string early.
    fake->Respond("http://promo/b.png", std::string(png.begin(), png.end()), 200, 2);
    auto& loader = GameObject::Create("Banner").AddComponent<BannerLoader>();
    loader.StartCoroutine(loader.cr_Load("http://promo/list.txt"));

    const int expected[] = {1, 1, 2, 2, 3};  // after frames 1..5
    for (int frame = 1; frame <= 5; ++frame) {
        runtime.Step();
        EXPECT_EQ(loader.stage, expected[frame - 1]) << "frame " << frame;
    }
    EXPECT_EQ(loader.texture.width(), 2);
    EXPECT_EQ(loader.texture.pixels()[15], 128);
    EXPECT_EQ(fake->requested(),
              (std::vector<std::string>{"http://promo/list.txt", "http://promo/b.png"}));
    EXPECT_EQ(Http::pendingCount(), 0u);
    EXPECT_EQ(runtime.routineCount(), 0u);
}

TEST_F(FakeHttpFixture, EachOutcomeEndsInItsStateWithAReason) {
    HttpLimits limits;
    // Eight bytes exactly must still pass and nine must fail, which pins the limit as inclusive.
    limits.maxBytes = 8;
    Http::SetLimits(limits);
    fake->Respond("http://a/ok", "12345678");
    fake->Respond("http://a/missing", "gone", 404);
    fake->Fail("http://a/down", "Could not resolve host: a");
    fake->Respond("http://a/big", "123456789");
    struct Case {
        const char* url;
        State state;
        int status;
        const char* body;
        const char* error;
    } cases[] = {
        {"http://a/ok", State::Done, 200, "12345678", ""},
        {"http://a/missing", State::Done, 404, "gone", "HTTP status 404"},
        {"http://a/down", State::Failed, 0, "", "Could not resolve host: a"},
        {"http://a/big", State::Failed, 0, "", "response larger than the limit of 8 bytes"},
        {"http://a/unscripted", State::Failed, 0, "", FakeHttpBackend::kUnscriptedError.data()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        LogCapture log;
        auto request = Http::Get(c.url);
        // Even a scripted answer is not delivered inside Get; it takes a frame. Done then means
        // that an answer came, whatever its status, and Failed that none was accepted.
        EXPECT_EQ(request->state(), State::Pending);
        EXPECT_EQ(request->limits().maxBytes, 8u);
        runtime.Step();
        EXPECT_EQ(request->state(), c.state);
        EXPECT_EQ(request->status(), c.status);
        EXPECT_EQ(request->text(), c.body);
        EXPECT_EQ(request->error(), c.error);
        EXPECT_EQ(request->ok(), std::string(c.error).empty());
        // A failure is logged once, with the address and the reason.
        EXPECT_EQ(log.Count(LogLevel::Warning), request->ok() ? 0 : 1);
        if (!request->ok()) {
            EXPECT_EQ(log.Count(LogLevel::Warning, std::string(c.url) + " failed: " + c.error), 1);
        }
    }
}

TEST_F(FakeHttpFixture, NothingGoesOutWhileTheNetworkIsClosed) {
    fake->Respond("http://a/ok", "fine");
    Http::SetNetworkAllowed(false);
    // The counter is not reset between tests, so only its growth is checked.
    const std::size_t refusedBefore = Http::refusedCount();
    LogCapture log;
    auto request = Http::Get("http://a/ok");
    EXPECT_EQ(request->state(), State::Failed);  // at once, without a frame
    EXPECT_EQ(request->error(), Http::kNetworkClosed);
    EXPECT_TRUE(fake->requested().empty());
    EXPECT_EQ(Http::refusedCount(), refusedBefore + 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "http://a/ok refused"), 1);
    runtime.Step();
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);

    Http::SetNetworkAllowed(true);
    auto again = Http::Get("http://a/ok");
    // Opening the network does not revive the refused request: the fake sees one address, not two.
    runtime.Step();
    EXPECT_TRUE(again->ok());
    EXPECT_EQ(fake->requested(), std::vector<std::string>{"http://a/ok"});
}

// The game's own files beside the page come without the player's network consent, but
// only by a plain relative path; whatever else looks like one is refused at once, and a
// failure is left to the caller to report.
TEST_F(FakeHttpFixture, PageFilesNeedNoConsentAndOnlyPlainRelativePathsGo) {
    Http::SetNetworkAllowed(false);
    fake->Respond("announcements/line-1/00-here.ogg", "OggS");
    fake->Respond("announcements/line-1/01-here.ogg", "gone", 404);
    struct Case {
        const char* path;
        bool sent;
        bool ok;
    } cases[] = {
        {"announcements/line-1/00-here.ogg", true, true},
        {"announcements/line-1/01-here.ogg", true, false},
        {"http://elsewhere.example/a.ogg", false, false},
        {"//elsewhere.example/a.ogg", false, false},
        {"/etc/passwd", false, false},
        {"announcements/../../secret", false, false},
        {"../sw.js", false, false},
        {"announcements//line-1", false, false},
        {"announcements/line-1/00-here.ogg?x=1", false, false},
        {"announcements\\line-1", false, false},
        {"", false, false},
    };
    // Each refused path breaks the plain form in its own way: a scheme, a leading slash or two, a
    // step upwards, an empty segment, a query, a backslash, which browsers read as a slash, or no
    // path at all.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        LogCapture log;
        const std::size_t before = fake->requested().size();
        auto request = Http::GetPageFile(c.path, {});
        if (!c.sent) {
            EXPECT_EQ(request->state(), State::Failed) << "refused at once";
        }
        // Refused requests get a frame too, so one sent late would show in the count.
        runtime.Step();
        EXPECT_EQ(fake->requested().size(), before + (c.sent ? 1 : 0));
        EXPECT_EQ(request->ok(), c.ok);
        EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    }
    EXPECT_EQ(Http::pendingCount(), 0u);
}

// A server may put anything into an address or an error: the warning holds it escaped and
// cut short.
TEST_F(FakeHttpFixture, RemoteBytesReachTheLogEscapedAndCutShort) {
    // ESC [2J clears a terminal, ESC ]0; sets its title and CR LF would start a forged log line;
    // 0x7f and 0xff test the upper edge of printable ASCII.
    const std::string nasty = std::string("http://a/") + '\x1b' + "[2J\r\nfake\x7f" + char(0xff);
    fake->Fail(nasty, std::string("bad \x1b") + "]0;title\x07");
    // 7 * 1048576 = 7340032 characters after the 9 of the prefix make the 7340041 bytes that the
    // shortened warning must report. No answer is scripted for it, so it fails and gets logged.
    const std::string huge = "http://a/" + std::string(7u << 20, 'x');
    LogCapture log;
    auto first = Http::Get(nasty);
    auto second = Http::Get(huge);
    runtime.Step();
    ASSERT_EQ(log.entries().size(), 2u);
    for (const auto& entry : log.entries()) {
        for (char c : entry.text) {
            // char may be signed, and 0xff would then compare as a negative number.
            const auto u = static_cast<unsigned char>(c);
            EXPECT_TRUE(u >= 0x20 && u < 0x7f) << int(u);
        }
        EXPECT_LT(entry.text.size(), 500u);
    }
    EXPECT_EQ(log.Count(LogLevel::Warning,
                        "HTTP GET http://a/\\x1b[2J\\x0d\\x0afake\\x7f\\xff failed: bad "
                        "\\x1b]0;title\\x07"),
              1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "... (7340041 bytes) failed"), 1);
}

TEST_F(FakeHttpFixture, ReplacingTheBackendCancelsAndDestroyedWaitersAreSafe) {
    // A delay of 100 frames is far more than the test steps, so both requests are still running
    // when the backend is replaced.
    fake->Respond("http://a/slow", "late", 200, 100);
    auto& loader = GameObject::Create("Banner").AddComponent<BannerLoader>();
    loader.StartCoroutine(loader.cr_Load("http://a/slow"));
    runtime.Steps(2);
    // Only the waiter goes: its download stays pending and, with the request made below, gives the
    // count of 2.
    DestroyImmediate(loader.gameObject());  // its routine goes while the download runs
    runtime.Steps(2);
    auto request = Http::Get("http://a/slow");
    EXPECT_EQ(Http::pendingCount(), 2u);

    Http::SetBackend(std::make_unique<FakeHttpBackend>());
    EXPECT_EQ(request->state(), State::Failed);
    EXPECT_EQ(request->error(), "cancelled");
    EXPECT_EQ(Http::pendingCount(), 0u);
    // More frames must neither bring the late answer nor touch the destroyed routine.
    runtime.Steps(2);
    EXPECT_EQ(request->state(), State::Failed);
}

// ---- libcurl against a server on the loopback interface ---------------------------------

namespace {

constexpr std::size_t kBigSize = 200000;

// Members are destroyed in reverse order, so http goes before the server it talks to.
struct CurlFixture : ::testing::Test {
    Runtime runtime;
    const std::vector<std::uint8_t> png = BannerPng();
    testsupport::LoopbackHttpServer server;
    testsupport::RealHttp http;
    double longestStepMs = 0;

    void SetUp() override {
        ASSERT_NE(server.port(), 0);
        using Reply = testsupport::LoopbackHttpServer::Reply;
        server.Route("/hello.txt", Reply::Ok("Hello, metro!\n"));
        server.RouteBytes("/banner.png", png, "image/png");
        server.Route("/list.txt", Reply::OkUnannounced(server.Url("/banner.png") + "\n"));
        server.Route("/slow", Reply::Stalled("0123456789", 100));
        server.Route("/big", Reply::Streamed(kBigSize, true));
        server.Route("/big-unannounced", Reply::Streamed(kBigSize, false));
        // Redirects to itself, so only the client's own limit on redirects can end it.
        server.Route("/loop", Reply::Redirect("/loop"));
        server.Route("/to-file", Reply::Redirect("file:///etc/hostname"));
    }
    // Steps frames until `done` (or 10 s); notes the longest frame.
    template <class Done>
    void StepUntil(Done done) {
        longestStepMs = std::max(longestStepMs, testsupport::StepFramesUntil(runtime, done));
    }
};

}  // namespace

TEST_F(CurlFixture, EachResponseEndsInItsStateWithoutBlockingAFrame) {
    testsupport::ClosedLoopbackPort closed;
    const std::string pngText(png.begin(), png.end());
    struct Case {
        std::string url;
        State state;
        int status;
        std::string body;
        std::string error;  // a fragment of the error text
    } cases[] = {
        {server.Url("/hello.txt"), State::Done, 200, "Hello, metro!\n", ""},
        {server.Url("/banner.png"), State::Done, 200, pngText, ""},
        {server.Url("/nothing-here"), State::Done, 404, "not here\n", "HTTP status 404"},
        {server.Url("/slow"), State::Failed, 0, "", "timed out"},
        {server.Url("/big"), State::Failed, 0, "", "larger than the limit of 65536 bytes"},
        {server.Url("/big-unannounced"), State::Failed, 0, "",
         "larger than the limit of 65536 bytes"},
        {server.Url("/loop"), State::Failed, 0, "", "redirects"},
        {server.Url("/to-file"), State::Failed, 0, "", "file"},
        {closed.Url("/"), State::Failed, 0, "", "connect"},
        {"file:///etc/hostname", State::Failed, 0, "", "not supported"},
    };
    // All at once: each frame advances every transfer.
    std::vector<std::shared_ptr<HttpRequest>> requests;
    // Pushed in table order, so requests[i] belongs to cases[i] below.
    for (const Case& c : cases) requests.push_back(Http::Get(c.url));
    // Capturing starts after the requests are made, so the warnings counted below, even the one
    // for the file address, must come while frames are stepped.
    LogCapture log;
    StepUntil([] { return Http::pendingCount() == 0; });
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const HttpRequest& r = *requests[i];
        SCOPED_TRACE(c.url);
        EXPECT_EQ(r.state(), c.state) << r.error();
        EXPECT_EQ(r.status(), c.status);
        // A failed transfer shows an empty body, even where part of it had already arrived.
        EXPECT_EQ(r.text(), c.body);
        // An empty fragment marks a success. It needs its own branch, because searching for an
        // empty string matches any error text.
        if (c.error.empty()) {
            EXPECT_TRUE(r.ok());
            EXPECT_EQ(r.error(), "");
        } else {
            EXPECT_FALSE(r.ok());
            EXPECT_NE(r.error().find(c.error), std::string::npos) << r.error();
            EXPECT_EQ(log.Count(LogLevel::Warning, c.url + " failed: " + r.error()), 1);
        }
    }
    // The stalled response took half a second to time out; no frame waited for it.
    EXPECT_LT(longestStepMs, 100.0);
}

TEST_F(CurlFixture, BannerRoutineDownloadsListAndPicture) {
    auto& loader = GameObject::Create("Banner").AddComponent<BannerLoader>();
    loader.StartCoroutine(loader.cr_Load(server.Url("/list.txt")));
    // Stops on a negative stage as well, so a failed download ends the wait at once instead of
    // using up the ten seconds.
    StepUntil([&] { return loader.stage == 3 || loader.stage < 0; });
    ASSERT_EQ(loader.stage, 3);
    EXPECT_EQ(loader.texture.width(), 2);
    EXPECT_EQ(loader.texture.pixels()[0], 255);
    EXPECT_LT(longestStepMs, 100.0);
}
