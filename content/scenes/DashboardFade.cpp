/*
 * Moves one shared alpha toward its target on each Update and passes it to the groups.
 */
#include "content/scenes/DashboardFade.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "ride/MainController.h"

namespace metro::content {

void DashboardFade::Update() {
    const MainController* mc = ride.get();
    const float target = mc && !mc->CameraIsDefault() ? faded_alpha : 1.0f;
    if (alpha_ == target) return;
    // Sized for a full 0 to 1 sweep: going from 1 to 0.2 with seconds at 0.3 takes 0.24 s.
    const float step = seconds > 0.0f ? eng::Time::unscaledDeltaTime() / seconds : 1.0f;
    alpha_ = alpha_ < target ? std::min(target, alpha_ + step) : std::max(target, alpha_ - step);
    for (const eng::Ref<eng::CanvasGroup>& g : groups)
        if (eng::CanvasGroup* group = g.get()) group->SetAlpha(alpha_);
}

}  // namespace metro::content
