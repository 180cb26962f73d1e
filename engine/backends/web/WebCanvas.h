#pragma once
#include <memory>
#include <string>

#include "engine/platform/TouchTranslator.h"

namespace eng {

// The web page's canvas with its WebGL 2 context, and the browser's input for the game.
//
// The canvas fills the page; its drawing buffer follows the page's size times the device
// pixel ratio (an 844×390 phone at ratio 2 draws 1688×780 pixels), which is the engine's
// Screen size. Pointer positions are turned into those pixels from the bottom-left.
//
// Input goes to eng::Input: the mouse as pointer -1, each finger as a pointer of its own
// (TouchTranslator), keys by their place on the keyboard (KeyboardEvent.code) with the
// browser's own use of them (scrolling on arrows and Space, Tab moving the focus) held
// back, and the first standard-mapped gamepad of the Gamepad API, polled every frame.
// Losing the focus or hiding the page releases whatever was held and cancels the fingers.
class WebCanvas {
public:
    // Null with the reason when the browser gives no WebGL 2 context. `selector` names the
    // canvas element ("#canvas").
    static std::unique_ptr<WebCanvas> Open(const std::string& selector, std::string& error);
    ~WebCanvas();
    WebCanvas(const WebCanvas&) = delete;
    WebCanvas& operator=(const WebCanvas&) = delete;

    // Follows size changes and polls the gamepad; events themselves arrive between frames.
    void PollEvents();
    int framebufferWidth() const { return fbWidth_; }
    int framebufferHeight() const { return fbHeight_; }
    double pixelRatio() const { return ratio_; }
    // Whether the page is shown (not in a background tab or a minimised window).
    bool visible() const { return visible_; }
    // Whether the page lost sight since the last call (to forget the time it was away).
    bool TakeWasHidden();

    // Seconds of a monotonic clock.
    static double Now();

private:
    WebCanvas() = default;
    void RefreshSize();
    void ReleaseAll();
    void PollGamepad();
    bool OnKey(bool down, bool repeat, const char* code);
    void OnMouse(int eventType, int button, double x, double y);
    void OnVisibility(bool hidden);

    friend struct WebCanvasEvents;  // the browser's callbacks

    std::string selector_;
    int context_ = 0;
    int fbWidth_ = 1, fbHeight_ = 1;
    double cssWidth_ = 0, cssHeight_ = 0;
    double ratio_ = 1;
    bool visible_ = true;
    bool wasHidden_ = false;
    bool mouseDown_ = false;
    double mouseX_ = 0, mouseY_ = 0;
    bool keysDown_[256] = {};
    int gamepad_ = -1;
    TouchTranslator touches_;
};

}  // namespace eng
