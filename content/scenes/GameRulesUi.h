#pragma once
#include "engine/scene/Transform.h"

namespace metro {
class MainController;
}

namespace metro::content {

// The rules' part of the "Game" scene: the mission rules with the signal (its model in the
// tunnel with its lamps, and the indicator on screen with the distance), the speed-limit
// sign, the countdown, the penalty popup, the coin counter, the tutorial panel and the
// achievement popup, whose close button hides it and resumes the ride. It hands the rules
// and the tutorial to the ride controller, so the ride runs with its mission.
//
// The tutorial panel is the object "Tutorial" (a tap on it is a Button press); the popup is
// "AchievUnlocked" with its close button "CloseButton" (the simulated player finds them by
// these names).
void BuildGameRulesUi(MainController& mc, eng::Transform& canvas);

}  // namespace metro::content
