#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/HttpLimits.h"
#include "engine/scene/Routine.h"

namespace eng {

// One asynchronous GET, made by Http::Get. It is Pending until the backend finishes it:
// Done when a response arrived (whatever its status), Failed when none did (no
// connection, timeout, size limit, cancelled). A routine waits with
// `co_await request->Wait();`.
class HttpRequest : public std::enable_shared_from_this<HttpRequest> {
    struct Key {};

public:
    enum class State : std::uint8_t { Pending, Done, Failed };

    HttpRequest(Key, std::string url, const HttpLimits& limits);
    static std::shared_ptr<HttpRequest> Create(std::string url, const HttpLimits& limits) {
        return std::make_shared<HttpRequest>(Key{}, std::move(url), limits);
    }

    const std::string& url() const { return url_; }
    const HttpLimits& limits() const { return limits_; }
    State state() const { return state_; }
    bool pending() const { return state_ == State::Pending; }
    // Done with a 2xx status.
    bool ok() const { return state_ == State::Done && status_ >= 200 && status_ < 300; }
    // The HTTP status of the response; 0 while pending and when no response came.
    int status() const { return status_; }
    // The response body (empty unless Done).
    const std::vector<std::uint8_t>& body() const { return body_; }
    std::string_view text() const {
        return {reinterpret_cast<const char*>(body_.data()), body_.size()};
    }
    // Why the request is not ok(); empty while pending and when it is.
    const std::string& error() const { return error_; }

    // Resumes the awaiting routine on the first frame after the request finished
    // (at once if it already has). Holds the request alive while waiting.
    struct Awaiter {
        std::shared_ptr<HttpRequest> request;
        bool await_ready() const noexcept { return !request->pending(); }
        void await_suspend(coro::coroutine_handle<Routine::promise_type> h) noexcept;
        void await_resume() const noexcept {}
    };
    Awaiter Wait() { return Awaiter{shared_from_this()}; }

    // ---- for backends ----
    // Appends received bytes; false (and nothing kept) when they would pass maxBytes.
    bool Append(const void* data, std::size_t size);
    // Reserves room for a body of a known size, within maxBytes.
    void Reserve(std::size_t size);
    // Ends the request with the response received so far.
    void Finish(int status);
    void Fail(std::string error);
    // Fails with the standard text for a body that passed maxBytes.
    void FailTooLarge();

private:
    std::string url_;
    HttpLimits limits_;
    State state_ = State::Pending;
    int status_ = 0;
    std::vector<std::uint8_t> body_;
    std::string error_;
};

}  // namespace eng
