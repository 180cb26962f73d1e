#pragma once
#include "engine/platform/Vibrator.h"

namespace eng {

// The browser's navigator.vibrate (phones' browsers have it; desktop ones mostly not).
class WebVibrator : public Vibrator {
public:
    // Whether the browser offers navigator.vibrate on a device with a touch screen (a phone
    // or a tablet; desktop browsers that have the call do nothing with it).
    static bool Supported();
    void Vibrate(int milliseconds) override;
};

}  // namespace eng
