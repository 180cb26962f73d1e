#pragma once
#include <memory>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace metro {

// One button of the free ride's line list; its picture shows whether the line is open.
// Open lines are where the keyboard starts on their page.
class LineButton : public eng::Behaviour {
public:
    int id = 0;  // the line (1-based)
    eng::Ref<eng::Image> img;
    std::shared_ptr<const eng::Sprite> close;  // a line not open yet
    std::shared_ptr<const eng::Sprite> open;
    eng::Ref<eng::Text> status;  // optional: "OPEN" or "LOCKED", in these colours
    eng::Color open_color = eng::Color::white();
    eng::Color close_color = eng::Color::white();

    void OnEnable() override;
};

}  // namespace metro
