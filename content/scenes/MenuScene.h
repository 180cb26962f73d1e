#pragma once
#include "engine/scene/Scene.h"

namespace metro::content {

// The menu scene, "Menu": the title panel, the choice between missions and free ride, the
// level grid of ten, the line list in pages with its two arrows, the warning for a line not
// open yet, the loading panel, the upgrade shop with its three rows, the achievements
// screen, free games, places for the share, privacy and cross-promotion controls, and the
// back buttons between them.
void BuildMenuScene(eng::Scene& scene);

// Names of the menu's objects the tests and the services look for.
struct MenuNames {
    static constexpr const char* kController = "MenuController";
    static constexpr const char* kShareAnchor = "ShareAnchor";
    static constexpr const char* kPrivacyAnchor = "PrivacyAnchor";
    static constexpr const char* kCrossPromoAnchor = "CrossPromoAnchor";
};

}  // namespace metro::content
