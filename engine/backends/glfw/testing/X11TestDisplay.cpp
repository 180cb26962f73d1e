/*
 * Acts on the X server through a client connection of its own: Open connects and checks the
 * extensions, and the methods then fake input or change and read the screen saver there. The calls
 * that send input or set the saver end in XSync, so the server has handled them before they
 * return. The first timeout change saves the server's settings, and the destructor writes them
 * back.
 */
#include "engine/backends/glfw/testing/X11TestDisplay.h"

// Before Xlib, whose macros (None, Bool) clash with engine names.
#include "engine/backends/glfw/GlfwWindow.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/scrnsaver.h>

namespace eng {

std::unique_ptr<X11TestDisplay> X11TestDisplay::Open() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return nullptr;
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor) ||
        !XScreenSaverQueryExtension(display, &event, &error)) {
        XCloseDisplay(display);
        return nullptr;
    }
    auto test = std::unique_ptr<X11TestDisplay>(new X11TestDisplay());
    test->display_ = display;
    return test;
}

X11TestDisplay::~X11TestDisplay() {
    if (saverChanged_) {
        XSetScreenSaver(display_, timeout_, interval_, blanking_, exposures_);
        XForceScreenSaver(display_, ScreenSaverReset);
    }
    // Closing performs a final sync, so the restoring requests above still reach the server.
    XCloseDisplay(display_);
}

void X11TestDisplay::MovePointer(const GlfwWindow& window, int x, int y) {
    const Window root = DefaultRootWindow(display_);
    int rootX = 0, rootY = 0;
    Window child = None;
    // XTEST motion takes root coordinates. With the window's corner at (100, 50) on the root, the
    // point (10, 20) becomes (110, 70).
    XTranslateCoordinates(display_, glfwGetX11Window(window.handle()), root, x, y, &rootX, &rootY,
                          &child);
    XTestFakeMotionEvent(display_, DefaultScreen(display_), rootX, rootY, CurrentTime);
    XSync(display_, False);
}

void X11TestDisplay::PressButton(bool down) {
    XTestFakeButtonEvent(display_, 1, down ? True : False, CurrentTime);
    XSync(display_, False);
}

bool X11TestDisplay::CanSelectTouches(const GlfwWindow& window) {
    int opcode = 0;
    if (!X11Extras::HasTouchInput(display_, opcode)) return false;
    const Window target = glfwGetX11Window(window.handle());
    if (!X11Extras::SelectTouches(display_, target, true)) return false;
    X11Extras::SelectTouches(display_, target, false);  // give them back
    return true;
}

void X11TestDisplay::SetScreenSaverTimeout(int seconds) {
    // Only the first call saves the settings; saving again would store the test's own values, and
    // the destructor would restore those.
    if (!saverChanged_) {
        XGetScreenSaver(display_, &timeout_, &interval_, &blanking_, &exposures_);
        saverChanged_ = true;
    }
    XSetScreenSaver(display_, seconds, 0, DefaultBlanking, DefaultExposures);
    XForceScreenSaver(display_, ScreenSaverReset);
    XSync(display_, False);
}

X11TestDisplay::Saver X11TestDisplay::screenSaver() {
    // Zeroed first, so a query that fills in nothing reads as Off.
    XScreenSaverInfo info{};
    XScreenSaverQueryInfo(display_, DefaultRootWindow(display_), &info);
    switch (info.state) {
        case ScreenSaverOn:
            return Saver::On;
        case ScreenSaverDisabled:
            return Saver::Disabled;
        default:
            return Saver::Off;
    }
}

void X11TestDisplay::ResetScreenSaver() {
    XForceScreenSaver(display_, ScreenSaverReset);
    XSync(display_, False);
}

}  // namespace eng
