#include "engine/backends/web/WebVibrator.h"

#include <emscripten/emscripten.h>

namespace eng {

namespace {

// clang-format off
EM_JS(int, JsCanVibrate, (), {
    // Desktop Chromium has navigator.vibrate too, and it does nothing there: a phone or a
    // tablet is one with a touch screen as well.
    if (typeof navigator === "undefined" || !("vibrate" in navigator)) return 0;
    return (navigator.maxTouchPoints || 0) > 0 ? 1 : 0;
});
EM_JS(void, JsVibrate, (int ms), {
    // A browser may refuse (no user gesture yet, a frame without permission): no buzz then.
    try { navigator.vibrate(ms); } catch (e) {}
});
// clang-format on

}  // namespace

bool WebVibrator::Supported() {
    return JsCanVibrate() != 0;
}

void WebVibrator::Vibrate(int milliseconds) {
    JsVibrate(milliseconds);
}

}  // namespace eng
