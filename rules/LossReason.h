#pragma once
#include <string>
#include <string_view>

namespace metro {

// Why a ride was lost, told on the loss screen under its own text.
enum class LossReason {
    None,
    TimeUp,           // a timed mission's countdown ran out
    FinishPassed,     // drove past the finish's stop sign (or out of the finish) without a stop
    StationPassed,    // drove through a station the mission must stop at
    SpeedGoalMissed,  // stopped at the finish without having reached the mission's top speed
    OutOfCoins,       // a free ride's coins ran out
};

// The sentence the loss screen shows for the reason; `station` names the station passed,
// `kmh` the mission's top-speed goal.
inline std::string LossReasonText(LossReason reason, std::string_view station, int kmh) {
    std::string s;
    switch (reason) {
        case LossReason::None:
            break;
        case LossReason::TimeUp:
            s = "Time is up: the finish was not reached in time";
            break;
        case LossReason::FinishPassed:
            s = "You did not stop at the finish, ";
            s += station;
            break;
        case LossReason::StationPassed:
            s = "You did not stop at ";
            s += station;
            break;
        case LossReason::SpeedGoalMissed:
            s = "You never reached " + std::to_string(kmh) + " km/h on the way";
            break;
        case LossReason::OutOfCoins:
            s = "Penalties took your last coins";
            break;
    }
    return s;
}

}  // namespace metro
