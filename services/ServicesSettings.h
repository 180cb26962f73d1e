#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/Application.h"

namespace metro {

// Settings of the promotion and sharing services, read from data/services.json:
//
//     {
//       "bannerServerURL": "https://promo.example/list/{0}/{1}.txt",
//       "appIdentifier": "com.studio.metrocab",
//       "privacy": [{"prefix": "com.studio", "url": "https://studio.example/privacy"}],
//       "rateUsURL": "https://studio.example/metrocab"
//     }
//
// Every member is optional; an absent one keeps its default:
// - bannerServerURL: "" (no promotion list: the cross-promotion banner and the house ads stay
//   quiet). {0} stands for the company name, {1} for the platform name; https only (plain
//   http only to this machine, for tests and local servers).
// - appIdentifier: Application::kDefaultIdentifier.
// - privacy: none. Rows map a publisher account, the first ten characters of an app
//   identifier, to its privacy page on the web (https). Without a row for the running app
//   the privacy screen shows the notice shipped with the game and offers no web page.
// - rateUsURL: "" (the game's own page, https, opened by RATE US; none: no RATE US button).
class ServicesSettings {
public:
    struct PrivacyRow {
        std::string prefix;
        std::string url;
        bool operator==(const PrivacyRow&) const = default;
    };
    static constexpr std::string_view kFileName = "services.json";
    static constexpr std::size_t kPrefixLength = 10;

    std::string bannerServerURL;
    std::string appIdentifier{eng::Application::kDefaultIdentifier};
    std::vector<PrivacyRow> privacy;
    std::string rateUsURL;

    // The web privacy page of the publisher whose prefix starts `identifier`; "" when no row
    // matches.
    std::string PrivacyPageFor(std::string_view identifier) const;

    // Reads the settings from a JSON text; false with the line, member and reason in `error`
    // when the text is not JSON, a member has the wrong type or value, or is unknown.
    static bool Parse(std::string_view text, ServicesSettings& out, std::string& error);
    // Reads the file. A missing file gives the defaults; a damaged one gives false and
    // "<path>: <reason>" in `error`, leaving `out` as it was.
    static bool Load(const std::string& path, ServicesSettings& out, std::string& error);
};

}  // namespace metro
