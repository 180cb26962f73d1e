/*
 * Sends vibration pulses when the setting allows, spacing out those for coins.
 */
#include "rules/Buzz.h"

#include "engine/core/Time.h"
#include "engine/platform/Vibration.h"
#include "rules/GameSettings.h"

namespace metro {

namespace {
double last_coins = -1e9;
}

void Buzz::Penalty() {
    if (GameSettings::Vibration()) eng::Vibration::Pulse(kPenaltyMs);
}

void Buzz::Coins() {
    if (!GameSettings::Vibration() || !eng::Vibration::Available()) return;
    const double now = eng::Time::unscaledTimeAsDouble();
    // A clock reading earlier than the last tick counts as a new start, so coins are not silenced
    // until it catches up.
    if (now >= last_coins && now - last_coins < kCoinsEvery) return;
    last_coins = now;
    eng::Vibration::Pulse(kCoinsMs);
}

}  // namespace metro
