#pragma once
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/RectTransform.h"
#include "rules/GameSettings.h"

namespace metro::content {

// Puts the speed lever on the right and the brake lever on the left (with their captions)
// while "swap levers" is on, for players who brake with the left hand; follows the setting
// at once. Each piece is mirrored across the canvas: its anchors, pivot and position.
class LeverSides : public eng::Behaviour {
public:
    std::vector<eng::Ref<eng::RectTransform>> pieces;

    void Awake() override;
    void OnDestroy() override;

private:
    struct Placement {
        eng::Vector2 anchorMin, anchorMax, pivot, position;
    };
    void Apply();
    void OnChanged(GameSettings::Setting s);
    std::vector<Placement> authored_;
    bool swapped_ = false;
};

}  // namespace metro::content
