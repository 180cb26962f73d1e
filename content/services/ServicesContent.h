#pragma once
// The services as the scenes place them: the ads manager with its fake-ad canvas, the
// cross-promotion banner, the share and privacy buttons, and the start-up wiring of the
// services settings (app identifier, house ads).
#include <string>
#include <string_view>

#include "engine/core/Vector2.h"
#include "services/AdsBuildSettings.h"
#include "services/ServicesSettings.h"

namespace eng {
class Button;
class Transform;
}  // namespace eng

namespace metro {
class CrossPromoBanner;
class ZRAdsManager;
class ZRSocialButtons;
}  // namespace metro

namespace metro::content {

// The ads manager's scene values; by default those this build was configured with.
struct AdsManagerOptions {
    bool isDebugAds = AdsBuildSettings::debugAds();
    bool isNeedBanner = AdsBuildSettings::needBanner();
    bool isUsedMediationSDK = AdsBuildSettings::useMediationSdk();
    std::string maxInterstitialId{AdsBuildSettings::interstitialId()};
    std::string maxRewardedId{AdsBuildSettings::rewardedId()};
    std::string maxBannerId{AdsBuildSettings::bannerId()};
};

// Reads <dataDir>/services.json; a damaged file is logged as a warning naming the file and
// the member, and the defaults are used.
ServicesSettings LoadServicesSettings(const std::string& dataDir);

// Start-up: keeps the settings for the scenes, makes their app identifier the running app's,
// opens the network only if the player has agreed (PrivacyConsent), installs the house ad
// network, fed with the settings' promotion list, and routes the ride's interstitial
// requests to ZRAdsManager::Instance().
void InstallServices(const ServicesSettings& settings);
// The settings InstallServices was given; without a start-up that gave any, those of
// <dataDir>/services.json, read on the first call only.
const ServicesSettings& InstalledServices(const std::string& dataDir);
// Drops the kept settings (tests).
void ForgetInstalledServices();

// The object "ZRAdsManager" at the root of the active scene with its hidden fake-ad canvas
// above everything else. In a scene built after the first manager exists, the new one
// destroys itself and the first one stays (ZRAdsManager::Instance()). Build the scene's
// EventSystem first.
ZRAdsManager& BuildAdsManager(const AdsManagerOptions& options = {});

// Under `canvas`: a canvas of its own ("CrossPromoCanvas", disabled until a banner has
// loaded) with the banner picture, which opens the promoted app's store page, and a close
// button.
CrossPromoBanner& BuildCrossPromoBanner(eng::Transform& canvas, const ServicesSettings& settings,
                                        bool showOnStart = true, bool onceShow = false);

// Under `canvas`: the object "SocialButtonsCanvas" with the Facebook, VK and privacy buttons
// in the upper right corner and their ZRSocialButtons.
ZRSocialButtons& BuildSocialButtons(
    eng::Transform& canvas, const ServicesSettings& settings, std::string title = "Metro Cab",
    std::string description = "Drive the underground metro from the cab");

// A labelled button of the share row: size 150 x 56, its upper right corner at `position`
// from the parent's upper right corner.
eng::Button& BuildShareButton(eng::Transform& parent, std::string_view name, std::string_view label,
                              eng::Vector2 position);
eng::Button& BuildPrivacyButton(eng::Transform& parent, eng::Vector2 position);

}  // namespace metro::content
