// The services settings and the promotion list: settings that are accepted keep the rules
// the game relies on (https addresses), refusals say why in one line; the list parser keeps
// its bounds.
#include <cstdint>
#include <string>
#include <string_view>

#include "services/CrossPromoBanner.h"
#include "services/ServicesSettings.h"
#include "tests/fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1) {
        std::size_t lines = 0;
        const auto entries = metro::CrossPromoBanner::ParseList(text, &lines);
        FUZZ_CHECK(entries.size() <= metro::CrossPromoBanner::kMaxEntries, "too many entries");
        FUZZ_CHECK(entries.size() <= lines, "more entries than lines");
        return 0;
    }
    metro::ServicesSettings settings;
    std::string error;
    if (!metro::ServicesSettings::Parse(text, settings, error)) {
        FUZZ_CHECK(!error.empty() && error.find('\n') == std::string::npos, error);
        return 0;
    }
    const auto secure = [](const std::string& url) {
        return url.empty() || url.rfind("https://", 0) == 0 ||
               url.rfind("http://127.0.0.1", 0) == 0 || url.rfind("http://localhost", 0) == 0 ||
               url.rfind("http://[::1]", 0) == 0;
    };
    FUZZ_CHECK(secure(settings.rateUsURL), settings.rateUsURL);
    for (const auto& row : settings.privacy) FUZZ_CHECK(secure(row.url), row.url);
    return 0;
}
