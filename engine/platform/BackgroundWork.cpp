/*
 * Runs closures away from the frame thread and lets a coroutine wait for them by polling. With
 * threads, Run queues the job under the mutex and wakes a single worker, which takes jobs from the
 * front, runs each without the lock and then sets its finished flag. Without threads, Run does the
 * work before it returns and nothing is ever pending. In both builds the flag is stored with
 * release order after the work's last write, so a frame thread that sees done() also sees the
 * output.
 */
#include "engine/platform/BackgroundWork.h"

#include <deque>

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define METRO_NO_THREADS 1
#else
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

namespace eng {

void BackgroundJob::Awaiter::await_suspend(
    coro::coroutine_handle<Routine::promise_type> h) noexcept {
    RoutineState& st = *h.promise().state;
    // The poll gets a raw pointer; the awaiter's shared_ptr keeps the job alive while the
    // coroutine is suspended.
    st.wait = {RoutineWait::Kind::Poll, detail::CurrentFrame(), 0.0,
               [](void* j) { return static_cast<const BackgroundJob*>(j)->done(); }, job.get()};
    st.leaf = h;
}

#if defined(METRO_NO_THREADS)

std::shared_ptr<BackgroundJob> BackgroundWork::Run(std::function<void()> work) {
    auto job = std::make_shared<BackgroundJob>();
    job->self_ = job;
    if (work) work();
    job->finished_.store(true, std::memory_order_release);
    return job;
}

std::size_t BackgroundWork::pendingCount() {
    return 0;
}

bool BackgroundWork::threaded() {
    return false;
}

#else

namespace {

struct Worker {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::shared_ptr<BackgroundJob> > queue;  // guarded by mutex
    std::size_t running = 0;                            // guarded by mutex
    bool stop = false;                                  // guarded by mutex
    std::thread thread;

    // Setting stop under the mutex keeps the worker from missing it between its check and its
    // sleep. The join lets a job that is already running finish.
    ~Worker() {
        {
            std::lock_guard lock(mutex);
            stop = true;
            queue.clear();  // the application is ending: what has not started never will
        }
        wake.notify_all();
        if (thread.joinable()) thread.join();
    }

    void Loop(std::function<void(BackgroundJob&)> runJob) {
        for (;;) {
            std::shared_ptr<BackgroundJob> job;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return stop || !queue.empty(); });
                if (stop) return;
                job = std::move(queue.front());
                queue.pop_front();
                // Counted in the same locked step as the pop, so pendingCount() never misses a job
                // between queue and run.
                ++running;
            }
            runJob(*job);
            std::lock_guard lock(mutex);
            --running;
        }
    }
};

Worker& TheWorker() {
    static Worker worker;
    return worker;
}

}  // namespace

std::shared_ptr<BackgroundJob> BackgroundWork::Run(std::function<void()> work) {
    auto job = std::make_shared<BackgroundJob>();
    job->self_ = job;
    job->work_ = std::move(work);
    Worker& w = TheWorker();
    {
        // The lock also covers starting the thread, so two first callers cannot start two workers.
        std::lock_guard lock(w.mutex);
        if (!w.thread.joinable()) {
            w.thread = std::thread([&w] {
                w.Loop([](BackgroundJob& j) {
                    if (j.work_) j.work_();
                    j.work_ = nullptr;  // what it captured goes with it, off the frame thread
                    j.finished_.store(true, std::memory_order_release);
                });
            });
        }
        w.queue.push_back(job);
    }
    w.wake.notify_one();
    return job;
}

std::size_t BackgroundWork::pendingCount() {
    Worker& w = TheWorker();
    std::lock_guard lock(w.mutex);
    return w.queue.size() + w.running;
}

bool BackgroundWork::threaded() {
    return true;
}

#endif

}  // namespace eng
