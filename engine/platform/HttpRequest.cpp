/*
 * Collects a response within its size limit, settles the request once, and parks a waiting routine
 * until then.
 */
#include "engine/platform/HttpRequest.h"

#include <algorithm>

#include "engine/platform/Http.h"

namespace eng {

HttpRequest::HttpRequest(Key, std::string url, const HttpLimits& limits)
    : url_(std::move(url)), limits_(limits) {}

bool HttpRequest::Append(const void* data, std::size_t size) {
    // Compares with the room left, since adding the sizes could overflow: with a limit of 100 and
    // 90 bytes held, 10 more fit and 11 are refused.
    if (size > limits_.maxBytes - std::min(body_.size(), limits_.maxBytes)) return false;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    body_.insert(body_.end(), bytes, bytes + size);
    return true;
}

void HttpRequest::Reserve(std::size_t size) {
    body_.reserve(std::min(size, limits_.maxBytes));
}

void HttpRequest::Finish(int status) {
    // The first ending wins; a later Finish or Fail changes nothing.
    if (!pending()) return;
    if (status <= 0) {
        Fail("no HTTP status in the response");
        return;
    }
    state_ = State::Done;
    status_ = status;
    if (!ok()) error_ = "HTTP status " + std::to_string(status);
}

void HttpRequest::Fail(std::string error) {
    if (!pending()) return;
    state_ = State::Failed;
    status_ = 0;
    body_.clear();
    body_.shrink_to_fit();
    error_ = error.empty() ? "failed" : std::move(error);
}

void HttpRequest::FailTooLarge() {
    Fail("response larger than the limit of " + std::to_string(limits_.maxBytes) + " bytes");
}

void HttpRequest::Awaiter::await_suspend(coro::coroutine_handle<Routine::promise_type> h) noexcept {
    Http::Attach();
    RoutineState& st = *h.promise().state;
    // The raw pointer stays valid because the Awaiter, kept in the suspended routine, shares
    // ownership of the request.
    st.wait = {RoutineWait::Kind::Poll, detail::CurrentFrame(), 0.0,
               [](void* r) { return !static_cast<const HttpRequest*>(r)->pending(); },
               request.get()};
    st.leaf = h;
}

}  // namespace eng
