/*
 * Switches a level button from locked to open and numbers it by its place in the hierarchy.
 */
#include "menu/LevelButton.h"

#include "engine/scene/Transform.h"
#include "rules/TextFormat.h"

namespace metro {

void LevelButton::Open() {
    if (eng::Image* lock = block_image.get()) lock->SetEnabled(false);
    if (eng::Button* b = button.get()) b->SetEnabled(true);
    if (eng::Text* l = label.get()) l->SetEnabled(true);
    // Sibling indices start at 0, so the first button is level 1.
    id = transform().GetSiblingIndex() + 1;
    SetNumberText(label.get(), id);
}

}  // namespace metro
