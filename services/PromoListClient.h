#pragma once
#include <memory>
#include <string>

namespace eng {
class HttpRequest;
}

namespace metro {

// Downloads of the promotion list, shared by the cross-promotion banner and the house ads.
// Every fetch is a new download, except that a download already under way for the same
// address is joined, and a failed one is handed back again for kFailureHoldoff seconds: an
// unreachable promotion server is asked, and logged as failing, once in that time rather
// than by every banner and every ad retry.
class PromoListClient {
public:
    static constexpr double kFailureHoldoff = 60.0;  // seconds of real time

    static std::shared_ptr<eng::HttpRequest> Fetch(const std::string& url);
    // Forgets every download (tests; a changed network).
    static void Forget();
};

}  // namespace metro
