#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/scenes/CabControls.h"
#include "content/scenes/GameData.h"
#include "content/scenes/Scenes.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/platform/MemoryPrefsStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "ride/MainController.h"
#include "rules/StaticData.h"
#include "tests/ride/CountingRules.h"
#include "tests/ride/GameSceneFixture.h"

using namespace metro;
using content::CabControls;
using metro::testing::CountingRules;
using metro::testing::GameSceneFixture;

TEST_F(GameSceneFixture, RideStartingInAStationStandsAtItsSignWithItsPassengers) {
    Load(2);
    ASSERT_EQ(MainController::Instance.get(), mc);
    EXPECT_FALSE(mc->pause) << "no tutorial in a test ride: it runs at once";
    Station* st = mc->station_now.get();
    ASSERT_NE(st, nullptr);
    EXPECT_EQ(st->name, content::GameData::Catalogue()->Lines[1].stations.front());

    // The head stands at the stop sign, facing the next waypoint; the first frame (Load ran
    // one) counts the stop there.
    const std::vector<eng::Vector3>& W = mc->WayPoints(*mc->node);
    // Waypoints are stored relative to their node, so they go through its transform before being
    // compared with world positions.
    const eng::Transform& nt = mc->node->transform();
    const eng::Vector3 sign = st->GetStopSign(!mc->revers)->transform().position();
    const eng::Transform& head = mc->player->transform();
    EXPECT_LT(eng::Vector3::Distance(head.position(), sign), 0.05f);
    // In the head's own frame a positive z lies in front of it.
    EXPECT_GT(head.InverseTransformPoint(mc->t2->position()).z, 0.0f);
    EXPECT_LT(
        eng::Vector3::Distance(mc->t2->position(), nt.TransformPoint(W[std::size_t(mc->ind)])),
        1e-3f)
        << "ind is the index of the waypoint ahead";
    EXPECT_TRUE(mc->stop_on_station) << "the stop counts in the first frame";
    EXPECT_TRUE(reports.stops.empty()) << "standing where the ride put it earns nothing";

    int waiting = 0;
    for (const auto& spot : st->GetPassangerSpots(!mc->revers)) waiting += spot->count;
    EXPECT_EQ(waiting, 5) << "the capacity upgrade's first value";
    EXPECT_NEAR(mc->minmap->station->anchoredPosition().y * mc->minmap->multipler, 0.0f, 0.05f)
        << "the strip map marks the start station at the train";
    EXPECT_EQ(mc->minmap->label->text(), st->name);
    EXPECT_EQ(ActiveNodes(), 3) << "the node and its two neighbours only";

    runtime.Steps(10);
    EXPECT_EQ(reports.updates, 0) << "a test ride has no rules to update";
    // Clearing the flag lets the rules' updates through: five frames give five, and the five
    // paused frames after them add none.
    mc->test = false;
    runtime.Steps(5);
    EXPECT_EQ(reports.updates, 5) << "once a frame after the ride's own work";
    mc->Pause();
    runtime.Steps(5);
    EXPECT_EQ(reports.updates, 5) << "nothing while the ride is held";
}

TEST_F(GameSceneFixture, DoorsButtonCycleClosesOneSecondAfterTheClosingSound) {
    Load(2);
    eng::Button* doors = Cab().doors.get();
    MainTrain& train = *mc->player;

    ASSERT_TRUE(mc->stop_on_station) << "the ride starts stopped at the sign";
    EXPECT_EQ(mc->cam_pos_id, int(mc->camera_positions.size()) - 1) << "the station's view";
    CabControls::Press(doors);
    EXPECT_TRUE(mc->doors_button->IsOn());
    EXPECT_TRUE(train.DoorsIsAnimating());
    CabControls::Press(doors);
    EXPECT_TRUE(mc->doors_button->IsOn()) << "ignored while the doors move";
    int frames = 0;
    // The limit ends the loop if the doors never come to rest; the assertion after it then fails.
    while (train.DoorsIsAnimating() && frames < 600) {
        runtime.Step();
        ++frames;
    }
    ASSERT_FALSE(train.DoorsIsAnimating());

    CabControls::Press(doors);
    EXPECT_FALSE(mc->doors_button->IsOn()) << "the button shows closed at once";
    // At 60 frames a second the wait is 60 frames: after 55 the doors are still at rest, after 65
    // they move.
    runtime.Steps(55);
    EXPECT_FALSE(train.DoorsIsAnimating()) << "the doors wait for the closing sound";
    runtime.Steps(10);
    EXPECT_TRUE(train.DoorsIsAnimating()) << "and close a second after it began";
}

TEST_F(GameSceneFixture, DoorsButtonBetweenStationsDoesNothing) {
    Load(2);
    Cab().speed_lever->SetValue(1.0f);
    // Ten seconds at full lever take the train out of the station; the ten seconds of braking
    // below bring it to exactly zero. The press is then refused for the place, not for the speed.
    runtime.Steps(600);
    ASSERT_NE(mc->node->type, NodeType::Station) << "out in the tunnel";
    Cab().speed_lever->SetValue(0.0f);
    Cab().brake_lever->SetValue(1.0f);
    runtime.Steps(600);
    ASSERT_EQ(mc->move_speed, 0.0f);
    CabControls::Press(Cab().doors.get());
    EXPECT_FALSE(mc->doors_button->IsOn());
    EXPECT_FALSE(mc->player->DoorsIsAnimating());
    EXPECT_FALSE(mc->snd_controller->doors_open->isPlaying());
}

TEST_F(GameSceneFixture, KeysWorkTheSameLeversAndButtons) {
    Load(2);
    eng::Input::InjectKey(eng::KeyCode::W, true);
    runtime.Steps(60);
    eng::Input::InjectKey(eng::KeyCode::W, false);
    runtime.Step();
    // Sixty frames at 0.8 a second give 0.8. A frame moves the lever about 0.013, so the tolerance
    // allows for two frames more or less.
    EXPECT_NEAR(Cab().speed_lever->value(), 0.8f, 0.03f) << "0.8 of its travel a second";
    EXPECT_NEAR(mc->target_speed, Cab().speed_lever->value() * mc->max_speed, 1e-4f)
        << "through the lever";
    eng::Input::InjectKey(eng::KeyCode::C, true);
    runtime.Step();
    // At a stop the last view is in use, so the next one wraps round to 0; once the train has
    // moved off, the cab view 0 is followed by 1.
    EXPECT_EQ(mc->cam_pos_id, mc->stop_on_station ? 0 : 1);
    eng::Input::InjectKey(eng::KeyCode::C, false);
    eng::Input::InjectKey(eng::KeyCode::Escape, true);
    runtime.Step();
    EXPECT_TRUE(mc->pause);
    EXPECT_TRUE(Cab().pause_screen->activeSelf());
    // A frame with the key up must come between the two presses for the second to count as a new
    // one.
    eng::Input::InjectKey(eng::KeyCode::Escape, false);
    runtime.Step();
    eng::Input::InjectKey(eng::KeyCode::Escape, true);
    runtime.Step();
    EXPECT_FALSE(mc->pause) << "the same key resumes";
}

TEST_F(GameSceneFixture, CameraButtonCyclesTheViewpointsAndTheLightsButtonTheHeadlights) {
    Load(2);
    // Moving off the start's stop gives the cab view back and frees the camera button.
    ASSERT_TRUE(mc->stop_on_station);
    Cab().speed_lever->SetValue(0.2f);
    // Leaves the loop as soon as the stop ends, and gives up after 120 frames.
    for (int i = 0; i < 120 && mc->stop_on_station; ++i) runtime.Step();
    ASSERT_FALSE(mc->stop_on_station);
    ASSERT_EQ(mc->camera_positions.size(), 3u);
    std::vector<int> seen;
    std::vector<bool> overlay;
    for (int i = 0; i < 4; ++i) {
        CabControls::Press(Cab().camera.get());
        seen.push_back(mc->cam_pos_id);
        overlay.push_back(mc->cabine->gameObject().activeSelf());
    }
    // From view 0 four presses give 1, 2, 0, 1; the cab overlay is active in view 0 alone.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1}));
    EXPECT_EQ(overlay, (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(mc->cam->transform().parent(), mc->camera_positions[1].get());

    ASSERT_FALSE(mc->lights.empty());
    CabControls::Press(Cab().lights.get());
    EXPECT_FALSE(mc->lights_on);
    EXPECT_FALSE(mc->lights[0]->enabled());
    // The button switches the headlights and also swaps the global light's culling mask.
    EXPECT_EQ(mc->global_light[0]->cullingMask(), mc->light_off_mask);
    CabControls::Press(Cab().lights.get());
    EXPECT_TRUE(mc->lights[0]->enabled());
    EXPECT_EQ(mc->global_light[0]->cullingMask(), mc->light_on_mask);
}

// A speed of 60 raised by 20 % is 72. If the restart scaled the upgraded value again, it would be
// 72 * 1.2 = 86.4.
TEST_F(GameSceneFixture, UpgradesScaleTheSceneValuesOncePerSceneStart) {
    Load(2, {{"gold", 100}, {"engine", 3}, {"brakes", 3}});  // level 3: 20 %
    EXPECT_FLOAT_EQ(mc->max_speed, 72.0f);
    EXPECT_FLOAT_EQ(mc->brake_forece_multipler, 0.12f * 1.2f);
    eng::Ref<MainController> first(mc);
    // The restart destroys the controller mc points to, so the test goes on with the one found
    // through Instance.
    mc->Restart();
    runtime.Steps(2);  // the scene is replaced at the end of a frame, started in the next
    MainController* again = MainController::Instance.get();
    ASSERT_NE(again, nullptr);
    ASSERT_FALSE(first) << "a new controller (the old one may have left its address to it)";
    EXPECT_FLOAT_EQ(again->max_speed, 72.0f) << "not 86.4";
}

TEST_F(GameSceneFixture, MissionWinsUnlockTheNextLevelAndPayTheReward) {
    const struct {
        int current, last;
        int last_after;
    } cases[] = {{3, 3, 4}, {2, 5, 5}, {10, 10, 10}};
    // Winning level 3 as the newest opens 4; winning the older level 2 leaves 5 as it was; level
    // 10 is the last, so nothing follows it.
    for (const auto& c : cases) {
        Load(1, {{"gold", 50}});
        // The levels are set after Load, because Load resets StaticData.
        StaticData::CurrentLevel = c.current;
        StaticData::LastLevel = c.last;
        rules->mission = StaticData::GetMission(c.current);
        mc->Win();
        EXPECT_EQ(StaticData::LastLevel, c.last_after) << c.current;
        EXPECT_EQ(StaticData::gold, 50 + rules->mission.reward);
        EXPECT_EQ(mc->win_reward->text(), std::to_string(rules->mission.reward));
        EXPECT_TRUE(mc->win_screen->activeSelf());
        EXPECT_TRUE(mc->pause);
        EXPECT_EQ(eng::Time::timeScale(), 0.0f);
        // One and not a running total, since Load clears the reports for each case.
        EXPECT_EQ(reports.popup_hidden, 1);
        EXPECT_EQ(store->saved().at("level"), c.last_after) << "saved";
    }
    // The last case left level 10 current and the clock stopped, so this checks both the upper
    // limit and the restored clock.
    mc->NextLevel();
    EXPECT_EQ(StaticData::CurrentLevel, 10) << "level 10 reloads level 10";
    EXPECT_EQ(eng::Time::timeScale(), 1.0f);
}

TEST_F(GameSceneFixture, FreeRideWinOpensTheNextLineOnlyOnTheNewestOne) {
    // The newest open line: the new-line screen, one more line, saved and held.
    Load(1, {{"gold", 50}, {"line", 1}});
    // This flag makes Win take the free-ride path, where the line ridden is compared with the
    // newest open one.
    rules->mission.freeride = true;
    mc->Win();
    EXPECT_TRUE(mc->new_line_screen->activeSelf());
    EXPECT_EQ(StaticData::LastLine, 2);
    EXPECT_EQ(store->saved().at("line"), 2);
    EXPECT_TRUE(mc->pause);

    // An older line: nothing changes, and an achievement popup that holds the ride stays up
    // so that its close button can resume it.
    Load(1, {{"gold", 50}, {"line", 3}});
    rules->mission.freeride = true;
    mc->Pause();  // as the popup does
    // Counted after Load and Pause, so a difference could come only from Win.
    const int saves = store->saveCount();
    mc->Win();
    EXPECT_FALSE(mc->new_line_screen->activeSelf());
    EXPECT_EQ(StaticData::LastLine, 3);
    EXPECT_EQ(store->saveCount(), saves);
    EXPECT_EQ(reports.popup_hidden, 0);
    mc->Resume();  // the popup's close button
    EXPECT_FALSE(mc->pause);
}

TEST_F(GameSceneFixture, LoseAndMenuRestoreOrHoldTheClock) {
    Load(2);
    // The reason is written before Lose, which must show it unchanged.
    mc->lose_text->SetText("OUT OF COINS");
    mc->Lose();
    EXPECT_TRUE(mc->lose_screen->activeSelf());
    EXPECT_EQ(mc->lose_text->text(), "OUT OF COINS");
    EXPECT_TRUE(mc->pause);
    EXPECT_EQ(eng::Time::timeScale(), 0.0f);
    eng::LogCapture log;  // there is no menu scene in this build of the tests
    mc->Menu();
    EXPECT_EQ(eng::Time::timeScale(), 1.0f) << "a scene change restores the clock first";
    EXPECT_FALSE(mc->pause);
}
