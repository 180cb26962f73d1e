#include "menu/LineButton.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "rules/StaticData.h"

namespace metro {

void LineButton::OnEnable() {
    const bool opened = id <= StaticData::LastLine;
    if (eng::Image* i = img.get()) i->SetSprite(opened ? open : close);
    if (eng::Text* t = status.get()) {
        t->SetText(opened ? "OPEN" : "LOCKED");
        t->SetColor(opened ? open_color : close_color);
    }
    // The keyboard starts a page of lines on its first open line.
    if (eng::Button* b = GetComponent<eng::Button>()) b->SetFirstOnScreen(opened);
}

}  // namespace metro
