/*
 * Runs each HttpRequest as one emscripten fetch and reports the outcome to it. Start records a
 * Transfer in transfers_ and passes its address as the fetch's userData; the success and error
 * callbacks both lead to FetchCallbacks::Finish, which fills or fails the request, then drops the
 * record and closes the fetch. Cancel and the destructor clear userData before closing, so that a
 * callback set off by the close does not touch a request or record that is gone.
 */
#include "engine/backends/web/FetchHttpBackend.h"

#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/platform/HttpRequest.h"

namespace eng {

// Ties a browser fetch to its request. transfers_ owns it on the heap, so its address stays valid
// as userData when the vector grows.
struct FetchHttpBackend::Transfer {
    FetchHttpBackend* backend = nullptr;
    HttpRequest* request = nullptr;  // null once cancelled
    emscripten_fetch_t* fetch = nullptr;
};

struct FetchCallbacks {
    static void Finish(emscripten_fetch_t* fetch, bool success) {
        auto* t = static_cast<FetchHttpBackend::Transfer*>(fetch->userData);
        if (!t || !t->request) return;  // cancelled: Cancel closes and forgets it
        HttpRequest& request = *t->request;
        const int status = int(fetch->status);
        // A status such as 404 also counts as a response and reaches Finish; readyState 4 means
        // the exchange is complete.
        if (status >= 100 && status <= 599 && fetch->readyState == 4) {
            // A response arrived, whatever its status.
            if (fetch->numBytes > request.limits().maxBytes) {
                request.FailTooLarge();
            } else {
                request.Reserve(std::size_t(fetch->numBytes));
                // An empty body skips Append and finishes normally.
                if (fetch->numBytes > 0 &&
                    !request.Append(fetch->data, std::size_t(fetch->numBytes)))
                    request.FailTooLarge();
                else
                    request.Finish(status);
            }
        } else {
            request.Fail(success ? "the download ended without a response"
                                 : "no response (the network is down, the site is unreachable, "
                                   "the browser refused the request or it timed out)");
        }
        // Read out first, because the erase below destroys t.
        FetchHttpBackend* backend = t->backend;
        t->fetch = nullptr;
        std::erase_if(
            backend->transfers_,
            [&](const std::unique_ptr<FetchHttpBackend::Transfer>& p) { return p.get() == t; });
        emscripten_fetch_close(fetch);
    }
    static void OnSuccess(emscripten_fetch_t* fetch) { Finish(fetch, true); }
    static void OnError(emscripten_fetch_t* fetch) { Finish(fetch, false); }
};

FetchHttpBackend::FetchHttpBackend() = default;

FetchHttpBackend::~FetchHttpBackend() {
    for (auto& t : transfers_) {
        // Closing can run the error callback at once; with userData null it returns early and does
        // not erase from the vector being walked here.
        t->request = nullptr;
        if (!t->fetch) continue;
        t->fetch->userData = nullptr;
        emscripten_fetch_close(t->fetch);
    }
}

void FetchHttpBackend::Start(HttpRequest& request) {
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    // A timeout of 0 would mean no limit to the browser, so at least 1 ms is passed; 2.5 seconds
    // become 2500.
    attr.timeoutMSecs = unsigned(std::max(1.0, request.limits().totalTimeout * 1000.0));
    attr.onsuccess = &FetchCallbacks::OnSuccess;
    attr.onerror = &FetchCallbacks::OnError;
    auto transfer = std::make_unique<Transfer>();
    transfer->backend = this;
    transfer->request = &request;
    attr.userData = transfer.get();
    Transfer* t = transfer.get();
    // Must be in the list before the fetch starts, as a callback may run inside that call and
    // erase it.
    transfers_.push_back(std::move(transfer));
    emscripten_fetch_t* fetch = emscripten_fetch(&attr, request.url().c_str());
    // The callbacks may already have run (and forgotten the transfer).
    const bool stillThere =
        std::any_of(transfers_.begin(), transfers_.end(),
                    [&](const std::unique_ptr<Transfer>& p) { return p.get() == t; });
    if (!stillThere) return;
    if (!fetch) {
        std::erase_if(transfers_, [&](const std::unique_ptr<Transfer>& p) { return p.get() == t; });
        request.Fail("the browser could not start the download");
        return;
    }
    t->fetch = fetch;
}

void FetchHttpBackend::Cancel(HttpRequest& request) {
    for (auto it = transfers_.begin(); it != transfers_.end(); ++it) {
        Transfer& t = **it;
        if (t.request != &request) continue;
        t.request = nullptr;
        emscripten_fetch_t* fetch = t.fetch;
        // This ends the Transfer and invalidates it, which is why fetch was copied out and the
        // loop is left below.
        transfers_.erase(it);
        // Aborts the transfer; its error callback runs at once and finds nothing to do.
        if (fetch) {
            fetch->userData = nullptr;
            emscripten_fetch_close(fetch);
        }
        return;
    }
}

}  // namespace eng
