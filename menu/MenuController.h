#pragma once
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "menu/LevelButton.h"

namespace metro {

// The controller of the "Menu" scene, to which every ride returns. When the scene starts it
// shows one panel (the shop after the ride's upgrade button, the title panel on the first
// entry after the application starts, else the selection of the mode last played) and
// opens the level buttons up to the player's progress. It pages through the line list and
// starts the "Game" scene for a mission or for free ride on an open line.
//
// The scene's start work runs when the controller is created (Awake), so the very first
// frame of the menu already shows the right panel.
class MenuController : public eng::Behaviour {
public:
    // True until the menu scene first starts in this run of the application.
    static inline bool first_time_in_menu = true;
    // Set by the ride's upgrade button just before it returns here: open the shop.
    static inline bool load_upgrade = false;

    // Panels (the scene has them all inactive when it starts).
    eng::Ref<eng::GameObject> Start;
    eng::Ref<eng::GameObject> Mode;
    eng::Ref<eng::GameObject> Line;
    eng::Ref<eng::GameObject> Level;
    eng::Ref<eng::GameObject> Upgrades;
    eng::Ref<eng::GameObject> Loading;
    std::vector<eng::Ref<LevelButton>> level_buttons;    // element i: level i + 1
    eng::Ref<eng::GameObject> warning;                   // a line that is not open yet
    std::string URL;                                     // opened by FreeGames
    std::vector<eng::Ref<eng::GameObject>> line_groups;  // pages of line buttons
    int line_id = 0;                                     // the page shown

    void Awake() override;

    void LoadLevel(LevelButton* sender);
    void LoadFreeRide(int line);
    void NextLines(eng::Button* sender);
    void PrevLines(eng::Button* sender);
    // Erases the saved progress from the preference store (the state in memory stays).
    void Clear();
    void FreeGames();

private:
    void ShowPage(int from, int to);
};

}  // namespace metro
