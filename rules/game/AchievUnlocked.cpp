/*
 * Fills the achievement popup and brings it up over a paused ride, skipping whichever controller,
 * image or label is not there.
 */
#include "rules/game/AchievUnlocked.h"

#include "engine/scene/GameObject.h"
#include "ride/MainController.h"
#include "rules/TextFormat.h"

namespace metro {

void AchievUnlocked::Show(std::shared_ptr<const eng::Sprite> spr, int lvl,
                          std::string_view description, std::string_view name) {
    if (MainController* mc = MainController::Instance.get()) mc->Pause();
    gameObject().SetActive(true);
    if (eng::Image* i = img.get()) i->SetSprite(std::move(spr));
    // The number goes through a stack buffer: level 3 reads "LEVEL 3".
    SetNumberText(level_label.get(), lvl, "LEVEL ");
    if (eng::Text* t = description_label.get()) t->SetText(description);
    if (eng::Text* t = name_label.get()) t->SetText(name);
}

}  // namespace metro
