#include "content/scenes/Scenes.h"

#include "content/scenes/GameScene.h"
#include "engine/scene/Scene.h"

namespace metro::content {

void RegisterScenes() {
    eng::SceneManager::Register("Game", &BuildGameScene);
}

}  // namespace metro::content
