/*
 * Sets up the menu in Awake from the saved progress and two static flags, then reacts to button
 * clicks. The ride to start is passed to the "Game" scene through StaticData: a mission sets
 * CurrentLevel to its number, free ride sets it to 0 and names the line. Awake reads CurrentLevel
 * again on return to choose between the level and line panels.
 */
#include "menu/MenuController.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/scene/Scene.h"
#include "rules/StaticData.h"

namespace metro {

namespace {

void Activate(const eng::Ref<eng::GameObject>& panel) {
    if (eng::GameObject* g = panel.get()) g->SetActive(true);
}

}  // namespace

void MenuController::Awake() {
    // Comes first because the panel choice and the level buttons below read StaticData.
    StaticData::Init();
    if (load_upgrade)
        Activate(Upgrades);
    else if (first_time_in_menu)
        Activate(Start);
    else if (StaticData::CurrentLevel != 0)
        Activate(Level);
    else
        Activate(Line);
    // Both flags are static and outlive the scene; left set, they would pick the same panel at the
    // next entry.
    first_time_in_menu = false;
    load_upgrade = false;

    // A scene with fewer level buttons than open levels opens the buttons it has.
    const int open = std::min<int>(StaticData::LastLevel, int(level_buttons.size()));
    if (open < StaticData::LastLevel)
        eng::Log::Warning("The menu has " + std::to_string(level_buttons.size()) +
                          " level buttons for " + std::to_string(StaticData::LastLevel) +
                          " open levels");
    for (int i = 0; i < open; ++i)
        if (LevelButton* b = level_buttons[std::size_t(i)].get()) b->Open();
    // The keyboard starts the level grid on the newest open level.
    if (open > 0)
        if (LevelButton* newest = level_buttons[std::size_t(open - 1)].get())
            if (eng::Button* b = newest->button.get()) b->SetFirstOnScreen(true);
}

void MenuController::LoadLevel(LevelButton* sender) {
    if (!sender) return;
    StaticData::CurrentLine = 1;
    // Open must have run on the sender: until then its id is 0, the value that means free ride.
    StaticData::CurrentLevel = sender->id;
    eng::SceneManager::LoadSceneAsync("Game");
}

void MenuController::LoadFreeRide(int line) {
    if (line > StaticData::LastLine) {
        Activate(warning);
        return;
    }
    // Both values are stored before the load is requested, and only once the line is known to be
    // open, so a refused tap keeps the previous choice.
    StaticData::CurrentLevel = 0;
    StaticData::CurrentLine = line;
    Activate(Loading);
    eng::SceneManager::LoadSceneAsync("Game");
}

// An index outside the pages skips its half of the switch, so the other page still changes.
void MenuController::ShowPage(int from, int to) {
    const int pages = int(line_groups.size());
    if (from >= 0 && from < pages)
        if (eng::GameObject* g = line_groups[std::size_t(from)].get()) g->SetActive(false);
    if (to >= 0 && to < pages)
        if (eng::GameObject* g = line_groups[std::size_t(to)].get()) g->SetActive(true);
}

void MenuController::NextLines(eng::Button* sender) {
    // The arrow goes off on the last page; a tap that still arrives there changes nothing.
    if (line_id + 1 >= int(line_groups.size())) {
        if (sender) sender->SetInteractable(false);
        return;
    }
    ++line_id;
    // The arrow goes off together with the move: with 3 pages, a tap on page 1 leads to page 2,
    // the last index.
    if (line_id == int(line_groups.size()) - 1 && sender) sender->SetInteractable(false);
    ShowPage(line_id - 1, line_id);
}

void MenuController::PrevLines(eng::Button* sender) {
    if (line_id <= 0) {
        if (sender) sender->SetInteractable(false);
        return;
    }
    --line_id;
    if (line_id == 0 && sender) sender->SetInteractable(false);
    ShowPage(line_id + 1, line_id);
}

void MenuController::Clear() {
    StaticData::EraseProgress();
}

void MenuController::FreeGames() {
    eng::Application::OpenURL(URL);
}

}  // namespace metro
