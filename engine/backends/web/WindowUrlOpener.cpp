/*
 * Checks a URL's scheme against a short list of refused ones and hands the URL to
 * WebPage::OpenWindow if it passes.
 */
#include "engine/backends/web/WindowUrlOpener.h"

#include <string>

#include "engine/backends/web/WebPage.h"
#include "engine/core/Log.h"

namespace eng {

bool WindowUrlOpener::Allowed(std::string_view url) {
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    std::string scheme(url.substr(0, colon));
    // Schemes ignore case, so "JavaScript" has to become "javascript" before the exact comparison
    // below; only ASCII letters change.
    for (char& c : scheme)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    for (const char* refused : {"javascript", "data", "blob", "vbscript", "file"})
        if (scheme == refused) return false;
    return true;
}

bool WindowUrlOpener::Open(std::string_view url) {
    if (!Allowed(url)) {
        Log::Warning("Application.OpenURL: the page opens no '" +
                     std::string(url.substr(0, url.find(':'))) + ":' URL");
        return false;
    }
    return WebPage::OpenWindow(url);
}

}  // namespace eng
