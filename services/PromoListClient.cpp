/*
 * Keeps one download per address and turns its text into checked entries for every reader. Fetch
 * hands out the kept download or starts a new one, ReadList does the parsing and checking for it,
 * and Read gives the result once the download is ready. The kept downloads are a static vector
 * without a lock, so Fetch, Read and Forget must not run at the same time on different threads.
 */
#include "services/PromoListClient.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/RemoteText.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/Http.h"
#include "services/WebAddress.h"

namespace metro {

namespace {
struct Entry {
    std::string url;
    std::shared_ptr<PromoList> list;
    double startedAt = 0.0;
    bool reported = false;
};
std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}

// An empty id passes, since the field is optional.
bool IsStoreId(std::string_view id) {
    if (id.size() > 20) return false;
    for (char c : id)
        if (c < '0' || c > '9') return false;
    return true;
}
}  // namespace

PromoEntries PromoListClient::ReadList(std::string_view text, std::string_view identifier) {
    PromoEntries out;
    std::size_t parsed = 0;
    std::vector<CrossPromoBanner::CrossGame> games = CrossPromoBanner::ParseList(text, &parsed);
    out.lines = parsed;
    for (CrossPromoBanner::CrossGame& g : games) {
        // Only addresses and package names that the downloads and the URL opener take as
        // they are; anything else is not shown at all.
        if (!WebAddress::IsFetchable(g.img) || !WebAddress::IsPackageName(g.bundle) ||
            !IsStoreId(g.iosId) || !eng::Application::CanOpenURL(g.GetUrl()))
            continue;
        out.games.push_back(std::move(g));
    }
    // Taken before the running app is removed, so that app does not count as left out.
    out.leftOut = out.lines - out.games.size();
    std::vector<CrossPromoBanner::CrossGame> others = out.games;
    CrossPromoBanner::RemoveApp(others, identifier);
    for (const auto& g : others) out.creatives.push_back({g.img, g.GetUrl()});
    return out;
}

std::shared_ptr<PromoList> PromoListClient::Fetch(const std::string& url) {
    const double now = eng::Time::unscaledTimeAsDouble();
    Entry* entry = nullptr;
    for (Entry& e : Entries())
        if (e.url == url) entry = &e;
    if (entry) {
        PromoList& last = *entry->list;
        if (!last.Ready()) return entry->list;
        // Age counts from the start of the download. One begun at 100 s is handed back at 130 s
        // once ended, but replaced at 160 s; one still under way is handed back at any age.
        const double age = now - entry->startedAt;
        if (age >= 0.0 && age < kFailureHoldoff) return entry->list;
    } else {
        entry = &Entries().emplace_back();
        entry->url = url;
    }
    eng::HttpLimits limits = eng::Http::limits();
    limits.maxBytes = std::min(limits.maxBytes, kMaxListBytes);
    // Readers holding the previous list keep it. The identifier is copied into the function
    // because the parsing runs later, off this thread.
    entry->list = std::make_shared<PromoList>(
        eng::Http::Get(url, limits),
        [identifier = eng::Application::identifier()](std::string_view text) {
            return ReadList(text, identifier);
        });
    entry->startedAt = now;
    entry->reported = false;
    return entry->list;
}

const PromoEntries* PromoListClient::Read(PromoList& list) {
    if (!list.Ready() || !list.ok()) return nullptr;
    const PromoEntries& entries = list.value();
    for (Entry& e : Entries()) {
        // A list that Fetch has since replaced matches no entry; its reader still gets the result,
        // without a warning.
        if (e.list.get() != &list || e.reported) continue;
        e.reported = true;
        if (entries.leftOut > 0)
            eng::Log::Warning("promotion list " + eng::RemoteText::ForLog(e.url) + ": " +
                              std::to_string(entries.leftOut) + " of " +
                              std::to_string(entries.lines) +
                              " lines left out (bad address or package name, too long, or past "
                              "the first " +
                              std::to_string(CrossPromoBanner::kMaxEntries) + " entries)");
    }
    return &entries;
}

void PromoListClient::Forget() {
    Entries().clear();
}

}  // namespace metro
