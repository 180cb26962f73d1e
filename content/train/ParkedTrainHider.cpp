/*
 * Shows or hides the referenced cars object depending on whether its own object stands at the
 * origin.
 */
#include "content/train/ParkedTrainHider.h"

#include "engine/scene/Transform.h"

namespace metro::content {

bool ParkedTrainHider::Parked(const eng::Transform& train) {
    // Squared distance: 1e-6 means within 0.001 units.
    return train.position().sqrMagnitude() < 1e-6f;
}

void ParkedTrainHider::Update() {
    eng::GameObject* shown = cars.get();
    if (!shown) return;
    const bool visible = !Parked(transform());
    if (shown->activeSelf() != visible) shown->SetActive(visible);
}

}  // namespace metro::content
