#pragma once
// Downloads through libcurl for one test: installs the backend, short limits and the image
// decoder, and puts the headless defaults back afterwards. StepFramesUntil runs frames the
// way the game does while downloads are under way.
#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "engine/backends/curl/CurlHttpBackend.h"
#include "engine/backends/stb/StbImageDecoder.h"
#include "engine/platform/Http.h"
#include "engine/platform/Texture2D.h"
#include "engine/scene/Runtime.h"

namespace testsupport {

struct RealHttp {
    explicit RealHttp(double totalTimeout = 0.5) {
        eng::Http::SetBackend(std::make_unique<eng::CurlHttpBackend>());
        eng::Http::SetNetworkAllowed(true);
        eng::HttpLimits limits;
        limits.connectTimeout = 2.0;
        limits.totalTimeout = totalTimeout;
        limits.maxBytes = 64 * 1024;
        limits.maxRedirects = 3;
        eng::Http::SetLimits(limits);
        eng::Texture2D::SetDecoder(std::make_unique<eng::StbImageDecoder>());
    }
    ~RealHttp() {
        eng::Http::SetBackend(nullptr);
        eng::Http::SetNetworkAllowed(false);
        eng::Http::SetLimits({});
        eng::Texture2D::SetDecoder(nullptr);
    }
    RealHttp(const RealHttp&) = delete;
    RealHttp& operator=(const RealHttp&) = delete;
};

// Steps frames about 1 ms apart until `done` or 10 s of real time have passed; returns the
// longest frame in milliseconds.
template <class Done>
double StepFramesUntil(eng::Runtime& runtime, Done done) {
    using Clock = std::chrono::steady_clock;
    double longest = 0;
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!done() && Clock::now() < deadline) {
        const auto start = Clock::now();
        runtime.Step();
        longest = std::max(longest,
                           std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return longest;
}

}  // namespace testsupport
