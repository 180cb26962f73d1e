#pragma once
#include "engine/scene/Scene.h"

namespace metro::content {

// The menu scene, "Menu": the title panel, the choice between missions and free ride, the
// level grid of ten, the line list in pages with its two arrows, the warning for a line not
// open yet, the loading panel, the upgrade shop with its three rows, the achievements
// screen, free games, the share and privacy buttons and the cross-promotion banner, the
// application's ads manager, and the back buttons between them.
void BuildMenuScene(eng::Scene& scene);

// Names of the menu's objects the tests look for.
struct MenuNames {
    static constexpr const char* kController = "MenuController";
};

}  // namespace metro::content
