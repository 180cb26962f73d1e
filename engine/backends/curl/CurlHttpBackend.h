#pragma once
#include <cstddef>
#include <memory>

#include "engine/platform/HttpBackend.h"

namespace eng {

// Downloads with libcurl's multi interface: transfers advance a little on every Poll and
// never block. Only http and https are allowed (redirects included, at most the
// request's maxRedirects); the connect and total timeouts and the size limit come from
// the request's HttpLimits.
class CurlHttpBackend : public HttpBackend {
public:
    CurlHttpBackend();
    ~CurlHttpBackend() override;
    CurlHttpBackend(const CurlHttpBackend&) = delete;
    CurlHttpBackend& operator=(const CurlHttpBackend&) = delete;

    void Start(HttpRequest& request) override;
    void Poll() override;
    void Cancel(HttpRequest& request) override;
    std::size_t inFlight() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
