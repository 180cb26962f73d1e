#pragma once
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/RectTransform.h"
#include "menu/AchivView.h"

namespace metro {

// The achievements screen: the achievements that have reached level 1 or more, packed into
// the layout made for their number, or a message that there are none yet.
class AchievementGroup : public eng::Behaviour {
public:
    // parents[k - 1] is the layout for k achievements; its k children are the slots.
    std::vector<eng::Ref<eng::RectTransform>> parents;
    std::vector<eng::Ref<AchivView>> achievs;  // in display order
    eng::Ref<eng::GameObject> no_achieves_label;

    void OnEnable() override;

    // Moves the row so that its pivot lands on the slot's pivot (in canvas space).
    static void MoveTo(eng::RectTransform& row, const eng::RectTransform& slot);
};

}  // namespace metro
