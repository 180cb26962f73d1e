#pragma once
#include <memory>
#include <string_view>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace metro {

// The popup of the ride scene that announces an achievement's new level. Showing it holds
// the ride as the ride controller's pause does; the scene's close control hides it and
// resumes the ride.
class AchievUnlocked : public eng::Behaviour {
public:
    eng::Ref<eng::Image> img;
    eng::Ref<eng::Text> level_label;
    eng::Ref<eng::Text> description_label;
    eng::Ref<eng::Text> name_label;

    void Show(std::shared_ptr<const eng::Sprite> spr, int lvl, std::string_view description,
              std::string_view name);
};

}  // namespace metro
