/*
 * Keeps the requests under way in one static state and hands them to a replaceable backend. A new
 * request is checked, listed as active and started; from then on the frame hook polls the backend,
 * which ends requests, and ended ones leave the list. A request turned away at the start comes
 * back already Failed and is never listed.
 */
#include "engine/platform/Http.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/backends/null/FakeHttpBackend.h"
#include "engine/core/Log.h"
#include "engine/core/RemoteText.h"
#include "engine/scene/Runtime.h"

namespace eng {

namespace {
struct HttpHook : FrameHook {
    void OnFrameInput() override { Http::Poll(); }
};

struct Active {
    std::shared_ptr<HttpRequest> request;
    bool logFailure = true;
};

// The hook sits in this static state because runtimes are given its address. `backend` is never
// null: SetBackend puts a FakeHttpBackend in place of a null one.
struct HttpState {
    std::unique_ptr<HttpBackend> backend = std::make_unique<FakeHttpBackend>();
    HttpLimits limits;
    std::vector<Active> active;
    HttpHook hook;
    bool networkAllowed = false;
    std::size_t refused = 0;
};

HttpState& State() {
    static HttpState state;
    return state;
}
}  // namespace

void Http::Attach() {
    // Runtimes come and go (one per test); adding an already registered hook does nothing.
    if (Runtime::Exists()) Runtime::Current().AddFrameHook(&State().hook);
}

std::shared_ptr<HttpRequest> Http::Get(std::string url) {
    return Get(std::move(url), State().limits);
}

std::shared_ptr<HttpRequest> Http::Get(std::string url, const HttpLimits& limits) {
    HttpState& s = State();
    auto request = HttpRequest::Create(std::move(url), limits);
    // Refused before it is listed, so Poll never sees the request and the warning has to be logged
    // here.
    if (!s.networkAllowed) {
        ++s.refused;
        request->Fail(std::string(kNetworkClosed));
        Log::Warning("HTTP GET " + RemoteText::ForLog(request->url()) +
                     " refused: " + std::string(kNetworkClosed));
        return request;
    }
    // Listed before Start because the backend may end the request inside Start; the next Poll then
    // finds it, logs a failure and drops it. The list's share also keeps the request alive for the
    // backend, which gets a plain reference.
    s.active.push_back({request, true});
    Attach();
    s.backend->Start(*request);
    return request;
}

bool Http::IsPageFilePath(std::string_view path) {
    if (path.empty() || path.size() > 200 || path.front() == '/' || path.front() == '.')
        return false;
    for (const char c : path) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == '/';
        if (!plain) return false;
    }
    // No part may climb out of the page's folder ("..") or be empty ("a//b").
    return path.find("..") == std::string_view::npos && path.find("//") == std::string_view::npos &&
           path.back() != '/';
}

std::shared_ptr<HttpRequest> Http::GetPageFile(std::string path, const HttpLimits& limits) {
    HttpState& s = State();
    auto request = HttpRequest::Create(std::move(path), limits);
    if (!IsPageFilePath(request->url())) {
        request->Fail("not a file beside the page");
        return request;
    }
    s.active.push_back({request, false});
    Attach();
    s.backend->Start(*request);
    return request;
}

void Http::SetNetworkAllowed(bool allowed) {
    State().networkAllowed = allowed;
}

bool Http::networkAllowed() {
    return State().networkAllowed;
}

std::size_t Http::refusedCount() {
    return State().refused;
}

void Http::SetBackend(std::unique_ptr<HttpBackend> backend) {
    HttpState& s = State();
    // Pending transfers are cancelled on the old backend before it is replaced below, and failed
    // so that routines waiting on them can resume. Clearing the list means Poll logs nothing for
    // them.
    for (Active& a : s.active) {
        if (!a.request->pending()) continue;
        s.backend->Cancel(*a.request);
        a.request->Fail("cancelled");
    }
    s.active.clear();
    s.backend = backend ? std::move(backend) : std::make_unique<FakeHttpBackend>();
}

HttpBackend& Http::backend() {
    return *State().backend;
}

const HttpLimits& Http::limits() {
    return State().limits;
}

void Http::SetLimits(const HttpLimits& limits) {
    State().limits = limits;
}

void Http::Poll() {
    HttpState& s = State();
    if (s.active.empty()) return;
    s.backend->Poll();
    // Runs after the backend's poll, so a request that ended there leaves in the same frame. A 404
    // is Done but not ok(), so it is logged too.
    std::erase_if(s.active, [](const Active& a) {
        const HttpRequest* request = a.request.get();
        if (request->pending()) return false;
        if (!request->ok() && a.logFailure)
            Log::Warning("HTTP GET " + RemoteText::ForLog(request->url()) +
                         " failed: " + RemoteText::ForLog(request->error()));
        return true;
    });
}

std::size_t Http::pendingCount() {
    const auto& active = State().active;
    // Ended requests stay listed until the next Poll, so the list's size could count too many.
    return std::size_t(std::count_if(active.begin(), active.end(),
                                     [](const Active& a) { return a.request->pending(); }));
}

}  // namespace eng
