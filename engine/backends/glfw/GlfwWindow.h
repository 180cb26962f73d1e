#pragma once
#include <memory>
#include <string>

#include "engine/backends/glfw/X11Extras.h"
#include "engine/core/Vector2.h"
#include "engine/platform/TouchTranslator.h"

struct GLFWwindow;

namespace eng {

struct WindowSettings {
    int width = 1280;  // window size in screen coordinates
    int height = 720;
    bool fullscreen = false;
    bool visible = true;
    bool resizable = true;
    // An OpenGL ES 3.0 context instead of desktop OpenGL 3.3 core (for checking the
    // shaders as phones and browsers compile them).
    bool gles = false;
    // 1 waits for the display's refresh; 0 presents at once (benchmarks, screenshots).
    int swapInterval = 1;
    std::string title = "Metro Cab";
};

// The desktop window with its OpenGL context, made current on the calling thread.
// Sizes: the window's size is in screen coordinates (what the pointer reports), the
// framebuffer's in pixels (what the renderer draws); they differ on high-DPI screens.
// The framebuffer size is the engine's Screen size.
//
// Input goes to eng::Input: keys, the mouse as pointer -1 (left button; positions in
// framebuffer pixels from the bottom-left), and the first connected gamepad, polled with
// the standard mapping. Losing focus releases whatever was held. F11 and Alt+Enter toggle
// fullscreen and are not passed on.
//
// On X11 touchscreens each finger is a pointer of its own (0..9, from the bottom-left in
// framebuffer pixels like the mouse), so two levers can be held at once; fingers are
// cancelled when the window loses focus or is minimised. While the game asks the screen
// never to sleep (Application::NeverSleep) and the window is shown, the screen saver is
// held off; it is let go when the setting changes back or the window closes. A number of
// seconds leaves the system's own timer in charge, like SystemSetting: the game does not
// change a setting that belongs to the whole desktop.
class GlfwWindow {
public:
    // Null with the reason in `error` when there is no display or no suitable context.
    static std::unique_ptr<GlfwWindow> Open(const WindowSettings& settings, std::string& error);
    // Whether a window can be opened at all (a display is reachable). Quiet.
    static bool DisplayAvailable();
    // For the GL loader: the address of a GL function of the current context.
    static void* GetProcAddress(const char* name);

    ~GlfwWindow();
    GlfwWindow(const GlfwWindow&) = delete;
    GlfwWindow& operator=(const GlfwWindow&) = delete;

    bool ShouldClose() const;
    void SetShouldClose(bool close);
    // Delivers pending window and input events (and polls gamepads).
    void PollEvents();
    // Sleeps until an event arrives or `seconds` pass, then delivers the events like PollEvents.
    void WaitEvents(double seconds);
    // Whether the window's contents were lost or may be (uncovered, resized, restored, shown)
    // since last asked: what was presented has to be drawn again.
    bool TakeExposed();
    // The refresh rate of the monitor the window is on (the primary one while windowed), in
    // hertz; 0 when the system does not say.
    int refreshRate() const;
    // Whether the window is on screen: shown and not minimised.
    bool shown() const { return visible_ && !iconified_; }
    void SwapBuffers();
    void SetSwapInterval(int interval);

    int width() const { return width_; }
    int height() const { return height_; }
    int framebufferWidth() const { return fbWidth_; }
    int framebufferHeight() const { return fbHeight_; }
    // Framebuffer pixels per screen coordinate along x (1 on ordinary screens).
    float pixelRatio() const { return width_ > 0 ? float(fbWidth_) / float(width_) : 1.0f; }
    // The desktop's preferred interface scale (1 at 96 dpi).
    float contentScale() const { return contentScale_; }

    bool fullscreen() const { return fullscreen_; }
    void SetFullscreen(bool fullscreen);
    void ToggleFullscreen() { SetFullscreen(!fullscreen_); }

    bool gles() const { return gles_; }
    // Seconds since the window system started, from a monotonic clock.
    static double Now();

    GLFWwindow* handle() const { return window_; }
    // Whether fingers on a touchscreen reach the game (XInput 2.2 on X11).
    bool touchAvailable() const;
    // Whether the screen saver is being held off right now.
    bool keepingScreenAwake() const;

private:
    GlfwWindow() = default;
    void RefreshSizes();
    static void OnKey(GLFWwindow* w, int key, int scancode, int action, int mods);
    static void OnFramebufferSize(GLFWwindow* w, int width, int height);
    static void OnWindowSize(GLFWwindow* w, int width, int height);
    static void OnContentScale(GLFWwindow* w, float xs, float ys);
    static void OnMouseButton(GLFWwindow* w, int button, int action, int mods);
    static void OnCursor(GLFWwindow* w, double x, double y);
    static void OnFocus(GLFWwindow* w, int focused);
    static void OnIconify(GLFWwindow* w, int iconified);
    static void OnRefresh(GLFWwindow* w);
    void ApplySleepTimeout();
    void PollGamepad();
    Vector2 ToPixels(double x, double y) const { return touches_.ToPixels(x, y); }
    void ReleaseAll();

    GLFWwindow* window_ = nullptr;
    int width_ = 0, height_ = 0;
    int fbWidth_ = 0, fbHeight_ = 0;
    float contentScale_ = 1.0f;
    bool fullscreen_ = false;
    bool gles_ = false;
    bool mouseDown_ = false;
    bool visible_ = true;
    bool iconified_ = false;
    bool exposed_ = true;
    TouchTranslator touches_;
    std::unique_ptr<X11Extras> x11_;
    bool keysDown_[512] = {};
    double cursorX_ = 0, cursorY_ = 0;
    // Windowed placement to return to from fullscreen.
    int windowedX_ = 0, windowedY_ = 0, windowedW_ = 1280, windowedH_ = 720;
};

}  // namespace eng
