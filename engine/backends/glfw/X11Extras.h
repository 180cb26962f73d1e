#pragma once
#include <memory>

struct GLFWwindow;
struct _XDisplay;

namespace eng {

class TouchTranslator;

// What the desktop window needs from X beyond GLFW: touches (XInput 2.2) and keeping the
// screen saver away during a ride (MIT-SCREEN-SAVER). GLFW reads its own connection and
// drops touch events, so this keeps a second connection to the same display, selects the
// window's touches there and reads them each frame. The server hands a window's touches to
// one client only and, once someone listens to them, stops making pointer events out of
// them for that window, so the mouse path sees no copies of the fingers.
//
// Either feature may be missing (an old server, no extension): the window works on with the
// mouse, with one line in the log.
class X11Extras {
public:
    // Null when the window is not on X11 or the display cannot be reached a second time.
    static std::unique_ptr<X11Extras> Attach(GLFWwindow* window);
    ~X11Extras();
    X11Extras(const X11Extras&) = delete;
    X11Extras& operator=(const X11Extras&) = delete;

    bool touchAvailable() const { return touch_; }
    bool screenSaverControl() const { return saver_; }

    // Reads the touches that arrived since the last call and passes them on.
    void PollTouches(TouchTranslator& touches);

    // Keeps the screen saver (and display power saving) from starting while suspended;
    // the server lifts it on its own if the game dies. Sends nothing when nothing changes.
    void SetScreenSaverSuspended(bool suspended);
    bool screenSaverSuspended() const { return suspended_; }

    // Starts (or stops) listening to a window's touches on `display`; false when the server
    // refuses, as it does while another client listens to them. Errors are caught, not fatal.
    static bool SelectTouches(_XDisplay* display, unsigned long window, bool select);
    // Whether the display speaks XInput 2.2 or later (the first version with touches), with
    // the extension's opcode for telling its events apart.
    static bool HasTouchInput(_XDisplay* display, int& opcode);

private:
    X11Extras() = default;

    _XDisplay* display_ = nullptr;
    unsigned long window_ = 0;
    int xiOpcode_ = -1;
    bool touch_ = false;
    bool saver_ = false;
    bool suspended_ = false;
    bool saverWarned_ = false;
};

}  // namespace eng
