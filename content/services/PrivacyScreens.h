#pragma once
// The privacy screens over the menu: the network consent question (opens by itself on the
// first run) and the privacy notice shipped in data/privacy.txt, reached from the menu's
// privacy button.
#include <string>

#include "services/ServicesSettings.h"

namespace eng {
class Button;
}

namespace metro {
class PrivacyConsentScreen;
class PrivacyNoticeScreen;
}  // namespace metro

namespace metro::content {

struct PrivacyScreens {
    PrivacyConsentScreen* consent = nullptr;
    PrivacyNoticeScreen* notice = nullptr;
    eng::Button* noticeClose = nullptr;  // what Escape presses while the notice shows
};

inline constexpr const char* kPrivacyNoticeFile = "privacy.txt";
inline constexpr int kPrivacySortingOrder = 20000;  // over the menu, under any ad

// The notice text of <dataDir>/privacy.txt; when it cannot be read, a warning naming the
// file and a line saying so.
std::string LoadPrivacyNotice(const std::string& dataDir);

// Both screens at the root of the active scene, each on a canvas of its own; the notice
// offers the settings' web privacy page for the running app only where one is configured.
// `privacyButton` (may be null) opens the notice.
PrivacyScreens BuildPrivacyScreens(const ServicesSettings& settings, const std::string& notice,
                                   eng::Button* privacyButton);

// Opens the notice (or the question) of the loaded scene; false when it has none.
bool OpenPrivacyScreen(bool consent);

}  // namespace metro::content
