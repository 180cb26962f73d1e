#pragma once

namespace eng {

class HttpRequest;

// Carries out Http's requests. Everything runs on the main thread: Start and Poll must
// return at once, whatever the network does.
class HttpBackend {
public:
    virtual ~HttpBackend() = default;
    // Begins the transfer. The request stays alive, and Pending, until the backend ends it
    // with Finish or Fail (from Start itself or from a later Poll) or Cancel is called.
    virtual void Start(HttpRequest& request) = 0;
    // Advances the transfers; called once per frame while any request is pending.
    virtual void Poll() = 0;
    // Abandons a pending request's transfer; the backend must forget the request.
    virtual void Cancel(HttpRequest& request) = 0;
};

}  // namespace eng
