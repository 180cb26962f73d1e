/*
 * Loads the Game scene with chosen preferences and hands tests its controller, a counting referee
 * and the preference store. A test calls Load before it uses mc, rules or store, and may call it
 * again for a fresh ride.
 */
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/scenes/CabControls.h"
#include "content/scenes/GameData.h"
#include "content/scenes/Scenes.h"
#include "engine/platform/MemoryPrefsStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "ride/MainController.h"
#include "rules/StaticData.h"
#include "tests/ride/CountingRules.h"

namespace metro::testing {

// The real "Game" scene, started on a line as a test ride (from the line's first station),
// with a referee that counts.
struct GameSceneFixture : ::testing::Test {
    eng::Runtime runtime;
    MainController* mc = nullptr;
    CountingRules* rules = nullptr;
    metro::testing::RideReports reports;
    eng::MemoryPrefsStore* store = nullptr;

    // A failed assertion in here leaves Load but not the calling test.
    void Load(int line, std::vector<std::pair<std::string, int>> prefs = {}) {
        content::RegisterScenes();
        DataError error;
        if (!content::GameData::Loaded()) {
            ASSERT_TRUE(content::GameData::Load("", error)) << error.ToString();
        }
        // PlayerPrefs owns the store; the raw pointer kept here lets tests look at what was saved.
        auto owned = std::make_unique<eng::MemoryPrefsStore>();
        store = owned.get();
        eng::PlayerPrefs::SetStore(std::move(owned));
        eng::PlayerPrefs::SetInt("first time", 0);  // the tutorial has been seen
        for (auto& [k, v] : prefs) eng::PlayerPrefs::SetInt(k, v);
        StaticData::Reset();
        // Set after Reset, so that Reset cannot undo the choice, and before the scene loads.
        StaticData::CurrentLine = line;
        eng::SceneManager::LoadSceneImmediate("Game");
        mc = eng::GameObject::Find("Ride")->GetComponent<MainController>();
        mc->test = true;  // the ride's own mechanics, without a mission
        reports = {};
        // The referee must be in place before the first frame, or reports made in it would miss
        // the counters.
        rules = &CountingRules::Install(reports);
        runtime.Step();
    }
    void TearDown() override { StaticData::Reset(); }
    content::CabControls& Cab() { return *content::CabControls::Find(); }
    int ActiveNodes() const {
        int n = 0;
        for (int i = 0; i < mc->subway->childCount(); ++i)
            n += mc->subway->GetChild(i).gameObject().activeSelf();
        return n;
    }
};

}  // namespace metro::testing
