#pragma once
#include <memory>

struct _XDisplay;

namespace eng {

class GlfwWindow;

// For tests of the desktop window on an X display (Xvfb in CI): a connection of the test's
// own that moves and clicks the real pointer through XTEST, so events travel the server's
// normal delivery path, and reads and sets the server's screen saver. Whatever it changes
// on the server is put back when it goes.
class X11TestDisplay {
public:
    enum class Saver { Off, On, Disabled };

    // Null without an X display or without the XTEST and MIT-SCREEN-SAVER extensions.
    static std::unique_ptr<X11TestDisplay> Open();
    ~X11TestDisplay();
    X11TestDisplay(const X11TestDisplay&) = delete;
    X11TestDisplay& operator=(const X11TestDisplay&) = delete;

    // Puts the pointer at a point of the window, in its coordinates (top-left origin).
    void MovePointer(const GlfwWindow& window, int x, int y);
    void PressButton(bool down);
    // Whether this connection may listen to the window's touches: the server lets one
    // client do that per window, so false once the window reads them itself.
    bool CanSelectTouches(const GlfwWindow& window);

    // Starts the server's screen saver after `seconds` without input, counting from now.
    void SetScreenSaverTimeout(int seconds);
    Saver screenSaver();
    // Ends a running screen saver and restarts the count.
    void ResetScreenSaver();

private:
    X11TestDisplay() = default;
    _XDisplay* display_ = nullptr;
    bool saverChanged_ = false;
    int timeout_ = 0, interval_ = 0, blanking_ = 0, exposures_ = 0;
};

}  // namespace eng
