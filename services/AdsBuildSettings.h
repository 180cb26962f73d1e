#pragma once
#include <string_view>

namespace metro {

// The advertising settings this build was configured with (CMake cache variables, see
// services/CMakeLists.txt): the SDK account key, the three ad unit identifiers and the
// switches of the ads manager.
class AdsBuildSettings {
public:
    static std::string_view sdkKey();          // METRO_ADS_SDK_KEY
    static std::string_view interstitialId();  // METRO_ADS_INTERSTITIAL_ID
    static std::string_view rewardedId();      // METRO_ADS_REWARDED_ID
    static std::string_view bannerId();        // METRO_ADS_BANNER_ID
    static bool debugAds();                    // METRO_ADS_DEBUG
    static bool useMediationSdk();             // METRO_ADS_USE_MEDIATION
    static bool needBanner();                  // METRO_ADS_NEED_BANNER
};

}  // namespace metro
