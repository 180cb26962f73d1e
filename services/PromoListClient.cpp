#include "services/PromoListClient.h"

#include <vector>

#include "engine/core/Time.h"
#include "engine/platform/Http.h"

namespace metro {

namespace {
struct Entry {
    std::string url;
    std::shared_ptr<eng::HttpRequest> request;
    double startedAt = 0.0;
};
std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}
}  // namespace

std::shared_ptr<eng::HttpRequest> PromoListClient::Fetch(const std::string& url) {
    const double now = eng::Time::unscaledTimeAsDouble();
    Entry* entry = nullptr;
    for (Entry& e : Entries())
        if (e.url == url) entry = &e;
    if (entry) {
        const eng::HttpRequest& last = *entry->request;
        if (last.pending()) return entry->request;
        const double age = now - entry->startedAt;
        if (!last.ok() && age >= 0.0 && age < kFailureHoldoff) return entry->request;
    } else {
        entry = &Entries().emplace_back();
        entry->url = url;
    }
    entry->request = eng::Http::Get(url);
    entry->startedAt = now;
    return entry->request;
}

void PromoListClient::Forget() {
    Entries().clear();
}

}  // namespace metro
