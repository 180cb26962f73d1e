#pragma once
#include <functional>
#include <string>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"
#include "engine/ui/Text.h"

namespace metro {

// The countdown of a timed mission: shows the minutes and seconds left and calls back when
// the time is up. It counts game-clock seconds, so it stands still while the ride is held.
class Timer : public eng::Behaviour {
public:
    eng::Ref<eng::Text> label;
    int time = 0;                  // seconds to count down
    std::function<void()> method;  // called when the time is up

    // Shows the timer and starts counting down `time_` seconds.
    void Init(int time_, std::function<void()> method_);
    // "m : ss": 240 gives "4 : 00", 65 gives "1 : 05".
    static std::string TimeToString(int time_);
    eng::Routine cr_Timer();
};

}  // namespace metro
