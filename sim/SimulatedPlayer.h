#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Runtime.h"
#include "sim/Actuator.h"
#include "sim/RideDriver.h"

namespace metro {

class MainController;
namespace content {
class CabControls;
}

// The person in front of a simulated ride, in each frame's input step: taps through the
// tutorial (one tap every 30 frames while its panel shows), closes achievement popups (30
// frames after one appears, again every 30 frames while it stays), and lets the driver work
// the cab. The taps and the driver's moves go through the player's hands (by default the
// widgets themselves; see Actuator), which carry on their gestures after the decisions.
//
// The screens are found by name in the loaded scene: the tutorial panel kTutorialName (a
// tap presses the Button on it) and the achievement popup kPopupName (closed with the
// Button of its child kPopupCloseName).
class SimulatedPlayer : public eng::FrameHook {
public:
    static constexpr const char* kTutorialName = "Tutorial";
    static constexpr const char* kPopupName = "AchievUnlocked";
    static constexpr const char* kPopupCloseName = "CloseButton";
    static constexpr int kTapFrames = 30;

    // Hooks into the running Runtime until destroyed. Without hands, the widgets are worked
    // directly.
    explicit SimulatedPlayer(std::unique_ptr<RideDriver> driver,
                             std::unique_ptr<Actuator> hands = nullptr);
    ~SimulatedPlayer() override;
    SimulatedPlayer(const SimulatedPlayer&) = delete;
    SimulatedPlayer& operator=(const SimulatedPlayer&) = delete;

    void OnFrameInput() override;

    // What carries out the taps and the driver's moves.
    Actuator& hands() { return *hands_; }

    // One tap on whatever modal screen shows: the tutorial panel, else the achievement
    // popup's close button. False when none shows.
    static bool TapModal();
    // Frames since the ride first ran, -1 before.
    std::int64_t rideFrames() const {
        return started_ ? eng::Time::frameCount() - firstFrame_ : -1;
    }

private:
    void FindScreens();
    std::unique_ptr<Actuator> hands_;
    std::unique_ptr<RideDriver> driver_;
    eng::Ref<MainController> ride_;  // the ride the screens below belong to
    eng::Ref<eng::GameObject> tutorial_;
    eng::Ref<eng::GameObject> popup_;
    eng::Ref<content::CabControls> cab_;
    int tutorialFrames_ = 0;
    int popupFrames_ = 0;
    bool started_ = false;
    std::int64_t firstFrame_ = 0;
};

}  // namespace metro
