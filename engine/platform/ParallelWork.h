#pragma once
#include <cstddef>
#include <functional>

namespace eng {

// Runs work(0) .. work(count - 1), spread over a few threads of its own and the calling one,
// and returns once every call has returned. A build without threads (the web page without
// pthreads) makes the calls in order on the calling thread. The calls must not touch
// anything the others touch.
class ParallelWork {
public:
    static void For(std::size_t count, const std::function<void(std::size_t)>& work);
    // Threads For uses at most, the calling one included.
    static std::size_t threads();
};

}  // namespace eng
