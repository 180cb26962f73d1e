/*
 * Forwards each call through an EM_JS function to an optional hook on the page's Module object, so
 * a hook the page has not set makes the call do nothing. Text crosses as a pointer and a byte
 * count, which UTF8ToString turns into a JavaScript string before the hook runs. OpenWindow needs
 * no hook: it calls window.open directly.
 */
#include "engine/backends/web/WebPage.h"

#include <emscripten/emscripten.h>

namespace eng {

namespace {

// clang-format off
EM_JS(void, JsPersistSave, (), {
    if (Module.metrocabPersistSave) Module.metrocabPersistSave();
});
EM_JS(void, JsReportEvent, (const char* text, int size), {
    if (Module.metrocabEvent) Module.metrocabEvent(UTF8ToString(text, size));
});
EM_JS(int, JsWantsEvents, (), {
    return Module.metrocabEvent ? 1 : 0;
});
EM_JS(void, JsStarted, (), {
    if (Module.metrocabStarted) Module.metrocabStarted();
});
EM_JS(void, JsShowFatal, (const char* text, int size), {
    if (Module.metrocabFatal) Module.metrocabFatal(UTF8ToString(text, size));
});
EM_JS(int, JsOpenWindow, (const char* text, int size), {
    // With noopener the browser hands back null even when the window opened; only an
    // exception means it refused.
    try {
        window.open(UTF8ToString(text, size), "_blank", "noopener,noreferrer");
        return 1;
    } catch (e) {
        console.warn("Application.OpenURL: the browser refused to open a window: " + e);
        return 0;
    }
});
// clang-format on

}  // namespace

void WebPage::PersistSave() {
    JsPersistSave();
}

void WebPage::ReportEvent(std::string_view line) {
    // The size goes along because a string_view need not end in a NUL; UTF8ToString reads at most
    // that many bytes.
    JsReportEvent(line.data(), int(line.size()));
}

bool WebPage::WantsEvents() {
    return JsWantsEvents() != 0;
}

void WebPage::Started() {
    JsStarted();
}

void WebPage::ShowFatal(std::string_view message) {
    JsShowFatal(message.data(), int(message.size()));
}

bool WebPage::OpenWindow(std::string_view url) {
    return JsOpenWindow(url.data(), int(url.size())) != 0;
}

}  // namespace eng
