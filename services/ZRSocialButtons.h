#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "services/ServicesSettings.h"

namespace eng {
class Button;
}

namespace metro {

// The share buttons (Facebook, VK) and the privacy-policy button. At start it builds the
// three addresses once from the running app's identifier and binds each button to open its
// address; later changes of the fields do not reach the buttons.
//
// The privacy page belongs to the publisher account the app is published under, read off the
// first ten characters of the identifier through privacyTable. The share pages get the
// app's store address; the VK page also the title and the description, percent-encoded so
// that it receives exactly what was typed.
class ZRSocialButtons : public eng::Behaviour {
public:
    static constexpr std::string_view ANDROID_URL_CONSTANT_PART =
        "https://play.google.com/store/apps/details?id=";
    static constexpr std::string_view kFacebookShare = "https://m.facebook.com/sharer.php?u=";
    static constexpr std::string_view kVkShare = "https://vk.com/share.php?";
    static constexpr std::string_view kUnknownAccount =
        "Quillon.Utilites.ZRSocialButtons: Unknown account";

    // ---- set by the scene -----------------------------------------------------------------
    std::string title;
    std::string description;
    eng::Ref<eng::Button> facebookButton;
    eng::Ref<eng::Button> vkButton;
    eng::Ref<eng::Button> privacyButton;
    std::vector<ServicesSettings::PrivacyRow> privacyTable;

    // The running app's identifier, read at start.
    std::string bundle;

    void Start() override;
    // Binds a tap on the button to opening the address as it is now.
    void SetUpButton(eng::Button* button, std::string url);
    // The page of the publisher whose prefix matches the first ten characters of bundle;
    // otherwise logs kUnknownAccount and returns "" (also for identifiers shorter than ten).
    std::string GetPrivacyURL() const;
    std::string GetFacebookURL() const;
    std::string GetVkURL() const;

    // Percent-encodes everything except ASCII letters, digits and "-._~" (UTF-8 bytes one
    // by one, space as %20).
    static std::string EscapeURL(std::string_view text);
};

}  // namespace metro
