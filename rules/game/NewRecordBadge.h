#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"

namespace metro {

// "NEW RECORD!" on the win screen: shown, gently pulsing, when the ride just won set a best
// time or a best stop accuracy for its mission.
class NewRecordBadge : public eng::Behaviour {
public:
    eng::Ref<eng::Text> text;
    void Update() override;
};

}  // namespace metro
