#pragma once
#include <string_view>

namespace eng {

// Hands a URL to the system (browser, store). Application::OpenURL checks the URL first.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // False, after logging why, when the URL could not be handed over.
    virtual bool Open(std::string_view url) = 0;
};

}  // namespace eng
