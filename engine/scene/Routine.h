#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

#include "engine/scene/Coroutine.h"

namespace eng {

class Behaviour;

// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind : std::uint8_t { None, NextFrame, Seconds, RealSeconds, Poll };
    Kind kind = Kind::None;
    std::int64_t frame = 0;  // frame in which it suspended: it resumes on a later one
    double until = 0.0;      // game-clock (or real) time to resume at
    bool (*poll)(void*) = nullptr;
    void* pollContext = nullptr;
};

// Shared by a routine and the routines it awaits; lives in the outermost routine's frame.
struct RoutineState {
    RoutineWait wait;
    coro::coroutine_handle<> leaf;  // innermost routine, the one to resume
    bool done = false;
};

// Coroutine frames come from a small pool of size classes, so starting routines in a
// steady state does not touch the heap.
struct RoutineFramePool {
    static void* Allocate(std::size_t size);
    static void Free(void* p, std::size_t size);
};

// A resumable routine: a member function returning eng::Routine that uses
// `co_await eng::NextFrame{}`, `co_await eng::WaitForSeconds{s}` or awaits another
// routine. It does nothing until started with Behaviour::StartCoroutine.
class [[nodiscard]] Routine {
public:
    struct promise_type {
        RoutineState ownState;
        RoutineState* state = &ownState;
        coro::coroutine_handle<> continuation;
        coro::coroutine_handle<promise_type> child;  // an awaited routine, owned here

        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            coro::coroutine_handle<> await_suspend(coro::coroutine_handle<promise_type> h) noexcept {
                promise_type& p = h.promise();
                if (p.continuation) {
                    p.state->leaf = p.continuation;
                    return p.continuation;
                }
                p.state->done = true;
                return coro::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        ~promise_type() {
            if (child) child.destroy();
        }
        static void* operator new(std::size_t size) { return RoutineFramePool::Allocate(size); }
        static void operator delete(void* p, std::size_t size) { RoutineFramePool::Free(p, size); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    explicit operator bool() const { return bool(handle_); }
    Handle Release() { return std::exchange(handle_, {}); }

    // Awaiting a routine runs it inside the awaiting one until it finishes.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child; }
        coro::coroutine_handle<> await_suspend(Handle parent) noexcept {
            promise_type& pp = parent.promise();
            promise_type& cp = child.promise();
            cp.state = pp.state;
            cp.continuation = parent;
            pp.child = child;
            pp.state->leaf = child;
            return child;
        }
        void await_resume() noexcept {}
    };
    Awaiter operator co_await() && { return Awaiter{Release()}; }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

// Identifies a started routine, for StopCoroutine.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

namespace detail {
std::int64_t CurrentFrame();
double GameClock();
double RealClock();
// Records the wait in the shared state, so that a nested routine's wait reaches the scheduler.
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<Routine::promise_type> h) noexcept {
        RoutineState& st = *h.promise().state;
        st.wait = wait;
        st.wait.frame = CurrentFrame();
        st.leaf = h;
    }
    void await_resume() noexcept {}
};
}  // namespace detail

// Resume on the next frame.
struct NextFrame {
    detail::WaitAwaiter operator co_await() const {
        return {{RoutineWait::Kind::NextFrame, 0, 0.0, nullptr, nullptr}};
    }
};

// Resume once this many game-clock seconds have passed (never while the time scale is 0).
struct WaitForSeconds {
    float seconds = 0;
    detail::WaitAwaiter operator co_await() const {
        return {{RoutineWait::Kind::Seconds, 0, detail::GameClock() + seconds, nullptr, nullptr}};
    }
};

// Resume once this many seconds of real time have passed, whatever the time scale.
struct WaitForSecondsRealtime {
    float seconds = 0;
    detail::WaitAwaiter operator co_await() const {
        return {{RoutineWait::Kind::RealSeconds, 0, detail::RealClock() + seconds, nullptr, nullptr}};
    }
};

// Resume on the first frame on which the condition holds (checked once per frame).
struct WaitUntil {
    std::function<bool()> condition;
    struct Awaiter {
        const std::function<bool()>* condition;
        bool await_ready() const { return (*condition)(); }
        void await_suspend(coro::coroutine_handle<Routine::promise_type> h) noexcept {
            RoutineState& st = *h.promise().state;
            st.wait = {RoutineWait::Kind::Poll, detail::CurrentFrame(), 0.0,
                       [](void* c) { return (*static_cast<const std::function<bool()>*>(c))(); },
                       const_cast<std::function<bool()>*>(condition)};
            st.leaf = h;
        }
        void await_resume() noexcept {}
    };
    Awaiter operator co_await() const& { return Awaiter{&condition}; }
};

}  // namespace eng
