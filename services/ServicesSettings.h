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
//       "privacy": [{"prefix": "com.studio", "url": "https://studio.example/privacy"}]
//     }
//
// Every member is optional; an absent one keeps its default:
// - bannerServerURL: "" (no promotion list: the cross-promotion banner and the house ads stay
//   quiet). {0} stands for the company name, {1} for the platform name; http or https only.
// - appIdentifier: Application::kDefaultIdentifier.
// - privacy: one row for our own publisher account, the identifier prefix "com.studio" and
//   its privacy page. A prefix is exactly ten characters, the first ten of an app identifier.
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
    std::vector<PrivacyRow> privacy{{"com.studio", "https://studio.example/privacy"}};

    // Reads the settings from a JSON text; false with the line, member and reason in `error`
    // when the text is not JSON, a member has the wrong type or value, or is unknown.
    static bool Parse(std::string_view text, ServicesSettings& out, std::string& error);
    // Reads the file. A missing file gives the defaults; a damaged one gives false and
    // "<path>: <reason>" in `error`, leaving `out` as it was.
    static bool Load(const std::string& path, ServicesSettings& out, std::string& error);
};

}  // namespace metro
