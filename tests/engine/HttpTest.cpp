#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/backends/curl/CurlHttpBackend.h"
#include "engine/backends/null/FakeHttpBackend.h"
#include "engine/backends/stb/StbImageDecoder.h"
#include "engine/core/Log.h"
#include "engine/platform/Http.h"
#include "engine/platform/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifetime.h"
#include "engine/scene/Runtime.h"
#include "tests/engine/PngWriter.h"

using namespace eng;
using State = HttpRequest::State;

namespace {

std::vector<std::uint8_t> BannerPng() {
    const std::vector<std::uint8_t> px = {255, 0, 0,   255, 0, 255, 0, 255,
                                          0,   0, 255, 255, 9, 9,   9, 128};
    return testpng::Encode(2, 2, 4, px);
}

// Downloads a list whose first line is a picture's address, then the picture, the way the
// cross-promotion banner does.
class BannerLoader : public Behaviour {
public:
    int stage = 0;
    Texture2D texture;
    Routine cr_Load(std::string listUrl) {
        stage = 1;
        auto list = Http::Get(listUrl);
        co_await list->Wait();
        if (!list->ok()) {
            stage = -1;
            co_return;
        }
        stage = 2;
        std::string_view text = list->text();
        auto picture = Http::Get(std::string(text.substr(0, text.find('\n'))));
        co_await picture->Wait();
        stage = picture->ok() && texture.LoadImage(picture->body()) ? 3 : -2;
    }
};

struct FakeHttpFixture : ::testing::Test {
    Runtime runtime;
    FakeHttpBackend* fake = nullptr;
    void SetUp() override {
        auto owned = std::make_unique<FakeHttpBackend>();
        fake = owned.get();
        Http::SetBackend(std::move(owned));
        Http::SetLimits({});
        Texture2D::SetDecoder(std::make_unique<StbImageDecoder>());
    }
    void TearDown() override {
        Http::SetBackend(nullptr);
        Http::SetLimits({});
        Texture2D::SetDecoder(nullptr);
    }
};

}  // namespace

TEST_F(FakeHttpFixture, RoutineAwaitsEachDownloadFrameExactly) {
    const std::vector<std::uint8_t> png = BannerPng();
    fake->Respond("http://promo/list.txt", "http://promo/b.png\nhttp://promo/c.png\n", 200, 3);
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

TEST_F(FakeHttpFixture, ReplacingTheBackendCancelsAndDestroyedWaitersAreSafe) {
    fake->Respond("http://a/slow", "late", 200, 100);
    auto& loader = GameObject::Create("Banner").AddComponent<BannerLoader>();
    loader.StartCoroutine(loader.cr_Load("http://a/slow"));
    runtime.Steps(2);
    DestroyImmediate(loader.gameObject());  // its routine goes while the download runs
    runtime.Steps(2);
    auto request = Http::Get("http://a/slow");
    EXPECT_EQ(Http::pendingCount(), 2u);

    Http::SetBackend(std::make_unique<FakeHttpBackend>());
    EXPECT_EQ(request->state(), State::Failed);
    EXPECT_EQ(request->error(), "cancelled");
    EXPECT_EQ(Http::pendingCount(), 0u);
    runtime.Steps(2);
    EXPECT_EQ(request->state(), State::Failed);
}

// ---- libcurl against a server on the loopback interface ---------------------------------

namespace {

// A tiny HTTP/1.1 server on 127.0.0.1 with a few fixed routes; one thread per connection.
class LoopbackServer {
public:
    static constexpr std::size_t kBigSize = 200000;

    explicit LoopbackServer(std::vector<std::uint8_t> png) : png_(std::move(png)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        int one = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
            ::listen(listener_, 16) != 0)
            return;
        socklen_t len = sizeof(addr);
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        acceptor_ = std::thread([this] { Accept(); });
    }
    ~LoopbackServer() {
        stop_ = true;
        if (acceptor_.joinable()) acceptor_.join();
        std::lock_guard lock(mutex_);
        for (auto& t : workers_) t.join();
        ::close(listener_);
    }
    int port() const { return port_; }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    void Accept() {
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            if (::poll(&p, 1, 10) <= 0) continue;
            int fd = ::accept(listener_, nullptr, nullptr);
            if (fd < 0) continue;
            std::lock_guard lock(mutex_);
            workers_.emplace_back([this, fd] {
                Serve(fd);
                ::close(fd);
            });
        }
    }

    bool Send(int fd, std::string_view data) {
        while (!data.empty()) {
            ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
            if (n <= 0) return false;
            data.remove_prefix(std::size_t(n));
        }
        return true;
    }

    static std::string Head(const char* status, std::size_t length, const std::string& extra = "") {
        std::string head = std::string("HTTP/1.1 ") + status + "\r\nConnection: close\r\n" + extra;
        if (length != std::string::npos)
            head += "Content-Length: " + std::to_string(length) + "\r\n";
        return head + "\r\n";
    }

    // Holds the connection open until the client gives up (or the server stops).
    void Stall(int fd) {
        for (int i = 0; i < 500 && !stop_; ++i) {
            pollfd p{fd, POLLIN, 0};
            char c;
            if (::poll(&p, 1, 10) > 0 && ::recv(fd, &c, 1, 0) <= 0) return;
        }
    }

    void Serve(int fd) {
        std::string request;
        char buf[1024];
        while (request.find("\r\n\r\n") == std::string::npos) {
            ssize_t n = ::recv(fd, buf, sizeof(buf), 0);
            if (n <= 0) return;
            request.append(buf, std::size_t(n));
        }
        std::string path = request.substr(4, request.find(' ', 4) - 4);
        if (path == "/hello.txt") {
            Send(fd, Head("200 OK", 14, "Content-Type: text/plain\r\n") + "Hello, metro!\n");
        } else if (path == "/banner.png") {
            Send(fd, Head("200 OK", png_.size(), "Content-Type: image/png\r\n"));
            Send(fd, {reinterpret_cast<const char*>(png_.data()), png_.size()});
        } else if (path == "/list.txt") {
            Send(fd, Head("200 OK", std::string::npos) + Url("/banner.png") + "\n");
        } else if (path == "/slow") {
            if (Send(fd, Head("200 OK", 100) + "0123456789")) Stall(fd);
        } else if (path == "/big" || path == "/big-unannounced") {
            bool announce = path == "/big";
            if (!Send(fd, Head("200 OK", announce ? kBigSize : std::string::npos))) return;
            std::string chunk(4096, 'x');
            for (std::size_t sent = 0; sent < kBigSize && !stop_ && Send(fd, chunk);)
                sent += chunk.size();
        } else if (path == "/loop") {
            Send(fd, Head("302 Found", 0, "Location: /loop\r\n"));
        } else if (path == "/to-file") {
            Send(fd, Head("302 Found", 0, "Location: file:///etc/hostname\r\n"));
        } else {
            Send(fd, Head("404 Not Found", 9) + "not here\n");
        }
    }

    std::vector<std::uint8_t> png_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread acceptor_;
    std::mutex mutex_;
    std::vector<std::thread> workers_;
};

// A port on which nothing listens: bound, so no one else takes it, but not listening.
struct ClosedPort {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    int port = 0;
    ClosedPort() {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
        socklen_t len = sizeof(addr);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
    }
    ~ClosedPort() { ::close(fd); }
};

using Clock = std::chrono::steady_clock;

struct CurlFixture : ::testing::Test {
    Runtime runtime;
    const std::vector<std::uint8_t> png = BannerPng();
    LoopbackServer server{png};
    double longestStepMs = 0;

    void SetUp() override {
        ASSERT_NE(server.port(), 0);
        Http::SetBackend(std::make_unique<CurlHttpBackend>());
        HttpLimits limits;
        limits.connectTimeout = 2.0;
        limits.totalTimeout = 0.5;
        limits.maxBytes = 64 * 1024;
        limits.maxRedirects = 3;
        Http::SetLimits(limits);
        Texture2D::SetDecoder(std::make_unique<StbImageDecoder>());
    }
    void TearDown() override {
        Http::SetBackend(nullptr);
        Http::SetLimits({});
        Texture2D::SetDecoder(nullptr);
    }
    // Steps frames (about 1 ms apart) until `done` or 10 s have passed; notes the
    // longest frame.
    template <class Done>
    void StepUntil(Done done) {
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (!done() && Clock::now() < deadline) {
            auto start = Clock::now();
            runtime.Step();
            longestStepMs =
                std::max(longestStepMs,
                         std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
};

}  // namespace

TEST_F(CurlFixture, EachResponseEndsInItsStateWithoutBlockingAFrame) {
    ClosedPort closed;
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
        {"http://127.0.0.1:" + std::to_string(closed.port) + "/", State::Failed, 0, "", "connect"},
        {"file:///etc/hostname", State::Failed, 0, "", "not supported"},
    };
    // All at once: each frame advances every transfer.
    std::vector<std::shared_ptr<HttpRequest>> requests;
    for (const Case& c : cases) requests.push_back(Http::Get(c.url));
    LogCapture log;
    StepUntil([] { return Http::pendingCount() == 0; });
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const HttpRequest& r = *requests[i];
        SCOPED_TRACE(c.url);
        EXPECT_EQ(r.state(), c.state) << r.error();
        EXPECT_EQ(r.status(), c.status);
        EXPECT_EQ(r.text(), c.body);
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
    StepUntil([&] { return loader.stage == 3 || loader.stage < 0; });
    ASSERT_EQ(loader.stage, 3);
    EXPECT_EQ(loader.texture.width(), 2);
    EXPECT_EQ(loader.texture.pixels()[0], 255);
    EXPECT_LT(longestStepMs, 100.0);
}
