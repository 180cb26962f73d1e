#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace metro {

// One button of the menu's level grid. A closed level shows a lock and ignores taps.
class LevelButton : public eng::Component {
public:
    eng::Ref<eng::Button> button;
    eng::Ref<eng::Image> block_image;  // the lock over a closed level
    eng::Ref<eng::Text> label;         // the level number
    int id = 0;                        // the level (1-based), set by Open

    // Opens the level: no lock, taps and the number on. The level is the button's place
    // among its siblings, plus one.
    void Open();
};

}  // namespace metro
