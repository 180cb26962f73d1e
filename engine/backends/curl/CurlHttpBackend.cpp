/*
 * Runs downloads on one curl multi handle without threads of its own. Start sets up an easy handle
 * and a Transfer for a request, and Poll must then be called repeatedly: it moves the data, which
 * reaches the request through OnData, and reports each result. Requests are held by plain pointer
 * and not owned, so one must stay alive until it has its result or is cancelled.
 */
#include "engine/backends/curl/CurlHttpBackend.h"

#include <curl/curl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/platform/HttpRequest.h"

namespace eng {

namespace {

constexpr const char* kProtocols = "http,https";
// An https download never continues over plain http.
constexpr const char* kSecureOnly = "https";
constexpr const char* kUserAgent = "MetroCab/0.1";

struct Transfer {
    HttpRequest* request = nullptr;
    CURL* easy = nullptr;
    bool tooLarge = false;
    char error[CURL_ERROR_SIZE] = {};
};

// At least 1, because curl takes 0 as its default connect timeout or as no total timeout. 2.5 s
// gives 2500, and 0.0004 s would round down to 0 but gives 1.
long Milliseconds(double seconds) {
    return std::max(1L, long(seconds * 1000.0));
}

std::size_t OnData(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    if (!t->request->Append(data, n)) {
        // curl reports the abort only as a write error; the flag lets Poll tell it from other
        // failures.
        t->tooLarge = true;
        return 0;  // anything but n aborts the transfer
    }
    return n;
}

// curl may leave the error buffer empty, and then the general text for the code is used.
std::string Describe(const Transfer& t, CURLcode code) {
    return t.error[0] != '\0' ? std::string(t.error) : std::string(curl_easy_strerror(code));
}

}  // namespace

struct CurlHttpBackend::Impl {
    CURLM* multi = nullptr;
    std::vector<std::unique_ptr<Transfer>> transfers;

    // The easy handle must leave the multi handle before it is cleaned up. The erase frees the
    // Transfer, so t is dangling afterwards.
    void Remove(Transfer& t) {
        curl_multi_remove_handle(multi, t.easy);
        curl_easy_cleanup(t.easy);
        std::erase_if(transfers, [&](const std::unique_ptr<Transfer>& p) { return p.get() == &t; });
    }
};

CurlHttpBackend::CurlHttpBackend() : impl_(std::make_unique<Impl>()) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    impl_->multi = curl_multi_init();
}

CurlHttpBackend::~CurlHttpBackend() {
    // Done by hand because Remove would erase from the vector this loop runs over. The requests
    // are not told; the multi handle goes only after its easy handles.
    for (auto& t : impl_->transfers) {
        curl_multi_remove_handle(impl_->multi, t->easy);
        curl_easy_cleanup(t->easy);
    }
    impl_->transfers.clear();
    if (impl_->multi) curl_multi_cleanup(impl_->multi);
    curl_global_cleanup();
}

std::size_t CurlHttpBackend::inFlight() const {
    return impl_->transfers.size();
}

void CurlHttpBackend::Start(HttpRequest& request) {
    if (!impl_->multi) {
        request.Fail("the download library could not start");
        return;
    }
    auto transfer = std::make_unique<Transfer>();
    Transfer& t = *transfer;
    t.request = &request;
    t.easy = curl_easy_init();
    if (!t.easy) {
        request.Fail("the download library could not start a transfer");
        return;
    }
    const HttpLimits& limits = request.limits();
    CURL* e = t.easy;
    CURLcode code = CURLE_OK;
    // Keeps the first error and skips the options after it, so one check at the end is enough.
    // Taking the value by copy also turns the error array into the pointer curl expects.
    auto set = [&](CURLoption option, auto value) {
        if (code == CURLE_OK) code = curl_easy_setopt(e, option, value);
    };
    set(CURLOPT_ERRORBUFFER, t.error);
    set(CURLOPT_PRIVATE, static_cast<void*>(&t));
    set(CURLOPT_URL, request.url().c_str());
    set(CURLOPT_PROTOCOLS_STR, kProtocols);
    // Searching from position 0 can match only at the very start, so the same text later in the
    // url does not count.
    const bool secure = request.url().rfind("https://", 0) == 0;
    set(CURLOPT_REDIR_PROTOCOLS_STR, secure ? kSecureOnly : kProtocols);
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, long(std::max(0, limits.maxRedirects)));
    set(CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(limits.connectTimeout));
    set(CURLOPT_TIMEOUT_MS, Milliseconds(limits.totalTimeout));
    // An announced length over the limit ends the transfer before the body; OnData
    // enforces the limit whatever the server announces.
    set(CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits.maxBytes));
    set(CURLOPT_WRITEFUNCTION, &OnData);
    set(CURLOPT_WRITEDATA, static_cast<void*>(&t));
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_USERAGENT, kUserAgent);
    if (code == CURLE_OK) {
        CURLMcode added = curl_multi_add_handle(impl_->multi, e);
        if (added != CURLM_OK) {
            curl_easy_cleanup(e);
            request.Fail(std::string("the download could not start: ") +
                         curl_multi_strerror(added));
            return;
        }
    } else {
        std::string error = Describe(t, code);
        // This transfer never reached the list, so its handle is freed here; the Transfer itself
        // goes with the unique_ptr.
        curl_easy_cleanup(e);
        request.Fail(error);
        return;
    }
    // Moves only the pointer: the Transfer stays at the address curl was given for its error
    // buffer, private data and write callback, even when the vector grows.
    impl_->transfers.push_back(std::move(transfer));
}

void CurlHttpBackend::Poll() {
    if (impl_->transfers.empty()) return;
    int running = 0;
    curl_multi_perform(impl_->multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(impl_->multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* easy = msg->easy_handle;
        // Copied out now, because the message does not survive the removal of its handle.
        CURLcode code = msg->data.result;
        char* priv = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, &priv);
        auto* t = reinterpret_cast<Transfer*>(priv);
        if (!t) continue;
        HttpRequest& request = *t->request;
        // Means that the transfer itself worked, not that the server agreed: a 404 also arrives
        // here and goes to Finish as its status.
        if (code == CURLE_OK) {
            long status = 0;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            request.Finish(int(status));
        } else if (t->tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            request.FailTooLarge();
        } else {
            request.Fail(Describe(*t, code));
        }
        impl_->Remove(*t);
    }
}

void CurlHttpBackend::Cancel(HttpRequest& request) {
    for (auto& t : impl_->transfers) {
        if (t->request == &request) {
            impl_->Remove(*t);
            // Must leave at once, since Remove has changed the vector under the loop. The request
            // gets neither Finish nor Fail, and one that is not in flight is ignored.
            return;
        }
    }
}

}  // namespace eng
