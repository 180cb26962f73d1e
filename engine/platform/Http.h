#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "engine/platform/HttpBackend.h"
#include "engine/platform/HttpLimits.h"
#include "engine/platform/HttpRequest.h"

namespace eng {

// Asynchronous HTTP GET. Requests advance once per frame, in the input step of the
// running Runtime, and never hold a frame up:
//
//     auto req = Http::Get(url);
//     co_await req->Wait();
//     if (req->ok()) texture.LoadImage(req->body());
//
// A request that ends without a 2xx response logs one warning saying why (the URL and the
// reason escaped and cut short: both may come from a server). Until a backend is installed,
// a FakeHttpBackend with nothing scripted answers (every request fails), so headless runs
// never touch the network.
//
// Nothing goes out before the application opens the network (the player has agreed to it):
// while it is closed, every request fails at once with kNetworkClosed and never reaches the
// backend.
class Http {
public:
    static constexpr std::string_view kNetworkClosed = "the network is off (no consent)";

    static std::shared_ptr<HttpRequest> Get(std::string url);
    // With limits of its own (a smaller size cap for a small file, say).
    static std::shared_ptr<HttpRequest> Get(std::string url, const HttpLimits& limits);

    // A file of the game's own that is served beside the web page, such as
    // "announcements/line-1/00-here.ogg": a path relative to the page's folder. It goes to
    // the server the page itself came from, as the page's other files do, not out to the
    // network, so it needs no consent. A path that could lead anywhere else (a scheme, a
    // leading '/', a '..' part, or any character but letters, digits and "-_./") fails at
    // once. A failure is not logged: the caller says once what it went without.
    static std::shared_ptr<HttpRequest> GetPageFile(std::string path, const HttpLimits& limits);
    static bool IsPageFilePath(std::string_view path);

    static void SetNetworkAllowed(bool allowed);
    static bool networkAllowed();
    // Requests refused because the network was closed, since the start (tests).
    static std::size_t refusedCount();

    // Installs a backend; requests still pending on the old one fail as cancelled.
    static void SetBackend(std::unique_ptr<HttpBackend> backend);
    static HttpBackend& backend();

    // Limits given to requests made from now on.
    static const HttpLimits& limits();
    static void SetLimits(const HttpLimits& limits);

    // Advances pending requests. The frame hook calls it; call it directly only when no
    // Runtime runs.
    static void Poll();
    static std::size_t pendingCount();

private:
    friend struct HttpRequest::Awaiter;
    // Makes sure the running Runtime polls the requests.
    static void Attach();
};

}  // namespace eng
