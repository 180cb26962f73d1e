/*
 * Creates the WebGL 2 context on the page's canvas and turns browser events into calls on Input
 * and Screen. Open registers the callbacks in WebCanvasEvents with the object's address; they run
 * between frames and forward to the private handlers. PollEvents, meant for once a frame, covers
 * what is polled instead: the canvas size and the gamepad. Held keys and the mouse button are
 * remembered so that ReleaseAll can undo them when focus or visibility is lost. Pointer positions
 * pass through touches_, which RefreshSize keeps in step with the canvas.
 */
#include "engine/backends/web/WebCanvas.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/backends/web/WebKeys.h"
#include "engine/core/Log.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"

namespace eng {

namespace {
const char* const kWindow = EMSCRIPTEN_EVENT_TARGET_WINDOW;

// Keys whose browser meaning would move the page or the focus away from the game.
bool BrowserWouldUse(const char* code) {
    static constexpr const char* kHeld[] = {
        "Space", "ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight", "PageUp", "PageDown", "Home",
        "End",   "Tab",     "Backspace", "Enter",     "Slash",      "Quote",  "F1"};
    for (const char* held : kHeld)
        if (std::strcmp(held, code) == 0) return true;
    return false;
}
}  // namespace

// Plain functions that the browser can call; user is the WebCanvas given at registration.
// Returning EM_TRUE suppresses the browser's default action for the event, EM_FALSE lets it
// happen.
struct WebCanvasEvents {
    static EM_BOOL Key(int type, const EmscriptenKeyboardEvent* e, void* user) {
        auto* self = static_cast<WebCanvas*>(user);
        return self->OnKey(type == EMSCRIPTEN_EVENT_KEYDOWN, e->repeat, e->code) ? EM_TRUE
                                                                                 : EM_FALSE;
    }
    static EM_BOOL Mouse(int type, const EmscriptenMouseEvent* e, void* user) {
        static_cast<WebCanvas*>(user)->OnMouse(type, e->button, double(e->clientX),
                                               double(e->clientY));
        // Held back so that a press does not select text or start dragging the canvas.
        return type == EMSCRIPTEN_EVENT_MOUSEDOWN ? EM_TRUE : EM_FALSE;
    }
    static EM_BOOL Touch(int type, const EmscriptenTouchEvent* e, void* user) {
        auto* self = static_cast<WebCanvas*>(user);
        TouchPhase phase = TouchPhase::Move;
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) phase = TouchPhase::Begin;
        if (type == EMSCRIPTEN_EVENT_TOUCHEND) phase = TouchPhase::End;
        if (type == EMSCRIPTEN_EVENT_TOUCHCANCEL) phase = TouchPhase::Cancel;
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            // The list also holds fingers that did not cause this event; without the check,
            // lifting one finger would end the others too.
            if (!t.isChanged) continue;
            self->touches_.Handle(std::uint64_t(std::int64_t(t.identifier)), phase,
                                  double(t.clientX), double(t.clientY));
        }
        // Held back: no scrolling or zooming by the page, no mouse events made up from fingers.
        return EM_TRUE;
    }
    static EM_BOOL Blur(int, const EmscriptenFocusEvent*, void* user) {
        static_cast<WebCanvas*>(user)->ReleaseAll();
        return EM_FALSE;
    }
    static EM_BOOL Visibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
        static_cast<WebCanvas*>(user)->OnVisibility(e->hidden != 0);
        return EM_FALSE;
    }
};

std::unique_ptr<WebCanvas> WebCanvas::Open(const std::string& selector, std::string& error) {
    // The constructor is private, so make_unique cannot reach it.
    auto canvas = std::unique_ptr<WebCanvas>(new WebCanvas());
    canvas->selector_ = selector;
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    // An opaque drawing buffer, so that alpha written by the game does not let the page show
    // through.
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_TRUE;
    attrs.stencil = EM_TRUE;
    attrs.antialias = EM_FALSE;
    attrs.premultipliedAlpha = EM_FALSE;
    attrs.preserveDrawingBuffer = EM_FALSE;
    attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_DEFAULT;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context(selector.c_str(), &attrs);
    // Valid handles are positive; zero or a negative error code means failure. No callback is
    // registered yet at this point.
    if (context <= 0) {
        error = "this browser gives the page no WebGL 2 context (error " +
                std::to_string(int(context)) + ")";
        return nullptr;
    }
    emscripten_webgl_make_context_current(context);
    canvas->context_ = int(context);

    // The callbacks keep this raw address, so the object must stay where it is; it lives on the
    // heap and cannot be copied.
    WebCanvas* self = canvas.get();
    const char* target = selector.c_str();
    emscripten_set_keydown_callback(kWindow, self, EM_TRUE, &WebCanvasEvents::Key);
    emscripten_set_keyup_callback(kWindow, self, EM_TRUE, &WebCanvasEvents::Key);
    emscripten_set_mousedown_callback(target, self, EM_TRUE, &WebCanvasEvents::Mouse);
    // Moves and releases anywhere: a drag that leaves the canvas still ends.
    emscripten_set_mousemove_callback(kWindow, self, EM_TRUE, &WebCanvasEvents::Mouse);
    emscripten_set_mouseup_callback(kWindow, self, EM_TRUE, &WebCanvasEvents::Mouse);
    emscripten_set_touchstart_callback(target, self, EM_TRUE, &WebCanvasEvents::Touch);
    emscripten_set_touchmove_callback(target, self, EM_TRUE, &WebCanvasEvents::Touch);
    emscripten_set_touchend_callback(target, self, EM_TRUE, &WebCanvasEvents::Touch);
    emscripten_set_touchcancel_callback(target, self, EM_TRUE, &WebCanvasEvents::Touch);
    emscripten_set_blur_callback(kWindow, self, EM_TRUE, &WebCanvasEvents::Blur);
    emscripten_set_visibilitychange_callback(self, EM_TRUE, &WebCanvasEvents::Visibility);
    // The event reports only changes, so a page opened in a background tab has to be asked for its
    // state here.
    EmscriptenVisibilityChangeEvent visibility;
    if (emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS)
        canvas->visible_ = visibility.hidden == 0;
    // Gives Screen and the touch translator real sizes before the first frame or event needs them.
    canvas->RefreshSize();
    return canvas;
}

WebCanvas::~WebCanvas() {
    // Removes every HTML5 listener registered through emscripten, not just those of this object.
    // It comes first so that no callback can arrive with a dead pointer.
    emscripten_html5_remove_all_event_listeners();
    if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

double WebCanvas::Now() {
    return emscripten_get_now() / 1000.0;
}

// Reading clears the flag, so several hidings between two calls are reported as one.
bool WebCanvas::TakeWasHidden() {
    const bool was = wasHidden_;
    wasHidden_ = false;
    return was;
}

// Checked every frame rather than on resize events alone: the ratio changes without one
// when the page is zoomed or moved to another screen.
void WebCanvas::RefreshSize() {
    double w = 0, h = 0;
    emscripten_get_element_css_size(selector_.c_str(), &w, &h);
    const double ratio = emscripten_get_device_pixel_ratio();
    // Setting a canvas element's size clears its drawing buffer, so nothing is done while size and
    // ratio are unchanged.
    if (w == cssWidth_ && h == cssHeight_ && ratio == ratio_) return;
    cssWidth_ = w;
    cssHeight_ = h;
    ratio_ = ratio > 0 ? ratio : 1.0;
    // A width of 411.4 at ratio 2.625 gives 1079.925, rounded to 1080. An element without size
    // still gets a 1x1 buffer.
    fbWidth_ = std::max(1, int(std::lround(w * ratio_)));
    fbHeight_ = std::max(1, int(std::lround(h * ratio_)));
    emscripten_set_canvas_element_size(selector_.c_str(), fbWidth_, fbHeight_);
    // Passes the scale after rounding, 1080 / 411.4 in that example, rather than the ratio itself,
    // so the far edge of the canvas maps onto the buffer's edge. A zero size falls back to 1
    // instead of dividing by it.
    touches_.SetView(w, h, w > 0 ? fbWidth_ / w : 1.0, h > 0 ? fbHeight_ / h : 1.0);
    Screen::SetSize(fbWidth_, fbHeight_);
    // 96 is the CSS reference of pixels per inch, so ratio 2 reports 192.
    Screen::SetDpi(float(96.0 * ratio_));
}

void WebCanvas::PollEvents() {
    // The size comes first, so the frame that follows already sees the new one.
    RefreshSize();
    PollGamepad();
}

bool WebCanvas::OnKey(bool down, bool repeat, const char* code) {
    // Browser and system shortcuts with Ctrl or Meta (reload, close the tab) are left alone
    // by not being matched here; the page's own keys are.
    const KeyCode key = KeyFromDomCode(code);
    // Auto-repeat does not reach the game, but the return value below still holds it back;
    // otherwise a held arrow key would scroll the page.
    if (key != KeyCode::None && !(down && repeat)) {
        const int k = int(key);
        // A bool takes one byte here, so sizeof is the number of entries. A key code beyond them
        // still goes to Input but is not remembered.
        if (k < int(sizeof(keysDown_))) keysDown_[k] = down;
        Input::PushKey(key, down);
    }
    return key != KeyCode::None && BrowserWouldUse(code);
}

void WebCanvas::OnMouse(int type, int button, double x, double y) {
    // Kept in page coordinates, so that ReleaseAll can convert them with the view that holds at
    // that time.
    mouseX_ = x;
    mouseY_ = y;
    const Vector2 at = touches_.ToPixels(x, y);
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        Input::PushPointer(PointerPhase::Move, Input::kMouse, at);
        return;
    }
    // Button 0 is the primary one; the others do not reach the game.
    if (button != 0) return;
    const bool press = type == EMSCRIPTEN_EVENT_MOUSEDOWN;
    if (press == mouseDown_) return;  // a release outside of a press that began elsewhere
    mouseDown_ = press;
    Input::PushPointer(press ? PointerPhase::Down : PointerPhase::Up, Input::kMouse, at);
}

void WebCanvas::OnVisibility(bool hidden) {
    visible_ = !hidden;
    if (hidden) {
        wasHidden_ = true;
        // A hidden page need not get a blur event as well. If both come, the second call finds no
        // key or button left to release.
        ReleaseAll();
    }
}

// Keys and the button held when the page loses the focus would otherwise stay down for
// ever: their release goes elsewhere.
void WebCanvas::ReleaseAll() {
    for (int k = 0; k < int(sizeof(keysDown_)); ++k) {
        if (!keysDown_[k]) continue;
        keysDown_[k] = false;
        Input::PushKey(KeyCode(k), false);
    }
    if (mouseDown_) {
        mouseDown_ = false;
        // Cancel rather than Up, so that losing the focus does not count as a completed click.
        Input::PushPointer(PointerPhase::Cancel, Input::kMouse,
                           touches_.ToPixels(mouseX_, mouseY_));
    }
    touches_.CancelAll();
}

void WebCanvas::PollGamepad() {
    // The status calls below read the snapshot taken here, so it has to be renewed on each poll.
    if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
    EmscriptenGamepadEvent state;
    // Also fills state as a side effect. The readings further down rely on the last successful
    // call having been for gamepad_.
    const auto usable = [&](int index) {
        return emscripten_get_gamepad_status(index, &state) == EMSCRIPTEN_RESULT_SUCCESS &&
               state.connected && std::strcmp(state.mapping, "standard") == 0;
    };
    // A lost pad is reported before the search below, so another one can take over within the same
    // poll.
    if (gamepad_ >= 0 && !usable(gamepad_)) {
        gamepad_ = -1;
        Input::SetGamepadConnected(false);
    }
    if (gamepad_ < 0) {
        const int count = emscripten_get_num_gamepads();
        // The loop stops at the first match, before another call could overwrite state.
        for (int i = 0; i < count && gamepad_ < 0; ++i)
            if (usable(i)) gamepad_ = i;
        if (gamepad_ < 0) return;
        Input::SetGamepadConnected(true);
    }
    // The standard mapping: axes 0-3 are the sticks with +Y down, buttons 6 and 7 the
    // triggers (analogue), 0-3 the face buttons from the bottom one clockwise.
    const auto axis = [&](int i) { return i < state.numAxes ? float(state.axis[i]) : 0.0f; };
    const auto analog = [&](int i) {
        return i < state.numButtons ? float(state.analogButton[i]) : 0.0f;
    };
    Input::SetGamepadAxis(GamepadAxis::LeftX, axis(0));
    // The sign is turned so that up is positive: a stick pushed fully up reads -1 and is passed on
    // as 1.
    Input::SetGamepadAxis(GamepadAxis::LeftY, -axis(1));
    Input::SetGamepadAxis(GamepadAxis::RightX, axis(2));
    Input::SetGamepadAxis(GamepadAxis::RightY, -axis(3));
    Input::SetGamepadAxis(GamepadAxis::LeftTrigger, analog(6));
    Input::SetGamepadAxis(GamepadAxis::RightTrigger, analog(7));
    // Indices 6 and 7 are absent because the triggers were passed on as axes above.
    static constexpr struct {
        int index;
        GamepadButton button;
    } kButtons[] = {
        {0, GamepadButton::South},        {1, GamepadButton::East},
        {2, GamepadButton::West},         {3, GamepadButton::North},
        {4, GamepadButton::LeftShoulder}, {5, GamepadButton::RightShoulder},
        {8, GamepadButton::Back},         {9, GamepadButton::Start},
        {10, GamepadButton::LeftStick},   {11, GamepadButton::RightStick},
        {12, GamepadButton::DpadUp},      {13, GamepadButton::DpadDown},
        {14, GamepadButton::DpadLeft},    {15, GamepadButton::DpadRight},
        {16, GamepadButton::Guide},
    };
    for (const auto& b : kButtons)
        Input::SetGamepadButton(b.button,
                                b.index < state.numButtons && state.digitalButton[b.index]);
}

}  // namespace eng
