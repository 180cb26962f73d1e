/*
 * Runs the sign through warning and enforcement. Activate picks the limit and starts cr_Start,
 * which blinks and then sets started; Update raises OnBrake only while both active and started
 * hold, and Hide clears both.
 */
#include "rules/game/SpeedLimit.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Telemetry.h"
#include "ride/MainController.h"
#include "rules/TextFormat.h"

namespace metro {

void SpeedLimit::Activate() {
    if (SpeedTypes.empty()) {
        eng::Log::Warning("The speed-limit sign has no limits to show");
        return;
    }
    check_speed = SpeedTypes[std::size_t(eng::Random::Range(0, int(SpeedTypes.size()) - 1))];
    if (eng::Text* l = label.get()) {
        // Whole limits print as integers and others, such as 47.5, through %g; the 1e9 bound keeps
        // the cast in range.
        if (check_speed == std::floor(check_speed) && std::fabs(check_speed) < 1e9f) {
            SetNumberText(l, static_cast<long long>(check_speed));
        } else {
            char buf[32];
            const int n = std::snprintf(buf, sizeof buf, "%g", double(check_speed));
            l->SetText(std::string_view(buf, n > 0 ? std::size_t(n) : 0));
        }
    }
    if (eng::GameObject* sign = the_sign.get()) sign->SetActive(true);
    gameObject().SetActive(true);
    active = true;
    eng::Telemetry::Emit("speed_limit", {{"action", "shown"}, {"limit", check_speed}});
    StartCoroutine(cr_Start());
}

eng::Routine SpeedLimit::cr_Start() {
    started = false;
    // Five rounds of one second off and one on make the ten seconds, ending with the sign lit.
    for (int i = 0; i < 5; ++i) {
        if (eng::GameObject* sign = the_sign.get()) sign->SetActive(false);
        co_await eng::WaitForSeconds{1.0f};
        if (eng::GameObject* sign = the_sign.get()) sign->SetActive(true);
        co_await eng::WaitForSeconds{1.0f};
    }
    started = true;
    eng::Telemetry::Emit("speed_limit", {{"action", "enforced"}, {"limit", check_speed}});
}

bool SpeedLimit::BrakeLimit() const {
    const MainController* mc = MainController::Instance.get();
    // Driving at exactly the limit is allowed.
    return mc && mc->kmh() > check_speed;
}

void SpeedLimit::Update() {
    if (active && started && BrakeLimit()) OnBrake.Invoke();
}

void SpeedLimit::Hide() {
    // Read before it is cleared, so hiding an idle sign reports no removal.
    const bool was_active = active;
    active = false;
    started = false;
    // A warning left running would light the sign again and set started after the hide.
    StopAllCoroutines();
    gameObject().SetActive(false);
    if (eng::GameObject* sign = the_sign.get()) sign->SetActive(false);
    if (was_active)
        eng::Telemetry::Emit("speed_limit", {{"action", "removed"}, {"limit", check_speed}});
}

}  // namespace metro
