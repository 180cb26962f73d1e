#include "content/scenes/Scenes.h"

#include "content/scenes/GameScene.h"
#include "content/scenes/MenuScene.h"
#include "engine/scene/Scene.h"
#include "menu/MenuController.h"
#include "ride/RideHooks.h"

namespace metro::content {

void RegisterScenes() {
    eng::SceneManager::Register("Game", &BuildGameScene);
    eng::SceneManager::Register("Menu", &BuildMenuScene);
    // The ride's upgrade button returns to the menu with its shop open.
    RideHooks::open_upgrade_shop = [] { MenuController::load_upgrade = true; };
}

}  // namespace metro::content
