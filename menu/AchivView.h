#pragma once
#include <string>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

namespace metro {

// One row of the achievements screen: an achievement's level, or nothing while it has none.
class AchivView : public eng::Behaviour {
public:
    eng::Ref<eng::Text> level_label;
    std::string key;  // the achievement's name in the game state
    eng::Ref<eng::CanvasGroup> alpha;

    int Level() const { return level; }
    // Stores the level and shows "LEVEL n".
    void SetLevel(int value);

    // Shows the achievement's level, or hides the row while it is 0.
    void OnEnable() override;

private:
    int level = 0;
};

}  // namespace metro
