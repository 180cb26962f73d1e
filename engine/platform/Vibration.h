#pragma once
#include <memory>

#include "engine/platform/Vibrator.h"

namespace eng {

// Short buzzes where the platform can give them. A platform with a vibration motor installs
// its Vibrator; without one, Available() is false and Pulse does nothing.
class Vibration {
public:
    static constexpr int kMaxPulse = 1000;  // milliseconds; longer asks are cut to this

    static bool Available();
    // Buzzes for `milliseconds` (1..kMaxPulse); nothing for 0 or less.
    static void Pulse(int milliseconds);
    static void SetVibrator(std::unique_ptr<Vibrator> vibrator);
};

}  // namespace eng
