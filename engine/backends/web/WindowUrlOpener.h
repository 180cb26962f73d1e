#pragma once
#include "engine/platform/UrlOpener.h"

namespace eng {

// Opens URLs in a new browser tab (window.open, without a link back to the game's page).
// Application::OpenURL has already checked that the URL has a scheme, as on the desktop;
// schemes that would run code or show made-up content in the browser (javascript:, data:,
// blob:, vbscript:, file:) are refused here as well.
class WindowUrlOpener : public UrlOpener {
public:
    bool Open(std::string_view url) override;
    // Whether the browser may be handed this URL.
    static bool Allowed(std::string_view url);
};

}  // namespace eng
