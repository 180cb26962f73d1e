/*
 * Works the settings screen by taps from the title panel and compares the row's text, the value in
 * GameSettings and the saved store. It also covers the erase dialog, where progress goes but
 * settings stay, and the stars on the mission tiles, which follow from the saved records. Open
 * seeds the store before the scene is built, so each test's starting values go in there.
 */
#include <gtest/gtest.h>

#include "content/scenes/SettingsUi.h"
#include "engine/ui/Text.h"
#include "menu/StarRow.h"
#include "rules/GameSettings.h"
#include "rules/SettingsScreen.h"
#include "rules/StaticData.h"
#include "tests/menu/MenuSceneFixture.h"

using namespace metro;
using metro::testing::FindAny;
using metro::testing::FindUnder;
using metro::testing::MenuSceneFixture;
using metro::testing::Tap;
using Setting = GameSettings::Setting;

namespace {

std::string Said(eng::GameObject* row, std::string_view part) {
    eng::GameObject* g = row ? metro::testing::FindAny(row->transform(), part) : nullptr;
    eng::Text* t = g ? g->GetComponent<eng::Text>() : nullptr;
    return t ? t->text() : "<none>";
}

}  // namespace

// Every row shows what is set, each press takes effect (and is saved) at once, and BACK
// returns to the title panel.
TEST_F(MenuSceneFixture, SettingsFromTheTitlePanelTakeEffectAtOnce) {
    Open({{"gold", 300}, {"fx volume", 35}});
    ASSERT_TRUE(Tap(FindUnder("Start", "Settings")));
    EXPECT_TRUE(Shown("SettingsScreen"));
    EXPECT_FALSE(Shown("Start"));
    eng::GameObject* fx = FindUnder("SettingsScreen", "FxVolume");
    EXPECT_EQ(Said(fx, "Value"), "35");
    ASSERT_TRUE(Tap(FindAny(fx->transform(), "Up")));
    EXPECT_EQ(GameSettings::Get(Setting::FxVolume), 40) << "back onto the steps of ten";
    EXPECT_EQ(Said(fx, "Value"), "40");
    EXPECT_EQ(store->saved().at("fx volume"), 40);
    // Four presses bring 40 down to 0 in tens and the other two push against the limit. The result
    // of Tap is ignored, as only the final value matters.
    for (int i = 0; i < 6; ++i) Tap(FindAny(fx->transform(), "Down"));
    EXPECT_EQ(GameSettings::Get(Setting::FxVolume), 0) << "no lower than silence";

    eng::GameObject* mute = FindUnder("SettingsScreen", "Mute");
    EXPECT_EQ(Said(mute, "Caption"), "OFF");
    ASSERT_TRUE(Tap(FindAny(mute->transform(), "Toggle")));
    EXPECT_TRUE(GameSettings::Muted());
    EXPECT_EQ(Said(mute, "Caption"), "ON");
    // A change made elsewhere shows too.
    GameSettings::Set(Setting::Mute, 0);
    // No step runs in between, so the row has to react to the change itself and not wait for the
    // next frame.
    EXPECT_EQ(Said(mute, "Caption"), "OFF");
    EXPECT_EQ(FindUnder("SettingsScreen", "Fullscreen"), nullptr)
        << "no fullscreen where there is none";

    ASSERT_TRUE(Tap(FindUnder("SettingsScreen", "Back")));
    EXPECT_FALSE(Shown("SettingsScreen"));
    EXPECT_EQ(ShownPanels(), (std::vector<std::string>{"Start"}));
}

// VIBRATION is a row only where the platform reports a motor (the web page on a phone).
TEST_F(MenuSceneFixture, TheVibrationRowShowsWhereThePlatformHasVibration) {
    Open({{"gold", 300}});
    EXPECT_EQ(FindUnder("SettingsScreen", "Vibration"), nullptr);
    // Set before Open, because the rows are chosen while the scene is built. It is a global, so it
    // is cleared right after; the row already built stays.
    content::VibrationAvailable = [] { return true; };
    Open({{"gold", 300}, {"vibration", 0}});
    content::VibrationAvailable = nullptr;
    eng::GameObject* row = FindUnder("SettingsScreen", "Vibration");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(Said(row, "Caption"), "OFF");
    // The caption could be read while the screen was hidden, but Tap needs the toggle to be shown.
    ASSERT_TRUE(Tap(FindUnder("Start", "Settings")));
    ASSERT_TRUE(Tap(FindAny(row->transform(), "Toggle")));
    EXPECT_TRUE(GameSettings::Vibration());
    EXPECT_EQ(store->saved().at("vibration"), 1);
}

// Erasing waits for a yes; keeping changes nothing, erasing starts over and the menu is
// built again from the new player's state.
TEST_F(MenuSceneFixture, ErasingProgressAsksFirst) {
    // The first three values are progress and must go; "swap levers" is a setting and must
    // survive.
    Open({{"gold", 4000}, {"level", 7}, {"record time 2", 300}, {"swap levers", 1}});
    ASSERT_TRUE(Tap(FindUnder("Start", "Settings")));
    ASSERT_TRUE(Tap(FindUnder("SettingsScreen", "Erase")));
    EXPECT_TRUE(Shown("ConfirmErase"));
    ASSERT_TRUE(Tap(FindUnder("ConfirmErase", "Keep")));
    EXPECT_FALSE(Shown("ConfirmErase"));
    EXPECT_EQ(StaticData::gold, 4000);

    ASSERT_TRUE(Tap(FindUnder("SettingsScreen", "Erase")));
    // Two buttons are called "Erase": the one on the settings screen only asks, this one in the
    // dialog erases.
    ASSERT_TRUE(Tap(FindUnder("ConfirmErase", "Erase")));
    EXPECT_EQ(StaticData::gold, 100);
    EXPECT_EQ(StaticData::LastLevel, 1);
    EXPECT_EQ(store->saved().at("level"), 1);
    EXPECT_FALSE(store->saved().contains("record time 2"));
    EXPECT_TRUE(GameSettings::SwapLevers()) << "the settings stay";
    // The values change at once, but the menu is rebuilt over the next steps, so panels and
    // buttons are looked up again only after them.
    runtime.Steps(2);
    EXPECT_EQ(ShownPanels(), (std::vector<std::string>{"Start"})) << "the menu afresh";
    EXPECT_FALSE(Level(2).button->enabled());
}

TEST_F(MenuSceneFixture, MissionTilesShowTheirStarsAndClosedOnesNone) {
    Open({{"gold", 300},
          {"level", 3},
          {"record time 1", 100},
          {"record stop 1", 20},
          {"record time 2", 100000}});
    ASSERT_TRUE(Tap(FindUnder("Start", "Play")));
    ASSERT_TRUE(Tap(FindUnder("Mode", "Missions")));
    // Mission 1 has a good time and a good stop: three stars. Mission 2 was finished, but with a
    // time of 100000 and no stop record: one. Mission 3 is open without a record: none.
    const int lit_expected[] = {3, 1, 0};
    for (int n = 1; n <= 3; ++n) {
        eng::GameObject* stars = FindAny(Level(n).transform(), "Stars");
        ASSERT_NE(stars, nullptr) << n;
        const StarRow* row = stars->GetComponent<StarRow>();
        int lit = 0;
        for (const auto& s : row->stars) {
            // An open mission shows all its stars, and only the colour tells a lit one; a closed
            // mission disables them.
            EXPECT_TRUE(s->enabled()) << n;
            lit += s->color() == StarRow::kOn;
        }
        EXPECT_EQ(lit, lit_expected[n - 1]) << n;
    }
    for (const auto& s : FindAny(Level(4).transform(), "Stars")->GetComponent<StarRow>()->stars)
        EXPECT_FALSE(s->enabled()) << "a closed mission shows none";
}
