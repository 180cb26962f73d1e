/*
 * Refreshes the boards below each root object of the active scene, then disables itself so later
 * frames skip the walk.
 */
#include "content/track/NameBoardPainter.h"

#include "content/track/StationNameBoard.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace metro::content {

void NameBoardPainter::Update() {
    for (eng::GameObject* root : eng::SceneManager::GetActiveScene().GetRootGameObjects())
        StationNameBoard::RefreshAll(root->transform());
    SetEnabled(false);
}

}  // namespace metro::content
