// Pictures from a server on loopback: refused when too large, shrunk to fit, decoded off the
// frame thread, cached within a byte budget, and a failing address held off.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/BackgroundWork.h"
#include "engine/platform/RemotePicture.h"
#include "engine/platform/Texture2D.h"
#include "engine/scene/Runtime.h"
#include "tests/engine/PngWriter.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/RealHttp.h"

using namespace eng;
using Reply = testsupport::LoopbackHttpServer::Reply;

namespace {

// Builds a w by h opaque RGBA picture whose red byte alone varies; the declared size changes just
// the header. The 100/200 choice follows the running pixel index, so columns line up from row to
// row when w is even, as with the 1500 px picture the averaging check depends on.
std::vector<std::uint8_t> Png(int w, int h, int declaredW = 0, int declaredH = 0) {
    std::vector<std::uint8_t> px(std::size_t(w) * std::size_t(h) * 4, 0);
    for (std::size_t i = 0; i < px.size(); i += 4) {
        px[i] = std::uint8_t(i / 4 % 2 ? 200 : 100);  // columns alternate 100 and 200
        px[i + 3] = 255;
    }
    return testpng::Encode(w, h, 4, px, declaredW, declaredH);
}

struct PictureFixture : ::testing::Test {
    Runtime runtime;
    testsupport::LoopbackHttpServer server;
    testsupport::RealHttp http{2.0};

    // The cache and the limits are reached through static calls and so outlive one fixture; both
    // are reset here and again in the destructor. The general HTTP limit goes up to 8 MiB so that
    // a 3 MiB reply meets the picture's own 2 MiB limit first.
    PictureFixture() {
        RemotePicture::Forget();
        RemotePicture::SetLimits({});
        HttpLimits limits = Http::limits();
        limits.maxBytes = 8u << 20;
        Http::SetLimits(limits);
    }
    ~PictureFixture() override {
        RemotePicture::Forget();
        RemotePicture::SetLimits({});
    }
    // Fetch hands back a picture that may still be loading, so frames are stepped until it is
    // ready, whether shown or refused. Callers check ok() themselves. longestMs, if given,
    // receives what StepFramesUntil measured.
    std::shared_ptr<RemotePicture> Get(const std::string& path, double* longestMs = nullptr) {
        auto picture = RemotePicture::Fetch(server.Url(path));
        const double ms = testsupport::StepFramesUntil(runtime, [&] { return picture->Ready(); });
        if (longestMs) *longestMs = ms;
        return picture;
    }
};

}  // namespace

TEST_F(PictureFixture, EachPictureIsShownShrunkOrRefusedWithOneWarningNamingIt) {
    server.RouteBytes("/small.png", Png(3, 1), "image/png");
    server.RouteBytes("/wide.png", Png(1500, 10), "image/png");
    // Headers that claim more than a banner needs (the pixels are never taken).
    server.RouteBytes("/huge.png", Png(4, 4, 4096, 4096), "image/png");
    // One pixel over the 2048 limit, and in height alone: the width of 16 is fine, so this shows
    // that both sides are checked.
    server.RouteBytes("/tall.png", Png(4, 4, 16, 2049), "image/png");
    server.Route("/garbage.png", Reply::Ok("\x89PNG and then nothing", "image/png"));
    // 3145728 bytes, above the 2097152 named in the expected warning and below the fixture's
    // 8388608.
    server.Route("/big.png", Reply::Streamed(3u << 20, true));
    struct Case {
        const char* path;
        int width, height;    // 0: refused
        const char* warning;  // the one warning, a fragment (none when shown)
    } cases[] = {
        {"/small.png", 3, 1, nullptr},
        {"/wide.png", 750, 5, nullptr},  // shrunk by 2 to fit 1024 px
        {"/huge.png", 0, 0, "picture too large (4096x4096; at most 2048 px a side"},
        {"/tall.png", 0, 0, "picture too large (16x2049"},
        {"/garbage.png", 0, 0, "/garbage.png, 21 bytes)"},
        {"/big.png", 0, 0, "/big.png failed: response larger than the limit of 2097152 bytes"},
        {"/missing.png", 0, 0, "/missing.png failed: HTTP status 404"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A new capture for each case, so that warnings from earlier addresses are not counted.
        LogCapture log;
        double longest = 0;
        auto picture = Get(c.path, &longest);
        ASSERT_TRUE(picture->Ready());
        EXPECT_EQ(picture->ok(), c.width > 0) << picture->error();
        if (c.width > 0) {
            EXPECT_EQ(picture->texture()->width(), c.width);
            EXPECT_EQ(picture->texture()->height(), c.height);
        }
        // Counting all warnings and then the matching ones shows that the single warning is the
        // expected one, with no second beside it.
        EXPECT_EQ(log.Count(LogLevel::Warning), c.warning ? 1 : 0);
        if (c.warning) {
            EXPECT_EQ(log.Count(LogLevel::Warning, c.warning), 1);
        }
        EXPECT_LT(longest, 100.0) << "a frame held up by a picture";
    }
    // Shrinking averages: the 100/200 columns of the wide picture become 150.
    auto wide = RemotePicture::Fetch(server.Url("/wide.png"));
    ASSERT_TRUE(wide->ok());  // from the cache, at once
    EXPECT_EQ(wide->texture()->pixels()[0], 150);
}

TEST_F(PictureFixture, AFailedAddressIsHeldOffAndTheCacheStaysWithinItsBytes) {
    server.Route("/gone.png", Reply::Status("500 Internal Server Error", "oops"));
    auto first = Get("/gone.png");
    EXPECT_FALSE(first->ok());
    // Fetch is called directly, without stepping frames, so the answer has to be there at once.
    for (int i = 0; i < 20; ++i) {
        auto again = RemotePicture::Fetch(server.Url("/gone.png"));
        EXPECT_TRUE(again->Ready());  // failed at once, without a download
        EXPECT_FALSE(again->ok());
    }
    EXPECT_EQ(server.RequestCount("/gone.png"), 1);

    RemotePicture::Limits limits;
    // At 4 bytes a pixel this is 120000 bytes. The fourth picture would bring the total to 160000,
    // so from then on an older one has to go; three fill the budget exactly.
    limits.cacheBytes = 3 * 100 * 100 * 4;  // three 100 x 100 pictures
    RemotePicture::SetLimits(limits);
    for (int i = 0; i < 8; ++i) {
        const std::string path = "/p" + std::to_string(i) + ".png";
        server.RouteBytes(path, Png(100, 100), "image/png");
        ASSERT_TRUE(Get(path)->ok());
        EXPECT_LE(RemotePicture::cachedBytes(), limits.cacheBytes);
    }
    EXPECT_EQ(RemotePicture::cachedCount(), 3u);
    // The most recent ones stay: fetching one again asks the server nothing.
    const int asked = server.RequestCount("/p7.png");
    // No frame is stepped here either, so a picture that had to be downloaded again would not be
    // ok yet.
    EXPECT_TRUE(RemotePicture::Fetch(server.Url("/p7.png"))->ok());
    EXPECT_EQ(server.RequestCount("/p7.png"), asked);
}

TEST(BackgroundWork, WorkRunsOffTheFrameThreadAndARoutineResumesAfterIt) {
    Runtime runtime;
    const std::thread::id frameThread = std::this_thread::get_id();
    // Shared with the job, so the place it writes to still exists if the test gives up before the
    // job has run.
    auto ranOn = std::make_shared<std::thread::id>();
    auto job = BackgroundWork::Run([ranOn] { *ranOn = std::this_thread::get_id(); });
    testsupport::StepFramesUntil(runtime, [&] { return job->done(); });
    ASSERT_TRUE(job->done());
    // Without threads the job may run on the frame thread, so the ids are compared just where
    // threads exist.
    if (BackgroundWork::threaded()) {
        EXPECT_NE(*ranOn, frameThread);
    }
    EXPECT_EQ(BackgroundWork::pendingCount(), 0u);
}
