#pragma once

namespace eng {

// The device's vibration motor (phones), as a platform backend drives it.
class Vibrator {
public:
    virtual ~Vibrator() = default;
    // One buzz of about `milliseconds`; a new one replaces one still running.
    virtual void Vibrate(int milliseconds) = 0;
};

}  // namespace eng
