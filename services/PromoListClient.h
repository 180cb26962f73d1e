#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ads/HouseCreative.h"
#include "engine/platform/ParsedDownload.h"
#include "services/CrossPromoBanner.h"

namespace metro {

// What a downloaded promotion list gives, read once off the frame thread: the entries that
// passed every check (at most CrossPromoBanner::kMaxEntries), and the same entries without
// the running app as house-ad creatives.
struct PromoEntries {
    std::vector<CrossPromoBanner::CrossGame> games;
    std::vector<eng::HouseCreative> creatives;
    std::size_t leftOut = 0;  // lines that were not an entry we may show
    std::size_t lines = 0;    // non-empty lines read
};
using PromoList = eng::ParsedDownload<PromoEntries>;

// Downloads of the promotion list, shared by the cross-promotion banner and the house ads.
// A download for the same address, under way or ended (well or not) less than
// kFailureHoldoff seconds ago, is handed back instead of a new one: the banner and the house
// ads share one download and one reading of it, and an unreachable promotion server is
// asked, and logged as failing, once in that time rather than by every banner and every
// ad retry. A list is at most kMaxListBytes; its lines are
// checked and read once, however many readers share it.
class PromoListClient {
public:
    static constexpr double kFailureHoldoff = 60.0;  // seconds of real time
    static constexpr std::size_t kMaxListBytes = 256u << 10;

    static std::shared_ptr<PromoList> Fetch(const std::string& url);
    // The entries of a list that has ended well, else null. The first read of a list that
    // left lines out logs one warning saying how many.
    static const PromoEntries* Read(PromoList& list);
    // Forgets every download (tests; a changed network).
    static void Forget();

    // The checked entries of a list text, for the app `identifier` (the house creatives leave
    // it out). Any thread.
    static PromoEntries ReadList(std::string_view text, std::string_view identifier);
};

}  // namespace metro
