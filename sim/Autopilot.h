#pragma once
#include <cstdint>
#include <optional>

#include "engine/core/Vector3.h"
#include "engine/scene/Ref.h"
#include "sim/RideDriver.h"
#include "sim/RouteMeasure.h"

namespace metro {

class GameEvents;
class Station;

// Drives like a careful player, with the levers and the buttons only: full speed lever (or
// the cruise speed) between stations, then off the lever and onto the brake so as to come to
// rest `stop_offset` metres before the stop sign of each station; at the stop it opens the
// doors, waits for the boarding to end and closes them (when doors are wanted), then drives
// on. A stop that the game did not count (standing short of the zone) is followed, after 2 s
// at rest, by a creep up to the sign. It decides; the player's hands (Actuator) move the
// levers and press the buttons, on the widgets, with the pointer or with the keys, and it
// watches the ride to see what came of it.
class Autopilot : public RideDriver {
public:
    struct Settings {
        double stop_offset = 0;  // metres before the sign; negative: past it
        bool skip_stops = false;
        std::optional<double> cruise_kmh;
        bool obey_signals = true;
        bool obey_limits = true;
        bool doors = true;
    };

    explicit Autopilot(Settings settings) : settings_(settings) {}
    void Drive(MainController& mc, content::CabControls& cab, Actuator& hands,
               double rideSeconds) override;

private:
    enum class Phase {
        Drive,
        Brake,
        Standing,
        Creep,
        OpenDoors,
        Boarding,
        CloseDoors,
        Leave,
        Signal
    };

    void SetLevers(content::CabControls& cab, Actuator& hands, float speed, float brake);
    // The next station stop ahead that has not been dealt with; null when none in
    // reach.
    Station* FindTarget(const MainController& mc);
    bool TargetDistance(const MainController& mc, float offset, float& d);
    // Brake lever value that stops the train in `d` metres (-1: keep driving).
    float BrakeFor(const MainController& mc, float d, float comfort) const;
    // `d` less the way the train still covers while the hands take the speed lever off and
    // put the brake on (nothing for hands that set the levers at once).
    static float Anticipated(const MainController& mc, const content::CabControls& cab,
                             const Actuator& hands, float d);
    void MarkHandled(const MainController& mc);
    bool Handled(const Station* st, bool revers) const;
    bool Boarding(const MainController& mc) const;
    // Free ride's signal: nothing to do when the train will be by before it turns red (or
    // could no longer stop for it, unless `stopping` for it already); else drive at `pace`
    // m/s so as to get there as it turns green, or stop `d` metres ahead and wait.
    enum class SignalAction { None, Pace, Stop };
    SignalAction SignalPlan(const MainController& mc, float& d, float& pace, bool stopping) const;
    // Free ride's speed-limit sign: the km/h to stay under while one is shown.
    bool LimitCap(const MainController& mc, float& kmh) const;
    // The ride's free-ride rules (signal, speed limits), null in other rides. Looked up
    // again only when the ride's rules object changes.
    const GameEvents* Rules(const MainController& mc) const;

    Settings settings_;
    RouteMeasure route_;
    bool route_prepared_ = false;
    Phase phase_ = Phase::Drive;
    eng::Ref<Station> target_;
    eng::Ref<Station> handled_;
    bool handled_revers_ = false;
    float distance_ = 0.0f;  // to the target's stop point, as last measured and since driven
    int measured_ago_ = 1 << 20;
    int phase_frames_ = 0;  // frames in the current phase
    int quiet_frames_ = 0;  // boarding: frames without anyone walking
    float speed_lever_ = -1.0f;
    float brake_lever_ = -1.0f;
    bool signal_braking_ = false;  // braking for the signal has begun
    mutable eng::ObjectId rules_id_;
    mutable const GameEvents* rules_ = nullptr;
};

}  // namespace metro
