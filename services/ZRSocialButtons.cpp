/*
 * Builds the privacy, Facebook and VK addresses from the app identifier and binds each to its
 * button. Start reads bundle first, since all three getters build on it; a getter called earlier
 * works with an empty identifier. Each listener owns its address string.
 */
#include "services/ZRSocialButtons.h"

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"

namespace metro {

void ZRSocialButtons::Start() {
    bundle = eng::Application::identifier();
    // A scene that shows the privacy notice itself leaves privacyButton empty.
    if (privacyButton) SetUpButton(privacyButton.get(), GetPrivacyURL());
    SetUpButton(facebookButton.get(), GetFacebookURL());
    SetUpButton(vkButton.get(), GetVkURL());
}

void ZRSocialButtons::SetUpButton(eng::Button* button, std::string url) {
    // The address is built before this check is reached, so Start tests privacyButton itself to
    // keep GetPrivacyURL from logging a needless warning.
    if (!button) return;
    button->onClick.AddListener([url = std::move(url)] { eng::Application::OpenURL(url); });
}

std::string ZRSocialButtons::GetPrivacyURL() const {
    if (bundle.size() >= ServicesSettings::kPrefixLength) {
        const std::string_view prefix =
            std::string_view(bundle).substr(0, ServicesSettings::kPrefixLength);
        // With duplicate prefixes the first row wins.
        for (const ServicesSettings::PrivacyRow& row : privacyTable)
            if (row.prefix == prefix) return row.url;
    }
    eng::Log::Warning(kUnknownAccount);
    return {};
}

std::string ZRSocialButtons::GetFacebookURL() const {
    return std::string(kFacebookShare) + std::string(ANDROID_URL_CONSTANT_PART) + bundle;
}

std::string ZRSocialButtons::GetVkURL() const {
    std::string url =
        std::string(kVkShare) + "url=" + std::string(ANDROID_URL_CONSTANT_PART) + bundle;
    // An empty field leaves its parameter out altogether.
    if (!title.empty()) url += "&title=" + EscapeURL(title);
    if (!description.empty()) url += "&description=" + EscapeURL(description);
    return url;
}

std::string ZRSocialButtons::EscapeURL(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Unsigned, because a negative char would give a negative index into kHex. Byte 0xC3
        // splits into 12 and 3 and becomes "%C3"; '&' becomes "%26" and so cannot end the
        // parameter.
        const auto c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                                c == '~';
        if (unreserved) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

}  // namespace metro
