/*
 * Plays scripted HTTP answers poll by poll. Start copies the URL's script entry into the in-flight
 * list, so later script changes leave running requests alone; Poll counts each one down and ends
 * it through the request's own methods; Cancel drops it without such a call.
 */
#include "engine/backends/null/FakeHttpBackend.h"

#include <algorithm>
#include <utility>

#include "engine/platform/HttpRequest.h"

namespace eng {

void FakeHttpBackend::Respond(std::string url, std::string body, int status, int delayFrames) {
    script_.insert_or_assign(std::move(url), Response{status, std::move(body), {}, delayFrames});
}

void FakeHttpBackend::Fail(std::string url, std::string error, int delayFrames) {
    script_.insert_or_assign(std::move(url), Response{0, {}, std::move(error), delayFrames});
}

void FakeHttpBackend::Start(HttpRequest& request) {
    requested_.push_back(request.url());
    Response response;
    if (auto it = script_.find(request.url()); it != script_.end()) {
        response = it->second;
    } else {
        response.error = kUnscriptedError;
    }
    // A delay of 0 becomes 1, which the next Poll counts down to 0 and answers; a delay of 3 is
    // answered by the third Poll.
    int frames = std::max(1, response.delayFrames);
    inFlight_.push_back({&request, std::move(response), frames});
}

void FakeHttpBackend::Poll() {
    for (InFlight& f : inFlight_) {
        if (--f.framesLeft > 0) continue;
        const Response& r = f.response;
        if (!r.error.empty()) {
            f.request->Fail(r.error);
        } else if (!f.request->Append(r.body.data(), r.body.size())) {
            f.request->FailTooLarge();
        } else {
            f.request->Finish(r.status);
        }
        // Marks the entry as done; erasing inside the loop would invalidate its iterators.
        f.request = nullptr;
    }
    std::erase_if(inFlight_, [](const InFlight& f) { return f.request == nullptr; });
}

void FakeHttpBackend::Cancel(HttpRequest& request) {
    std::erase_if(inFlight_, [&](const InFlight& f) { return f.request == &request; });
}

}  // namespace eng
