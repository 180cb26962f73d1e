#pragma once
#include <string>

#include "engine/core/Color.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"
#include "rules/Mission.h"

namespace metro {

// The line on a mission tile that says in a few words what the mission asks ("FINISH IN
// 4 : 00") and, once it has been won, that it is done. A child of its LevelButton's tile.
class MissionGoal : public eng::Behaviour {
public:
    eng::Ref<eng::Text> label;
    int level = 0;  // 1-based
    eng::Color todo_color{0.85f, 0.88f, 0.92f, 1.0f};
    eng::Color done_color{0.45f, 0.9f, 0.5f, 1.0f};

    // The goal in a few words.
    static std::string GoalText(const Mission& m);
    // Won already: a later mission is open.
    static bool Done(int level);

    void OnEnable() override;
};

}  // namespace metro
