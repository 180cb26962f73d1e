#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"

namespace metro {

// Shows the player's coins and keeps them up to date (rewritten only when they change).
class GoldLabel : public eng::Behaviour {
public:
    eng::Ref<eng::Text> label;

    void OnEnable() override;
    void Update() override;

private:
    void Show();
    long long shown_ = -1;
};

}  // namespace metro
