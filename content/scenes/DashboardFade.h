#pragma once
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/CanvasGroup.h"

namespace metro {
class MainController;
}

namespace metro::content {

// Fades the cab's instruments (gauges, strip maps, the stop aid's plate) down while the
// camera looks from anywhere but the driver's seat (the platform view of a stop, the views
// from outside), so the picture shows the doors and the boarding; the controls stay as they
// are. The fade runs on real time, `seconds` long.
class DashboardFade : public eng::Behaviour {
public:
    eng::Ref<MainController> ride;
    std::vector<eng::Ref<eng::CanvasGroup>> groups;
    float faded_alpha = 0.2f;
    float seconds = 0.3f;

    float alpha() const { return alpha_; }
    void Update() override;

private:
    float alpha_ = 1.0f;
};

}  // namespace metro::content
