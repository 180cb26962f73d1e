/*
 * Passes buzz requests to the one installed vibrator, which this file owns; installing another
 * destroys the former.
 */
#include "engine/platform/Vibration.h"

#include <algorithm>

namespace eng {

namespace {
std::unique_ptr<Vibrator>& Installed() {
    static std::unique_ptr<Vibrator> vibrator;
    return vibrator;
}
}  // namespace

bool Vibration::Available() {
    return Installed() != nullptr;
}

void Vibration::Pulse(int milliseconds) {
    if (milliseconds <= 0 || !Installed()) return;
    // A request for 2500 ms buzzes for 1000.
    Installed()->Vibrate(std::min(milliseconds, kMaxPulse));
}

void Vibration::SetVibrator(std::unique_ptr<Vibrator> vibrator) {
    Installed() = std::move(vibrator);
}

}  // namespace eng
