#pragma once
#include <memory>
#include <vector>

#include "engine/platform/HttpBackend.h"

namespace eng {

// Downloads in the browser through emscripten's fetch (an XMLHttpRequest per request).
// The browser runs the transfer and calls back between frames, so Poll has nothing to do.
// The browser follows redirects itself (at most its own limit) and applies its own rules
// about which sites a page may read; the total timeout and the size limit are the request's.
class FetchHttpBackend : public HttpBackend {
public:
    FetchHttpBackend();
    ~FetchHttpBackend() override;
    void Start(HttpRequest& request) override;
    void Poll() override {}
    void Cancel(HttpRequest& request) override;

    struct Transfer;

private:
    std::vector<std::unique_ptr<Transfer>> transfers_;
    friend struct FetchCallbacks;
};

}  // namespace eng
