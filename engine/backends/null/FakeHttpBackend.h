#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/HttpBackend.h"

namespace eng {

// An HttpBackend for tests and headless runs: answers from a script, frame-exactly, and
// keeps the maxBytes limit like a real transfer. A URL without a script fails.
class FakeHttpBackend : public HttpBackend {
public:
    static constexpr std::string_view kUnscriptedError = "offline: nothing answers this address";

    // Every later request for `url` gets this response, on the `delayFrames`-th poll after
    // it started (the first poll at the earliest).
    void Respond(std::string url, std::string body, int status = 200, int delayFrames = 1);
    // Every later request for `url` fails with this text: no response arrives.
    void Fail(std::string url, std::string error, int delayFrames = 1);
    void ClearScript() { script_.clear(); }
    // Every URL requested, in order.
    const std::vector<std::string>& requested() const { return requested_; }
    std::size_t inFlight() const { return inFlight_.size(); }

    void Start(HttpRequest& request) override;
    void Poll() override;
    void Cancel(HttpRequest& request) override;

private:
    struct Response {
        int status = 200;
        std::string body;
        std::string error;  // when set, the request fails with it
        int delayFrames = 1;
    };
    struct InFlight {
        HttpRequest* request;
        Response response;
        int framesLeft;
    };
    std::map<std::string, Response, std::less<>> script_;
    std::vector<InFlight> inFlight_;
    std::vector<std::string> requested_;
};

}  // namespace eng
