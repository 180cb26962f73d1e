#include "engine/platform/ParallelWork.h"

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define METRO_NO_THREADS 1
#else
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>
#endif

namespace eng {

#if defined(METRO_NO_THREADS)

std::size_t ParallelWork::threads() {
    return 1;
}

void ParallelWork::For(std::size_t count, const std::function<void(std::size_t)>& work) {
    for (std::size_t i = 0; i < count; ++i) work(i);
}

#else

std::size_t ParallelWork::threads() {
    // Painting on two cores brings the menu's first picture 20-40 ms sooner; each
    // further thread keeps its own heap of scratch memory, and with four the ride's resident
    // memory rose by 3-6 MB (measured), which its budget cannot spare.
    constexpr std::size_t kMost = 2;
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, kMost);
}

void ParallelWork::For(std::size_t count, const std::function<void(std::size_t)>& work) {
    std::atomic<std::size_t> next{0};
    auto run = [&] {
        for (std::size_t i = next++; i < count; i = next++) work(i);
    };
    std::vector<std::thread> helpers;
    const std::size_t extra = std::min(threads(), count) - (count > 0 ? 1 : 0);
    helpers.reserve(extra);
    for (std::size_t t = 0; t < extra; ++t) helpers.emplace_back(run);
    run();
    for (std::thread& h : helpers) h.join();
}

#endif

}  // namespace eng
