#pragma once
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>

#include "engine/scene/Routine.h"

namespace eng {

// A piece of work done off the frame thread (parsing a download, decoding a picture). The
// work gets its input and writes its output through what it captured; the frame thread
// reads that output only once done() has said true, which it checks without waiting:
//
//     auto result = std::make_shared<Parsed>();
//     auto job = BackgroundWork::Run([text, result] { *result = Parse(text); });
//     co_await job->Wait();  // resumes on the first frame after the work ended
//
// The work must not touch scene objects or anything else the frame thread uses.
class BackgroundJob {
public:
    bool done() const { return finished_.load(std::memory_order_acquire); }

    struct Awaiter {
        std::shared_ptr<BackgroundJob> job;
        bool await_ready() const noexcept { return job->done(); }
        void await_suspend(coro::coroutine_handle<Routine::promise_type> h) noexcept;
        void await_resume() const noexcept {}
    };
    Awaiter Wait() { return Awaiter{shared_from_this_()}; }

private:
    friend class BackgroundWork;
    std::shared_ptr<BackgroundJob> shared_from_this_() { return self_.lock(); }

    std::function<void()> work_;
    std::atomic<bool> finished_{false};
    std::weak_ptr<BackgroundJob> self_;
};

// One worker thread, started on first use, takes the jobs in order. A build without
// threads (the web page without pthreads) does each job within Run, so it is done by the
// next check; the work bounds its own cost either way.
class BackgroundWork {
public:
    static std::shared_ptr<BackgroundJob> Run(std::function<void()> work);
    // Jobs queued or running now.
    static std::size_t pendingCount();
    // Whether jobs run on a thread of their own in this build.
    static bool threaded();
};

}  // namespace eng
