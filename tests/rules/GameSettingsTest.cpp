/*
 * Checks how GameSettings loads, clamps, saves and announces the player's settings. A test first
 * installs a store through FreshRun, empty or filled with saved values, then calls
 * StaticData::Init, and from there on reads and changes settings through static calls. What
 * reaches the disk is judged by the map the in-memory store returns from saved(). Because the
 * settings are shared by the whole process, the fixture starts another fresh run once a test has
 * ended.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/MemoryPrefsStore.h"
#include "rules/GameSettings.h"
#include "rules/StaticData.h"
#include "tests/rules/FreshRun.h"

using namespace metro;
using Setting = GameSettings::Setting;

namespace {

struct GameSettingsTest : ::testing::Test {
    void TearDown() override { metro::testing::FreshRun(); }
};

}  // namespace

TEST_F(GameSettingsTest, NewPlayerHasFullVolumeAndVibrationAndNothingElse) {
    eng::MemoryPrefsStore& store = metro::testing::FreshRun();
    StaticData::Init();
    EXPECT_EQ(GameSettings::Get(Setting::FxVolume), 100);
    EXPECT_EQ(GameSettings::Get(Setting::AmbienceVolume), 100);
    EXPECT_FLOAT_EQ(GameSettings::FxGain(), 1.0f);
    EXPECT_TRUE(GameSettings::Vibration());
    EXPECT_FALSE(GameSettings::Muted() || GameSettings::SwapLevers() || GameSettings::ShowFps() ||
                 GameSettings::Fullscreen());
    // Defaults are not written: a store holds only what the player changed.
    EXPECT_FALSE(store.saved().contains("fx volume"));
}

TEST_F(GameSettingsTest, SetSavesAtOnceAndTheNextRunReadsIt) {
    eng::MemoryPrefsStore& store = metro::testing::FreshRun();
    StaticData::Init();
    GameSettings::Set(Setting::FxVolume, 40);
    GameSettings::Set(Setting::AmbienceVolume, 50);
    // 250 ends up as 100, so the clamped value is what gets saved below, not the number passed in.
    GameSettings::Set(Setting::AmbienceVolume, 250);  // clamped
    GameSettings::Toggle(Setting::SwapLevers);
    GameSettings::Toggle(Setting::Vibration);
    EXPECT_EQ(store.saved().at("fx volume"), 40);
    EXPECT_EQ(store.saved().at("ambience volume"), 100);
    EXPECT_EQ(store.saved().at("swap levers"), 1);
    EXPECT_EQ(store.saved().at("vibration"), 0);
    EXPECT_EQ(store.saved().at("gold"), 100) << "beside the progress, in the same store";

    // Taken as a copy, because the next FreshRun installs another store and the values have to
    // outlive the first one.
    eng::PrefsStore::Values saved = store.saved();
    metro::testing::FreshRun(saved);
    StaticData::Init();
    EXPECT_EQ(GameSettings::Get(Setting::FxVolume), 40);
    EXPECT_FLOAT_EQ(GameSettings::FxGain(), 0.4f);
    EXPECT_TRUE(GameSettings::SwapLevers());
    EXPECT_FALSE(GameSettings::Vibration());
}

TEST_F(GameSettingsTest, MuteSilencesBothGainsButKeepsTheVolumes) {
    metro::testing::FreshRun(
        {{"gold", 5}, {"fx volume", 30}, {"ambience volume", 70}, {"mute", 1}});
    StaticData::Init();
    // Mute makes the gain exactly zero, while the volume of 30 stays stored: clearing it gives 30
    // / 100 = 0.3 again.
    EXPECT_EQ(GameSettings::FxGain(), 0.0f);
    EXPECT_EQ(GameSettings::AmbienceGain(), 0.0f);
    GameSettings::Set(Setting::Mute, 0);
    EXPECT_FLOAT_EQ(GameSettings::FxGain(), 0.3f);
    EXPECT_FLOAT_EQ(GameSettings::AmbienceGain(), 0.7f);
}

TEST_F(GameSettingsTest, ChangedFiresOncePerRealChangeIncludingALateLoad) {
    metro::testing::FreshRun();
    StaticData::Init();
    // Static, so the lambda can use it without a capture, and a listener that is still registered
    // after the test does not write to a dead local.
    static std::vector<Setting> seen;
    seen.clear();
    GameSettings::Changed().AddListener([](Setting s) { seen.push_back(s); });
    GameSettings::Set(Setting::ShowFps, 1);
    GameSettings::Set(Setting::ShowFps, 1);  // no change, no event
    // Already 100 by default, so this is no change. The -5 that follows is clamped to 0, which
    // differs from 100 and counts as one.
    GameSettings::Set(Setting::FxVolume, 100);
    GameSettings::Set(Setting::FxVolume, -5);
    EXPECT_EQ(seen, (std::vector<Setting>{Setting::ShowFps, Setting::FxVolume}));
    EXPECT_EQ(GameSettings::Get(Setting::FxVolume), 0);

    // A store installed later (another save folder) announces what differs.
    seen.clear();
    eng::PlayerPrefs::SetStore(std::make_unique<eng::MemoryPrefsStore>(
        eng::PrefsStore::Values{{"fx volume", 0}, {"fullscreen", 1}}));
    GameSettings::Load();
    // Before the load show fps is 1 and fx volume 0. The new store lacks the first, which falls
    // back to 0, and agrees on the second, so only show fps and fullscreen are announced.
    EXPECT_EQ(seen, (std::vector<Setting>{Setting::ShowFps, Setting::Fullscreen}));
}

TEST_F(GameSettingsTest, DamagedValuesAreClampedWithAWarning) {
    // Must exist before Init, because the warnings are logged while the stored values are loaded.
    eng::LogCapture log;
    metro::testing::FreshRun({{"gold", 5}, {"fx volume", 900}, {"show fps", -2}, {"mute", 1}});
    StaticData::Init();
    EXPECT_EQ(GameSettings::Get(Setting::FxVolume), 100);
    EXPECT_FALSE(GameSettings::ShowFps());
    EXPECT_TRUE(GameSettings::Muted());
    EXPECT_EQ(log.Count(eng::LogLevel::Warning, "'fx volume' is outside 0..100"), 1);
    EXPECT_EQ(log.Count(eng::LogLevel::Warning, "'show fps' is outside 0..1"), 1);
}
