/*
 * Drives the train to its next stop by moving the cab's levers, choosing between power and brake
 * anew in each unpaused update. Once the train stands at the mark, done_ makes later updates hold
 * the brake before another stop is looked up.
 */
#include "content/scenes/ApproachDriver.h"

#include <algorithm>
#include <cmath>

#include "content/scenes/CabControls.h"
#include "ride/MainController.h"

namespace metro::content {

namespace {

constexpr float kLookAhead = 5000.0f;  // metres: the first station of any line's start

void Levers(CabControls& cab, float speed, float brake) {
    // Values already set are left alone, so SetValue runs just on a change.
    if (eng::Slider* s = cab.speed_lever.get(); s && s->value() != speed) s->SetValue(speed);
    if (eng::Slider* b = cab.brake_lever.get(); b && b->value() != brake) b->SetValue(brake);
}

}  // namespace

void ApproachDriver::Update() {
    MainController* mc = MainController::Instance.get();
    CabControls* cab = CabControls::Find();
    if (!mc || !cab || mc->pause) return;
    if (done_) {
        Levers(*cab, 0.0f, 1.0f);
        return;
    }
    Station* station = nullptr;
    float distance = 0.0f;
    if (!mc->NextStopSign(kLookAhead, station, distance)) {
        Levers(*cab, 1.0f, 0.0f);
        return;
    }
    const float remaining = distance - stand_before;
    const float v = mc->move_speed;
    if (remaining <= 0.25f) {
        Levers(*cab, 0.0f, 1.0f);
        done_ = std::fabs(v) < 0.05f;
        return;
    }
    // The speed from which comfortable braking ends at the mark, never less than a creep.
    const float wanted =
        std::min(mc->max_speed, std::max(1.5f, std::sqrt(2.0f * comfort_braking * remaining)));
    // The 0.3 margin avoids flicking between levers; 2 m/s too fast gives brake 0.75.
    if (v > wanted + 0.3f)
        Levers(*cab, 0.0f, std::clamp((v - wanted) / 4.0f + 0.25f, 0.0f, 1.0f));
    else
        Levers(*cab, std::clamp(wanted / mc->max_speed + 0.05f, 0.0f, 1.0f), 0.0f);
}

}  // namespace metro::content
