/*
 * Adds two things on X11: reading touchscreen fingers through XInput 2.2, and suspending the
 * screen saver. Attach opens a second connection to the display GLFW uses and finds out which of
 * the two the server supports; either may be missing without affecting the other. PollTouches then
 * empties that connection's queue into a TouchTranslator, and SetScreenSaverSuspended sends a
 * request only when the state changes. The destructor lifts the suspension before it closes the
 * connection.
 */
#include "engine/backends/glfw/X11Extras.h"

// Before Xlib, whose macros (None, Bool) clash with engine names.
#include "engine/core/Log.h"
#include "engine/platform/TouchTranslator.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/scrnsaver.h>

#include <cstdint>

namespace eng {

namespace {

// Requests that may be refused (another client already listens to the window's touches)
// run with this handler, so the refusal is an answer instead of Xlib ending the process.
int trappedError = 0;
// Xlib ignores the return value. The handler is process-wide and gets no user data, hence the
// global trappedError.
int TrapError(Display*, XErrorEvent* e) {
    trappedError = e->error_code;
    return 0;
}

bool HasScreenSaverSuspend(Display* display) {
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XScreenSaverQueryExtension(display, &event, &error)) return false;
    if (!XScreenSaverQueryVersion(display, &major, &minor)) return false;
    return major > 1 || (major == 1 && minor >= 1);  // suspending came with 1.1
}

}  // namespace

// Asks for touch events on the window, or gives them up, and returns whether the server accepted.
bool X11Extras::SelectTouches(Display* display, unsigned long window, bool select) {
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    // A mask length of 0 is an empty selection, so with select false the bits set below have no
    // effect.
    XIEventMask mask{XIAllMasterDevices, select ? int(sizeof(bits)) : 0, bits};
    XISetMask(bits, XI_TouchBegin);
    XISetMask(bits, XI_TouchUpdate);
    XISetMask(bits, XI_TouchEnd);
    trappedError = 0;
    XErrorHandler previous = XSetErrorHandler(&TrapError);
    XISelectEvents(display, window, &mask, 1);
    // X errors arrive asynchronously. Waiting for the server here brings a refusal in while
    // TrapError is still installed; without it the error would reach the previous handler.
    XSync(display, False);
    XSetErrorHandler(previous);
    return trappedError == 0;
}

bool X11Extras::HasTouchInput(Display* display, int& opcode) {
    int event = 0, error = 0;
    if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error)) return false;
    // Goes in as the version this client speaks and comes back as the one the server supports;
    // touch events need 2.2.
    int major = 2, minor = 2;
    if (XIQueryVersion(display, &major, &minor) != Success) return false;
    return major > 2 || (major == 2 && minor >= 2);
}

std::unique_ptr<X11Extras> X11Extras::Attach(GLFWwindow* window) {
    Display* glfwDisplay = glfwGetX11Display();
    const Window x11Window = window ? glfwGetX11Window(window) : None;
    if (!glfwDisplay || x11Window == None) return nullptr;
    // With its own connection, the events read in PollTouches come from a separate queue, and none
    // of GLFW's are taken from it.
    Display* display = XOpenDisplay(DisplayString(glfwDisplay));
    if (!display) {
        Log::Info("touch input is off: the X display could not be opened a second time");
        return nullptr;
    }
    auto extras = std::unique_ptr<X11Extras>(new X11Extras());
    extras->display_ = display;
    extras->window_ = x11Window;
    // A failure here only leaves touch_ unset; the object is still returned for the screen saver.
    if (!HasTouchInput(display, extras->xiOpcode_))
        Log::Info("touch input is off: the X server has no XInput 2.2; the mouse still works");
    else if (!SelectTouches(display, x11Window, true))
        Log::Info("touch input is off: another program already reads this window's touches");
    else
        extras->touch_ = true;
    extras->saver_ = HasScreenSaverSuspend(display);
    return extras;
}

X11Extras::~X11Extras() {
    if (!display_) return;
    SetScreenSaverSuspended(false);
    XCloseDisplay(display_);
}

void X11Extras::PollTouches(TouchTranslator& touches) {
    if (!touch_) return;
    // XPending does not block, whereas XNextEvent would wait on an empty queue.
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        XGenericEventCookie& cookie = event.xcookie;
        if (cookie.type != GenericEvent || cookie.extension != xiOpcode_) continue;
        // XInput 2 events carry their data separately. After a successful fetch it must be freed,
        // so events that are not touches still reach XFreeEventData below.
        if (!XGetEventData(display_, &cookie)) continue;
        const auto* e = static_cast<const XIDeviceEvent*>(cookie.data);
        TouchPhase phase = TouchPhase::Move;
        bool isTouch = true;
        switch (cookie.evtype) {
            case XI_TouchBegin:
                phase = TouchPhase::Begin;
                break;
            case XI_TouchUpdate:
                phase = TouchPhase::Move;
                break;
            case XI_TouchEnd:
                phase = TouchPhase::End;
                break;
            default:
                isTouch = false;
                break;
        }
        if (isTouch && e->event == window_) {
            // Touch numbers are unique per device: tell two touchscreens' fingers apart.
            const std::uint64_t id =
                (std::uint64_t(std::uint32_t(e->sourceid)) << 32) | std::uint32_t(e->detail);
            touches.Handle(id, phase, e->event_x, e->event_y);
        }
        XFreeEventData(display_, &cookie);
    }
}

void X11Extras::SetScreenSaverSuspended(bool suspended) {
    // The server counts suspensions per client, so each must be matched by one release; skipping
    // repeats keeps the count at one.
    if (suspended == suspended_) return;
    if (!saver_) {
        // suspended_ is not updated on this path, so a call made every frame comes back here;
        // saverWarned_ limits the log to one line.
        if (suspended && !saverWarned_)
            Log::Info("the screen may still blank: the X server cannot suspend its screen saver");
        saverWarned_ = true;
        return;
    }
    XScreenSaverSuspend(display_, suspended ? True : False);
    // Xlib buffers requests, and with touch off nothing else regularly flushes this connection.
    XFlush(display_);
    suspended_ = suspended;
}

}  // namespace eng
