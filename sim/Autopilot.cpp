#include "sim/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "content/scenes/CabControls.h"
#include "engine/core/Time.h"
#include "ride/MainController.h"
#include "rules/game/GameEvents.h"
#include "sim/Actuator.h"
#include "stations/Station.h"

namespace metro {

namespace {

constexpr float kLookAhead = 1500.0f;        // metres: more than a full-speed stop needs
constexpr float kCreepSpeed = 2.0f;          // m/s when creeping up to a sign
constexpr float kComfort = 0.3f;             // brake lever at which a stop begins
constexpr int kStandFrames = 120;            // 2 s at rest before creeping or moving on
constexpr int kRemeasureFrames = 15;         // far from the stop, measure the route this often
constexpr float kNearStop = 40.0f;           // closer than this, measure every frame
constexpr int kBoardingStartFrames = 90;     // passengers set off 0.4 to 0.8 s after opening
constexpr int kBoardingQuietFrames = 60;     // nobody walking this long: boarding is over
constexpr int kBoardingMaxFrames = 40 * 60;  // a passenger who lost his way is left behind
constexpr float kSignalGap = 12.0f;          // metres short of a signal to wait at
constexpr float kSignalMargin = 2.0f;        // seconds to spare when passing before it turns red
constexpr float kAccel = 2.5f;               // m/s², a cautious guess of the train's pull
constexpr float kMinPace = 6.0f;             // m/s: slower than this, stop at the signal instead
constexpr float kLimitMargin = 4.0f;         // km/h under a speed limit to drive at
constexpr float kLimitBrake = 0.25f;         // brake lever when faster than that

float Step() {
    return float(eng::Time::state.step);
}

}  // namespace

void Autopilot::SetLevers(content::CabControls& cab, Actuator& hands, float speed, float brake) {
    if (speed != speed_lever_) {
        hands.MoveLever(cab, Actuator::Lever::Speed, speed);
        speed_lever_ = speed;
    }
    if (brake != brake_lever_) {
        hands.MoveLever(cab, Actuator::Lever::Brake, brake);
        brake_lever_ = brake;
    }
}

bool Autopilot::Handled(const Station* st, bool revers) const {
    return st && handled_.get() == st && handled_revers_ == revers;
}

void Autopilot::MarkHandled(const MainController& mc) {
    handled_ = target_;
    handled_revers_ = mc.revers;
    target_ = nullptr;
    measured_ago_ = 1 << 20;
}

Station* Autopilot::FindTarget(const MainController& mc) {
    if (settings_.skip_stops) return nullptr;
    const SubwayNode* n = mc.node.get();
    for (int hops = 0; n && hops < 16; ++hops) {
        if (n->type == NodeType::Station) {
            Station* st = n->GetComponent<Station>();
            if (st && !Handled(st, mc.revers)) return st;
        }
        if (n->type == NodeType::Finish) break;
        n = mc.revers ? n->prev.get() : n->next.get();
    }
    return nullptr;
}

bool Autopilot::TargetDistance(const MainController& mc, float offset, float& d) {
    Station* st = target_.get();
    if (!st) return false;
    const eng::GameObject* sign = st->GetStopSign(!mc.revers).get();
    if (!sign) return false;
    if (measured_ago_ >= kRemeasureFrames || distance_ < kNearStop) {
        float route = 0;
        if (!route_.Distance(mc, sign->transform().position(), kLookAhead, route)) return false;
        distance_ = route - offset;
        measured_ago_ = 0;
    } else {
        distance_ -= std::max(mc.move_speed, 0.0f) * Step();
        ++measured_ago_;
    }
    d = distance_;
    return true;
}

float Autopilot::BrakeFor(const MainController& mc, float d, float comfort) const {
    const float v = mc.move_speed;
    if (d <= 0.05f) return 1;
    if (v <= 0) return comfort >= 0 ? -1 : 0;  // at rest short of the point: set off
    const float bfm = mc.brake_forece_multipler;
    const float minus = mc.SpdMinusDelta();
    // The step per frame that brings v to rest in d metres (the step comes before
    // each frame's travel): d = dt (v² / 2s − v / 2).
    const float needed = v * v / (2.0f * d / Step() + v);
    if (comfort >= 0 && needed < (1.0f + comfort) * bfm + minus) return -1;  // not yet
    if (needed < 1.01f * bfm + minus) return 0;  // lighter than the lightest brake: coast
    return std::clamp((needed - minus) / bfm - 1.0f, 0.01f, 1.0f);
}

float Autopilot::Anticipated(const MainController& mc, const content::CabControls& cab,
                             const Actuator& hands, float d) {
    const eng::Slider* speed = cab.speed_lever.get();
    const eng::Slider* brake = cab.brake_lever.get();
    if (!speed || !brake) return d;
    const float seconds =
        hands.LeverSeconds(cab, speed->value(), 0.0f) +
        hands.LeverSeconds(cab, brake->value(), std::max(brake->value(), kComfort));
    return d - std::max(mc.move_speed, 0.0f) * seconds;
}

bool Autopilot::Boarding(const MainController& mc) const {
    const Station* st = mc.station_now.get();
    if (!st) return false;
    for (const auto& spot_ref : st->GetPassangerSpots(!mc.revers)) {
        const PassangerSpot* spot = spot_ref.get();
        if (!spot) continue;
        for (int i = 0; i < spot->count && i < spot->MaxCount(); ++i)
            if (const Passenger* p = spot->passangers[std::size_t(i)].passanger.get();
                p && p->Going())
                return true;
    }
    return false;
}

void Autopilot::Drive(MainController& mc, content::CabControls& cab, Actuator& hands, double) {
    if (mc.pause) return;
    if (!route_prepared_) {
        route_.Prepare(mc);
        route_prepared_ = true;
    }
    ++phase_frames_;
    auto enter = [&](Phase p) {
        phase_ = p;
        phase_frames_ = 0;
    };
    float cruise = 1.0f;
    if (settings_.cruise_kmh)
        cruise = std::clamp(float(*settings_.cruise_kmh) / (mc.kmh_mul * mc.max_speed), 0.0f, 1.0f);
    // A speed-limit sign, or a signal that would be red when the train got there, caps the
    // cruise; faster than the cap, the brake comes on.
    float cap = 0;
    bool capped = LimitCap(mc, cap);
    float signal_d = 0, pace = 0;
    const SignalAction signal = SignalPlan(mc, signal_d, pace, phase_ == Phase::Signal);
    if (signal == SignalAction::Pace && phase_ == Phase::Drive) {
        cap = capped ? std::min(cap, pace * mc.kmh_mul) : pace * mc.kmh_mul;
        capped = true;
    }
    if (capped) cruise = std::min(cruise, std::max(cap, 0.0f) / (mc.kmh_mul * mc.max_speed));
    const bool over_cap = capped && mc.kmh() > cap + 1.0f;
    if ((phase_ == Phase::Drive && signal == SignalAction::Stop) ||
        (phase_ == Phase::Brake && signal != SignalAction::None)) {
        enter(Phase::Signal);
        signal_braking_ = false;
    }
    if (!target_ && (phase_ == Phase::Drive || phase_ == Phase::Brake)) {
        target_ = FindTarget(mc);
        measured_ago_ = 1 << 20;
    }
    ToggleButton* doors = mc.doors_button.get();
    const bool doors_moving = mc.player && mc.player->DoorsIsAnimating();
    float d = 0;
    switch (phase_) {
        case Phase::Drive: {
            SetLevers(cab, hands, over_cap ? 0.0f : cruise, over_cap ? kLimitBrake : 0.0f);
            if (target_ && TargetDistance(mc, float(settings_.stop_offset), d)) {
                if (d < -kNearStop) {  // long past it: nothing to stop for
                    MarkHandled(mc);
                } else if (float b = BrakeFor(mc, Anticipated(mc, cab, hands, d), kComfort);
                           b >= 0) {
                    SetLevers(cab, hands, 0, b);
                    enter(Phase::Brake);
                }
            }
            break;
        }
        case Phase::Brake:
        case Phase::Creep: {
            const bool creeping = phase_ == Phase::Creep;
            const float offset = creeping ? 0.0f : float(settings_.stop_offset);
            if (!TargetDistance(mc, offset, d)) d = 0;  // lost sight of it: stop here
            if (creeping) {
                const float b = BrakeFor(mc, Anticipated(mc, cab, hands, d), kComfort);
                SetLevers(cab, hands, b >= 0 ? 0 : kCreepSpeed / mc.max_speed, std::max(b, 0.0f));
                if (b >= 0 && mc.move_speed <= 0) enter(Phase::Standing);
            } else {
                SetLevers(cab, hands, 0, BrakeFor(mc, d, -1));
                if (mc.move_speed <= 0) enter(Phase::Standing);
            }
            break;
        }
        case Phase::Standing:
            SetLevers(cab, hands, 0, 1);
            if (mc.stop_on_station) {
                enter(settings_.doors ? Phase::OpenDoors : Phase::Leave);
            } else if (phase_frames_ >= kStandFrames) {
                // Not counted as a stop: short of the zone creep up to the sign; past it,
                // drive on.
                if (target_ && TargetDistance(mc, 0.0f, d) && d > 0.5f)
                    enter(Phase::Creep);
                else
                    enter(Phase::Leave);
            }
            break;
        case Phase::OpenDoors:
            if (doors && doors->IsOn() && !doors_moving && phase_frames_ > 1) {
                enter(Phase::Boarding);
                quiet_frames_ = 0;
            } else if (doors && !doors->IsOn() && !doors_moving) {
                hands.Press(&cab, cab.doors.get());
            }
            break;
        case Phase::Boarding:
            quiet_frames_ = Boarding(mc) ? 0 : quiet_frames_ + 1;
            if ((phase_frames_ >= kBoardingStartFrames && quiet_frames_ >= kBoardingQuietFrames) ||
                phase_frames_ >= kBoardingMaxFrames) {
                if (hands.Press(&cab, cab.doors.get())) enter(Phase::CloseDoors);
            }
            break;
        case Phase::CloseDoors:
            // The closing sound runs a second before the doors move.
            if (phase_frames_ > 70 && !doors_moving) enter(Phase::Leave);
            break;
        case Phase::Leave:
            MarkHandled(mc);
            SetLevers(cab, hands, cruise, 0);
            enter(Phase::Drive);
            break;
        case Phase::Signal:
            // Brake to a stop before the signal and wait there until it lets the train by.
            if (signal == SignalAction::None) {
                SetLevers(cab, hands, cruise, 0);
                enter(Phase::Drive);
            } else if (mc.move_speed <= 0) {
                SetLevers(cab, hands, 0, 1);
            } else {
                const float b = signal_braking_
                                    ? BrakeFor(mc, signal_d, -1.0f)
                                    : BrakeFor(mc, Anticipated(mc, cab, hands, signal_d), kComfort);
                signal_braking_ = signal_braking_ || b >= 0;
                if (b >= 0)
                    SetLevers(cab, hands, 0, b);
                else
                    SetLevers(cab, hands, over_cap ? 0.0f : cruise, over_cap ? kLimitBrake : 0.0f);
            }
            break;
    }
    if (over_cap && phase_ == Phase::Brake && brake_lever_ < kLimitBrake)
        SetLevers(cab, hands, 0, kLimitBrake);
}

// ---- Free ride's signal and speed limits ------------------------------------------------

Autopilot::SignalAction Autopilot::SignalPlan(const MainController& mc, float& d, float& pace,
                                              bool stopping) const {
    if (!settings_.obey_signals) return SignalAction::None;
    const GameEvents* rules = Rules(mc);
    const Semaphore* sem = rules ? rules->semaphore.get() : nullptr;
    if (!sem || !sem->Active()) return SignalAction::None;
    float route = 0;
    if (!route_.Distance(mc, sem->transform().position(), kLookAhead, route) || route < 0)
        return SignalAction::None;
    // The phases: red, green, yellow. Seconds until it shows red next, and until the green
    // after that red.
    const Semaphore::SemaphoreModel& model = sem->Model();
    const float red = sem->colors[0].time, yellow = sem->colors[2].time;
    float to_red = 0, to_green = model.time;
    if (sem->IsYellow()) {
        to_red = model.time;
        to_green = model.time + red;
    } else if (!sem->IsRed()) {
        to_red = model.time + yellow;
        to_green = to_red + red;
    }
    // When the head gets there at full lever (accelerating from the speed it has).
    const float v = std::max(mc.move_speed, 0.0f);
    const float top = std::max(
        v, (settings_.cruise_kmh ? float(*settings_.cruise_kmh) / mc.kmh_mul : mc.max_speed));
    const float t_up = (top - v) / kAccel, d_up = (v + top) * 0.5f * t_up;
    const float eta = d_up >= route ? (std::sqrt(v * v + 2.0f * kAccel * route) - v) / kAccel
                                    : t_up + (route - d_up) / std::max(top, 0.1f);
    if (eta + kSignalMargin < to_red) return SignalAction::None;  // by before it turns red
    d = route - kSignalGap;
    if (stopping) return d > -kSignalGap ? SignalAction::Stop : SignalAction::None;
    // Far enough to get there as it turns green: slow down rather than stop and wait.
    pace = route / (to_green + kSignalMargin);
    if (pace >= kMinPace && d > 0) return SignalAction::Pace;
    // Too close to stop short of it with the full brake: drive on through.
    if (v > 0 && d > 0) {
        const float full = (1.0f + 1.0f) * mc.brake_forece_multipler + mc.SpdMinusDelta();
        if (v * v / (2.0f * d / Step() + v) > full) return SignalAction::None;
    }
    return d > -kSignalGap ? SignalAction::Stop : SignalAction::None;
}

const GameEvents* Autopilot::Rules(const MainController& mc) const {
    // Ids are never reused, so the same id is the same live object (or none).
    if (!(mc.events.id() == rules_id_)) {
        rules_id_ = mc.events.id();
        rules_ = dynamic_cast<const GameEvents*>(mc.events.get());
    }
    return mc.events.get() ? rules_ : nullptr;
}

bool Autopilot::LimitCap(const MainController& mc, float& kmh) const {
    if (!settings_.obey_limits) return false;
    const GameEvents* rules = Rules(mc);
    const SpeedLimit* limit = rules ? rules->speed_limit.get() : nullptr;
    if (!limit || !limit->Active()) return false;
    kmh = limit->CheckSpeed() - kLimitMargin;
    return true;
}

}  // namespace metro
