/*
 * Opens a GLFW window with its OpenGL context and feeds its events to the engine. GLFW's callbacks
 * are static functions that find their GlfwWindow through the window's user pointer, then push
 * keys and pointers into Input or refresh the cached sizes, which go on to Screen and the touch
 * translator. PollEvents drives it all: touches first, then the GLFW callbacks, the gamepad and
 * the screen saver state. The held keys and button are remembered so that losing focus can release
 * them. The last GLFW error and the gamepad slot are shared by the whole process.
 */
#include "engine/backends/glfw/GlfwWindow.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/backends/glfw/GlfwKeys.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"

namespace eng {

namespace {

// Filled by OnGlfwError and read by InitGlfw and Open to complete their error texts.
std::string lastError;
// The joystick slot of the gamepad in use (-1 none) and when to look for one again.
int gamepadSlot = -1;
// Counts down in PollGamepad. Starting at 0 makes the very first poll search at once.
int gamepadRescan = 0;
// Counted in polls, not time: about one second at 60 polls per second.
constexpr int kGamepadRescanFrames = 60;

// Copies the text, because GLFW keeps the description only until the callback returns.
void OnGlfwError(int code, const char* description) {
    (void)code;
    lastError = description ? description : "unknown GLFW error";
}

// GLFW starts once and stays up for the rest of the process: reconnecting to the X server
// right after a window went away sometimes fails (seen with Xvfb), and there is nothing to
// gain from closing the connection early.
bool InitGlfw(std::string& error) {
    // Only success is remembered: after a failure the next call goes through the attempts again.
    static bool ready = false;
    if (ready) return true;
    // GLFW allows this before glfwInit, and it has to come first for a failed start to leave its
    // reason in lastError.
    glfwSetErrorCallback(&OnGlfwError);
    for (int attempt = 0; attempt < 3 && !ready; ++attempt) {
        // No pause before the first attempt, so a complete failure sleeps 2 x 50 ms.
        if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ready = glfwInit() == GLFW_TRUE;
    }
    if (!ready)
        error =
            "no display: " + (lastError.empty() ? std::string("GLFW could not start") : lastError);
    return ready;
}

}  // namespace

// Looks at the environment first, so that without a display GLFW is not started at all; a variable
// set to an empty string counts as unset. On success GLFW stays initialised for a later Open, and
// the error text is dropped.
bool GlfwWindow::DisplayAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!x || !*x) && (!wayland || !*wayland)) return false;
    std::string error;
    return InitGlfw(error);
}

// GLFW needs a context current on the calling thread for this, so it is of use only after Open.
void* GlfwWindow::GetProcAddress(const char* name) {
    return reinterpret_cast<void*>(glfwGetProcAddress(name));
}

double GlfwWindow::Now() {
    return glfwGetTime();
}

// The order matters: hints before creation, the user pointer before the callbacks that read it,
// and the context made current before the swap interval, which applies to the current context.
std::unique_ptr<GlfwWindow> GlfwWindow::Open(const WindowSettings& settings, std::string& error) {
    // Keeps an error left from an earlier call out of this call's message.
    lastError.clear();
    if (!InitGlfw(error)) return nullptr;

    // GLFW keeps hints from one window to the next, so start from the defaults; otherwise a
    // profile set for desktop GL could carry over to an ES context.
    glfwDefaultWindowHints();
    if (settings.gles) {
        glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    } else {
        glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_API);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    }
    glfwWindowHint(GLFW_RESIZABLE, settings.resizable ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_VISIBLE, settings.visible ? GLFW_TRUE : GLFW_FALSE);
    // The window may come out larger than asked for on a scaled monitor, which is one reason the
    // sizes are read back in RefreshSizes.
    glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    glfwWindowHint(GLFW_STENCIL_BITS, 8);

    // The constructor is private, out of reach of std::make_unique.
    auto window = std::unique_ptr<GlfwWindow>(new GlfwWindow());
    window->gles_ = settings.gles;
    window->visible_ = settings.visible;
    window->windowedW_ = settings.width;
    window->windowedH_ = settings.height;

    GLFWmonitor* monitor = nullptr;
    int w = settings.width, h = settings.height;
    if (settings.fullscreen) {
        monitor = glfwGetPrimaryMonitor();
        // Takes the desktop's current mode, so the resolution stays as it is. Without a monitor
        // the window opens windowed at the requested size.
        if (const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr) {
            w = mode->width;
            h = mode->height;
        }
    }
    window->window_ = glfwCreateWindow(w, h, settings.title.c_str(), monitor, nullptr);
    // Returning destroys the half-built object; its destructor sees the null window_ and does
    // nothing.
    if (!window->window_) {
        error =
            std::string(settings.gles ? "no OpenGL ES 3.0 context: " : "no OpenGL 3.3 context: ") +
            (lastError.empty() ? std::string("the window could not be created") : lastError);
        return nullptr;
    }
    window->fullscreen_ = monitor != nullptr;
    // The raw pointer stays valid because the object lives on the heap and cannot be copied;
    // moving the unique_ptr does not move the window.
    glfwSetWindowUserPointer(window->window_, window.get());
    glfwMakeContextCurrent(window->window_);
    glfwSwapInterval(settings.swapInterval);
    glfwSetKeyCallback(window->window_, &GlfwWindow::OnKey);
    glfwSetFramebufferSizeCallback(window->window_, &GlfwWindow::OnFramebufferSize);
    glfwSetWindowSizeCallback(window->window_, &GlfwWindow::OnWindowSize);
    glfwSetWindowContentScaleCallback(window->window_, &GlfwWindow::OnContentScale);
    glfwSetMouseButtonCallback(window->window_, &GlfwWindow::OnMouseButton);
    glfwSetCursorPosCallback(window->window_, &GlfwWindow::OnCursor);
    glfwSetWindowFocusCallback(window->window_, &GlfwWindow::OnFocus);
    glfwSetWindowIconifyCallback(window->window_, &GlfwWindow::OnIconify);
    glfwSetWindowRefreshCallback(window->window_, &GlfwWindow::OnRefresh);
    // The size callbacks report changes only, so the initial sizes are fetched by hand.
    window->RefreshSizes();
    // May be null, for example when there is no X11 window; the code using x11_ checks for that.
    window->x11_ = X11Extras::Attach(window->window_);
    return window;
}

GlfwWindow::~GlfwWindow() {
    if (!window_) return;
    x11_.reset();  // lets the screen saver go and stops reading touches first
    glfwDestroyWindow(window_);
}

bool GlfwWindow::touchAvailable() const {
    return x11_ && x11_->touchAvailable();
}
bool GlfwWindow::keepingScreenAwake() const {
    return x11_ && x11_->screenSaverSuspended();
}

bool GlfwWindow::ShouldClose() const {
    return glfwWindowShouldClose(window_) == GLFW_TRUE;
}
void GlfwWindow::SetShouldClose(bool close) {
    glfwSetWindowShouldClose(window_, close ? GLFW_TRUE : GLFW_FALSE);
}
// glfwPollEvents runs the callbacks below on this thread. The sleep setting comes last so that it
// sees an iconified_ updated by these events.
void GlfwWindow::PollEvents() {
    // Fingers first: a pointer press made up from a finger (see OnMouseButton) is recognised
    // only once the finger is known.
    if (x11_) x11_->PollTouches(touches_);
    glfwPollEvents();
    PollGamepad();
    ApplySleepTimeout();
}

// Zero or a negative time skips the wait and acts as a plain PollEvents.
void GlfwWindow::WaitEvents(double seconds) {
    if (seconds > 0) glfwWaitEventsTimeout(seconds);
    PollEvents();
}

// Reading clears the flag, so one loss of contents is reported to a single caller.
bool GlfwWindow::TakeExposed() {
    const bool exposed = exposed_;
    exposed_ = false;
    return exposed;
}

int GlfwWindow::refreshRate() const {
    // GLFW gives a monitor only for a fullscreen window, hence the primary one as fallback.
    GLFWmonitor* monitor = glfwGetWindowMonitor(window_);
    if (!monitor) monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    return mode && mode->refreshRate > 0 ? mode->refreshRate : 0;
}

// Read every frame: the game may change the setting at any time, and a minimised or hidden
// window has no reason to keep the screen on.
void GlfwWindow::ApplySleepTimeout() {
    if (!x11_) return;
    const bool shown = visible_ && !iconified_;
    // Calling this each frame is cheap: an unchanged state returns early in X11Extras.
    x11_->SetScreenSaverSuspended(shown && Application::sleepTimeout() == Application::NeverSleep);
}
void GlfwWindow::SwapBuffers() {
    glfwSwapBuffers(window_);
}
void GlfwWindow::SetSwapInterval(int interval) {
    glfwSwapInterval(interval);
}

// The one place where sizes are read and passed on, so window, touch and Screen sizes agree. A
// window 1280 wide with a 2560 pixel framebuffer gives a ratio of 2. A zero size, as a minimised
// window may report, uses 1 instead of dividing by zero.
void GlfwWindow::RefreshSizes() {
    exposed_ = true;
    glfwGetWindowSize(window_, &width_, &height_);
    glfwGetFramebufferSize(window_, &fbWidth_, &fbHeight_);
    touches_.SetView(width_, height_, width_ > 0 ? double(fbWidth_) / width_ : 1.0,
                     height_ > 0 ? double(fbHeight_) / height_ : 1.0);
    float xs = 1.0f, ys = 1.0f;
    glfwGetWindowContentScale(window_, &xs, &ys);
    contentScale_ = xs > 0.0f ? xs : 1.0f;
    Screen::SetSize(fbWidth_, fbHeight_);
    // A content scale of 1.5 gives 144 dpi.
    Screen::SetDpi(96.0f * contentScale_);
}

// Does nothing when already in the requested state; if no video mode is found, the window stays
// windowed and fullscreen_ unchanged.
void GlfwWindow::SetFullscreen(bool fullscreen) {
    if (fullscreen == fullscreen_) return;
    if (fullscreen) {
        GLFWmonitor* monitor = glfwGetPrimaryMonitor();
        const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
        if (!mode) {
            Log::Warning("fullscreen is not available: no monitor");
            return;
        }
        // Must be read before the switch, which overwrites both. A window opened in fullscreen has
        // not been through here, so it returns to position 0, 0 with the size from its settings.
        glfwGetWindowPos(window_, &windowedX_, &windowedY_);
        glfwGetWindowSize(window_, &windowedW_, &windowedH_);
        glfwSetWindowMonitor(window_, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
    } else {
        glfwSetWindowMonitor(window_, nullptr, windowedX_, windowedY_, windowedW_, windowedH_, 0);
    }
    fullscreen_ = fullscreen;
    exposed_ = true;
    RefreshSizes();
}

void GlfwWindow::OnKey(GLFWwindow* w, int key, int scancode, int action, int mods) {
    (void)scancode;
    auto* self = static_cast<GlfwWindow*>(glfwGetWindowUserPointer(w));
    if (action == GLFW_PRESS &&
        (key == GLFW_KEY_F11 || (key == GLFW_KEY_ENTER && (mods & GLFW_MOD_ALT)))) {
        self->ToggleFullscreen();
        return;
    }
    // Key repeat is dropped, so holding a key pushes one press until its release.
    if (action == GLFW_REPEAT) return;
    const KeyCode code = KeyFromGlfw(key);
    if (code == KeyCode::None) return;
    const bool down = action == GLFW_PRESS;
    // keysDown_ is indexed by GLFW code, not KeyCode, and sizeof works as its length because a
    // bool takes one byte. ReleaseAll reads it.
    if (key >= 0 && key < int(sizeof(self->keysDown_))) self->keysDown_[key] = down;
    Input::PushKey(code, down);
}

void GlfwWindow::OnMouseButton(GLFWwindow* w, int button, int action, int) {
    if (button != GLFW_MOUSE_BUTTON_LEFT) return;
    auto* self = static_cast<GlfwWindow*>(glfwGetWindowUserPointer(w));
    double x = 0, y = 0;
    // GLFW's button callback carries no position, so it is asked for here.
    glfwGetCursorPos(w, &x, &y);
    self->cursorX_ = x;
    self->cursorY_ = y;
    const Vector2 at = self->ToPixels(x, y);
    const bool press = action == GLFW_PRESS;
    // X does not turn a finger into a click for a window that reads touches, but a server
    // that does anyway would press a button twice.
    if (self->touches_.IsCopyOfFinger(press, at)) return;
    // Set only after the finger check, so ReleaseAll cancels just those presses that were pushed.
    self->mouseDown_ = press;
    Input::PushPointer(press ? PointerPhase::Down : PointerPhase::Up, Input::kMouse, at);
}

// Moves are pushed whether or not the button is down. The raw position is kept for the cancel in
// ReleaseAll.
void GlfwWindow::OnCursor(GLFWwindow* w, double x, double y) {
    auto* self = static_cast<GlfwWindow*>(glfwGetWindowUserPointer(w));
    self->cursorX_ = x;
    self->cursorY_ = y;
    Input::PushPointer(PointerPhase::Move, Input::kMouse, self->ToPixels(x, y));
}

void GlfwWindow::OnFocus(GLFWwindow* w, int focused) {
    if (!focused) static_cast<GlfwWindow*>(glfwGetWindowUserPointer(w))->ReleaseAll();
}

void GlfwWindow::OnIconify(GLFWwindow* w, int iconified) {
    auto* self = static_cast<GlfwWindow*>(glfwGetWindowUserPointer(w));
    self->iconified_ = iconified == GLFW_TRUE;
    // Set in both directions: after a restore the contents have to be drawn again.
    self->exposed_ = true;
    if (self->iconified_) self->ReleaseAll();
}

// The window system lost part of the window's contents (uncovered, resized).
void GlfwWindow::OnRefresh(GLFWwindow* w) {
    static_cast<GlfwWindow*>(glfwGetWindowUserPointer(w))->exposed_ = true;
}

// Keys and the button held when the window loses focus would otherwise stay down for ever:
// their release goes to another window.
void GlfwWindow::ReleaseAll() {
    for (int key = 0; key < int(sizeof(keysDown_)); ++key) {
        if (!keysDown_[key]) continue;
        // Cleared as it is released, so a minimise followed by a focus loss does not push the
        // release twice.
        keysDown_[key] = false;
        Input::PushKey(KeyFromGlfw(key), false);
    }
    if (mouseDown_) {
        mouseDown_ = false;
        // Cancel instead of the Up that OnMouseButton sends for a real release, at the last known
        // cursor position.
        Input::PushPointer(PointerPhase::Cancel, Input::kMouse, ToPixels(cursorX_, cursorY_));
    }
    // The rest of a finger's touch goes to whichever window has the focus now.
    touches_.CancelAll();
}

// Follows one gamepad at a time: drops it when it disappears, searches for another now and then,
// and otherwise copies its full state into Input.
void GlfwWindow::PollGamepad() {
    // The counter still holds 60 from the search that found the pad, so the next search comes on
    // the 60th poll, counting this one.
    if (gamepadSlot >= 0 && !glfwJoystickIsGamepad(gamepadSlot)) {
        gamepadSlot = -1;
        Input::SetGamepadConnected(false);
    }
    if (gamepadSlot < 0) {
        if (--gamepadRescan > 0) return;
        gamepadRescan = kGamepadRescanFrames;
        for (int jid = GLFW_JOYSTICK_1; jid <= GLFW_JOYSTICK_LAST; ++jid) {
            // The lowest slot with a standard mapping wins; joysticks without one are passed over.
            if (glfwJoystickIsGamepad(jid)) {
                gamepadSlot = jid;
                Input::SetGamepadConnected(true);
                break;
            }
        }
        if (gamepadSlot < 0) return;
    }
    GLFWgamepadstate state;
    // A failed read leaves the values from the previous poll in Input.
    if (!glfwGetGamepadState(gamepadSlot, &state)) return;
    const float* a = state.axes;
    Input::SetGamepadAxis(GamepadAxis::LeftX, a[GLFW_GAMEPAD_AXIS_LEFT_X]);
    Input::SetGamepadAxis(GamepadAxis::LeftY, -a[GLFW_GAMEPAD_AXIS_LEFT_Y]);  // GLFW: +Y is down
    Input::SetGamepadAxis(GamepadAxis::RightX, a[GLFW_GAMEPAD_AXIS_RIGHT_X]);
    Input::SetGamepadAxis(GamepadAxis::RightY, -a[GLFW_GAMEPAD_AXIS_RIGHT_Y]);
    // GLFW's triggers run -1 (released) to 1 (pulled).
    Input::SetGamepadAxis(GamepadAxis::LeftTrigger,
                          (a[GLFW_GAMEPAD_AXIS_LEFT_TRIGGER] + 1.0f) * 0.5f);
    Input::SetGamepadAxis(GamepadAxis::RightTrigger,
                          (a[GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER] + 1.0f) * 0.5f);
    // Pairs GLFW's letter names with positions on the pad, so A is the bottom button, South.
    static constexpr struct {
        int glfw;
        GamepadButton button;
    } kButtons[] = {
        {GLFW_GAMEPAD_BUTTON_A, GamepadButton::South},
        {GLFW_GAMEPAD_BUTTON_B, GamepadButton::East},
        {GLFW_GAMEPAD_BUTTON_X, GamepadButton::West},
        {GLFW_GAMEPAD_BUTTON_Y, GamepadButton::North},
        {GLFW_GAMEPAD_BUTTON_LEFT_BUMPER, GamepadButton::LeftShoulder},
        {GLFW_GAMEPAD_BUTTON_RIGHT_BUMPER, GamepadButton::RightShoulder},
        {GLFW_GAMEPAD_BUTTON_BACK, GamepadButton::Back},
        {GLFW_GAMEPAD_BUTTON_START, GamepadButton::Start},
        {GLFW_GAMEPAD_BUTTON_GUIDE, GamepadButton::Guide},
        {GLFW_GAMEPAD_BUTTON_LEFT_THUMB, GamepadButton::LeftStick},
        {GLFW_GAMEPAD_BUTTON_RIGHT_THUMB, GamepadButton::RightStick},
        {GLFW_GAMEPAD_BUTTON_DPAD_UP, GamepadButton::DpadUp},
        {GLFW_GAMEPAD_BUTTON_DPAD_RIGHT, GamepadButton::DpadRight},
        {GLFW_GAMEPAD_BUTTON_DPAD_DOWN, GamepadButton::DpadDown},
        {GLFW_GAMEPAD_BUTTON_DPAD_LEFT, GamepadButton::DpadLeft},
    };
    // Every button is sent on each poll, held or not, not just the changes.
    for (const auto& b : kButtons)
        Input::SetGamepadButton(b.button, state.buttons[b.glfw] == GLFW_PRESS);
}

// This and the next two ignore their arguments, since RefreshSizes reads everything anew. One
// resize may trigger several of them; repeating the refresh does no harm.
void GlfwWindow::OnFramebufferSize(GLFWwindow* w, int, int) {
    static_cast<GlfwWindow*>(glfwGetWindowUserPointer(w))->RefreshSizes();
}
void GlfwWindow::OnWindowSize(GLFWwindow* w, int, int) {
    static_cast<GlfwWindow*>(glfwGetWindowUserPointer(w))->RefreshSizes();
}
void GlfwWindow::OnContentScale(GLFWwindow* w, float, float) {
    static_cast<GlfwWindow*>(glfwGetWindowUserPointer(w))->RefreshSizes();
}

}  // namespace eng
