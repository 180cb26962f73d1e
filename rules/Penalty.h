#pragma once
#include <string_view>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

namespace metro {

// The popup that names a penalty and its amount: fully shown for 3 seconds, then it fades
// out over about a second. A new penalty replaces the one shown and starts the timing anew.
class Penalty : public eng::Behaviour {
public:
    eng::Ref<eng::Text> type_label;
    eng::Ref<eng::Text> value_label;
    eng::Ref<eng::CanvasGroup> alpha_group;

    void Show(std::string_view type, int value);
    eng::Routine cr_Hide();
};

}  // namespace metro
