#pragma once
// The real "Menu" scene for a test; "Game" stands in as an empty scene, so that a ride's
// start shows as the scene being replaced.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/scenes/Scenes.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "menu/LevelButton.h"
#include "menu/MenuController.h"
#include "rules/StaticData.h"
#include "tests/menu/MenuTestKit.h"

namespace metro::testing {

struct MenuSceneFixture : ::testing::Test {
    eng::Runtime runtime;
    eng::MemoryPrefsStore* store = nullptr;

    void Open(eng::PrefsStore::Values saved = {}, bool first_entry = true, bool upgrade = false,
              int level = 0) {
        // A player who has answered the network question (no), unless the test says otherwise.
        saved.emplace("privacy consent", 2);
        store = &FreshRun(std::move(saved));
        MenuController::first_time_in_menu = first_entry;
        MenuController::load_upgrade = upgrade;
        StaticData::CurrentLevel = level;
        content::RegisterScenes();
        eng::SceneManager::Register("Game",
                                    [](eng::Scene&) { eng::GameObject::Create("RideStandIn"); });
        eng::SceneManager::LoadSceneImmediate("Menu");
    }
    void TearDown() override {
        StaticData::Reset();
        MenuController::first_time_in_menu = true;
        MenuController::load_upgrade = false;
        content::RegisterScenes();
    }
    bool Shown(const std::string& name) {
        return FindAny(name) && FindAny(name)->activeInHierarchy();
    }
    std::vector<std::string> ShownPanels() {
        std::vector<std::string> out;
        for (const char* p :
             {"Start", "Mode", "Level", "Line", "Upgrades", "Achievements", "Loading"})
            if (Shown(p)) out.push_back(p);
        return out;
    }
    LevelButton& Level(int n) {
        return *FindAny("Level" + std::to_string(n))->GetComponent<LevelButton>();
    }
    bool RideLoaded() { return eng::SceneManager::GetActiveScene().name() == "Game"; }
};

}  // namespace metro::testing
