/*
 * Opens the mission panel of the real menu with four levels open and compares the goal text on a
 * sample of tiles with the expected wording.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Text.h"
#include "tests/menu/MenuSceneFixture.h"

using namespace metro;
using metro::testing::FindUnder;
using metro::testing::MenuSceneFixture;
using metro::testing::Tap;

using MissionTiles = MenuSceneFixture;

// Each mission tile says what the mission asks in a few words, and which ones are done.
TEST_F(MissionTiles, ShowEachGoalAndWhetherItIsDone) {
    Open({{"gold", 500}, {"level", 4}});
    ASSERT_TRUE(Tap(FindUnder("Start", "Play")));
    ASSERT_TRUE(Tap(FindUnder("Mode", "Missions")));
    runtime.Step();
    // With "level" at 4, missions 1 to 3 count as done. Mission 4 is open but not done, and 5 and
    // 10 are closed yet still state their goal.
    const struct {
        int level;
        const char* says;
    } tiles[] = {
        {1, "DONE\nREACH THE FINISH"},
        {2, "DONE\nSTOP IN THE ZONE"},
        {3, "DONE\n70 KM/H, THEN STOP"},
        {4, "FINISH IN 4 : 00"},
        {5, "FINISH IN 3 : 00"},
        {10, "FINISH IN 5 : 00"},
    };
    for (const auto& t : tiles) {
        eng::GameObject* goal = FindUnder("Level" + std::to_string(t.level), "Goal");
        ASSERT_NE(goal, nullptr) << t.level;
        EXPECT_EQ(goal->GetComponent<eng::Text>()->text(), t.says) << t.level;
    }
}
