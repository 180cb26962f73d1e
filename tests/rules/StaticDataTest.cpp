/*
 * Checks the saved state of the player: defaults, loading, correction of bad values, upgrades,
 * achievements, missions, records, stars and erasing. StaticData is static, so the fixture
 * imitates a program start by resetting it, installing a memory store with chosen values and
 * calling Init. A test that calls Start again with the values just saved plays a restart. Most
 * checks compare the state in memory, and those about saving also look at the store itself.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/MemoryPrefsStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "rules/GameSettings.h"
#include "rules/StaticData.h"

using namespace metro;

namespace {

// A fresh application run over a store that holds `saved`.
struct StaticDataFixture : ::testing::Test {
    // Not owned: PlayerPrefs holds the store, so this pointer is good only until the next
    // SetStore.
    eng::MemoryPrefsStore* store = nullptr;
    // The order matters. Init reads nothing when the state is already loaded, so Reset comes
    // first, and the new store must be in place before Init reads it. May be called several times
    // in one test.
    void Start(eng::PrefsStore::Values saved = {}) {
        StaticData::Reset();
        auto owned = std::make_unique<eng::MemoryPrefsStore>(std::move(saved));
        store = owned.get();
        eng::PlayerPrefs::SetStore(std::move(owned));
        StaticData::Init();
    }
    // Leaves an empty store behind, so that nothing saved here reaches the next test.
    void TearDown() override {
        StaticData::Reset();
        eng::PlayerPrefs::SetStore(std::make_unique<eng::MemoryPrefsStore>());
    }
};

// The first-run test compares the number of keys as well as their names, so a new default key must
// be added here. Record keys are absent because they are written only after a win.
const char* const kAllKeys[] = {"gold",
                                "level",
                                "line",
                                "first time",
                                "engine",
                                "brakes",
                                "capacity",
                                "AchivLvl_Careful Driver",
                                "AchivVal_Careful Driver",
                                "AchivLvl_On Target",
                                "AchivVal_On Target",
                                "AchivLvl_Speed Lover",
                                "AchivVal_Speed Lover",
                                "AchivLvl_Station Collector",
                                "AchivVal_Station Collector",
                                "AchivLvl_Money Maker",
                                "AchivVal_Money Maker"};

}  // namespace

TEST_F(StaticDataFixture, FirstRunStartsFromDefaultsAndWritesEveryKeyAtOnce) {
    Start();
    EXPECT_EQ(StaticData::gold, 100);
    EXPECT_EQ(StaticData::LastLevel, 1);
    EXPECT_EQ(StaticData::LastLine, 1);
    EXPECT_TRUE(StaticData::first_time);
    for (auto& [type, u] : StaticData::Upgrades) EXPECT_EQ(u.level, 0);
    ASSERT_EQ(StaticData::achivments.size(), 5u);
    for (const Achivment& a : StaticData::achivments) {
        EXPECT_EQ(a.Level(), 0) << a.Name;
        EXPECT_EQ(a.CurrentValue(), 0) << a.Name;
    }
    // Written to the store itself, not only to the values in memory.
    EXPECT_EQ(store->saved().size(), std::size(kAllKeys));
    for (const char* key : kAllKeys) EXPECT_TRUE(store->saved().contains(key)) << key;
    EXPECT_EQ(store->saved().at("gold"), 100);
    EXPECT_EQ(store->saved().at("first time"), 1);
}

TEST_F(StaticDataFixture, StoredStateRoundTripsThroughTheKeys) {
    Start();
    StaticData::gold = 1234;
    StaticData::LastLevel = 7;
    StaticData::LastLine = 3;
    StaticData::first_time = false;
    StaticData::Upgrades[UpgradeType::Engine].level = 3;
    StaticData::Upgrades[UpgradeType::Capacity].level = 9;
    StaticData::achivments["Speed Lover"].SetValue(104);
    StaticData::achivments["Speed Lover"].SetLevel(2);
    StaticData::Save();
    EXPECT_EQ(store->saved().at("AchivVal_Speed Lover"), 104);
    EXPECT_EQ(store->saved().at("capacity"), 9);

    // Copied first, because Start replaces the store that holds these values.
    eng::PrefsStore::Values saved = store->saved();
    Start(saved);
    EXPECT_EQ(StaticData::gold, 1234);
    EXPECT_EQ(StaticData::LastLevel, 7);
    EXPECT_EQ(StaticData::LastLine, 3);
    EXPECT_FALSE(StaticData::first_time);
    // Levels are indexes into the value tables: engine level 3 gives 20 and capacity level 9 gives
    // 19.
    EXPECT_EQ(StaticData::UpgradeValue(UpgradeType::Engine), 20.0f);
    EXPECT_EQ(StaticData::UpgradeValue(UpgradeType::Capacity), 19.0f);
    EXPECT_EQ(StaticData::achivments["Speed Lover"].CurrentValue(), 104);
    EXPECT_EQ(StaticData::achivments["Speed Lover"].Level(), 2);
}

TEST_F(StaticDataFixture, FirstTimeFlagIsTrueOnlyForAStoredOne) {
    // Gold in the store marks it as one the game has saved, so a missing flag then means false. Of
    // the stored numbers only 1 counts as true.
    const struct {
        const char* what;
        eng::PrefsStore::Values store;
        bool first_time;
    } cases[] = {
        {"missing", {{"gold", 5}}, false},
        {"stored 2", {{"gold", 5}, {"first time", 2}}, false},
        {"stored 0", {{"gold", 5}, {"first time", 0}}, false},
        {"stored 1", {{"gold", 5}, {"first time", 1}}, true},
    };
    for (const auto& c : cases) {
        Start(c.store);
        EXPECT_EQ(StaticData::first_time, c.first_time) << c.what;
        EXPECT_EQ(StaticData::gold, 5) << c.what << ": a store with gold is not a first run";
    }
}

TEST_F(StaticDataFixture, SecondInitInTheSameRunReadsNothing) {
    Start({{"gold", 40}});
    // Changes the stored value behind StaticData's back; a second Init that did read would show
    // 999.
    eng::PlayerPrefs::SetInt("gold", 999);
    StaticData::Init();
    EXPECT_EQ(StaticData::gold, 40);
}

TEST_F(StaticDataFixture, DamagedStoreIsClampedIntoTheTablesWithWarnings) {
    eng::LogCapture log;
    // Eight of these nine values are out of range. The 70 of Money Maker is valid and must come
    // through untouched, although its level is corrected.
    Start({{"gold", -50},
           {"level", 99},
           {"line", 0},
           {"engine", 14},
           {"brakes", -3},
           {"capacity", 10},
           {"AchivLvl_On Target", 9},
           {"AchivLvl_Money Maker", -1},
           {"AchivVal_Money Maker", 70}});
    EXPECT_EQ(StaticData::gold, 0);
    EXPECT_EQ(StaticData::LastLevel, 10);
    EXPECT_EQ(StaticData::LastLine, 1);
    // Levels run from 0 to 9, so 14 becomes 9 and -3 becomes 0.
    EXPECT_EQ(StaticData::Upgrades[UpgradeType::Engine].level, 9);
    EXPECT_EQ(StaticData::Upgrades[UpgradeType::Brakes].level, 0);
    // Capacity has an 11th value, but the shop never gets there: its last price is index 9.
    EXPECT_EQ(StaticData::Upgrades[UpgradeType::Capacity].level, 9);
    EXPECT_EQ(StaticData::UpgradeValue(UpgradeType::Engine), 50.0f);
    EXPECT_EQ(StaticData::achivments["On Target"].Level(), 5);
    // Level 5 is the last one, so there is no next target and the value is 0.
    EXPECT_EQ(StaticData::achivments["On Target"].CurrentLevelValue(), 0);
    EXPECT_EQ(StaticData::achivments["Money Maker"].Level(), 0);
    EXPECT_EQ(StaticData::achivments["Money Maker"].CurrentValue(), 70);
    // One warning for each corrected value: gold, level, line, three upgrades and two achievement
    // levels.
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 8);
    EXPECT_EQ(log.Count(eng::LogLevel::Warning, "'engine' is outside 0..9; using 9"), 1);
    EXPECT_EQ(log.Count(eng::LogLevel::Warning, "'AchivLvl_On Target'"), 1);
}

TEST_F(StaticDataFixture, MissingLevelKeyOpensTheFirstMissionQuietly) {
    eng::LogCapture log;
    // Gold alone is enough for a saved store. The missing keys take their defaults, and absence,
    // unlike a bad value, isn't worth a warning.
    Start({{"gold", 10}});
    EXPECT_EQ(StaticData::LastLevel, 1);
    EXPECT_EQ(StaticData::LastLine, 1);
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 0);
}

TEST_F(StaticDataFixture, UpgradeTablesAtBothEnds) {
    Start();
    const struct {
        UpgradeType type;
        float at0, at9;
    } cases[] = {
        {UpgradeType::Engine, 0, 50}, {UpgradeType::Brakes, 0, 50}, {UpgradeType::Capacity, 5, 19}};
    for (const auto& c : cases) {
        // A reference to the live entry, so the levels set below change the shared table. TearDown
        // resets it.
        Upgrade& u = StaticData::Upgrades[c.type];
        EXPECT_EQ(u.prices.size(), 10u);
        EXPECT_EQ(u.prices[0], 200);
        EXPECT_EQ(u.prices[9], 2000);
        u.level = 0;
        EXPECT_EQ(u.Value(), c.at0);
        u.level = 9;
        EXPECT_EQ(u.Value(), c.at9);
    }
    // Engine and Brakes hold equal contents but separate arrays.
    StaticData::Upgrades[UpgradeType::Engine].values[1] = 99;
    EXPECT_EQ(StaticData::Upgrades[UpgradeType::Brakes].values[1], 10);
}

TEST_F(StaticDataFixture, MissionTable) {
    Start();
    const Mission& two = StaticData::GetMission(2);
    EXPECT_EQ(two.station_start, two.station_finish);
    EXPECT_TRUE(two.distance_before_station);
    EXPECT_TRUE(StaticData::GetMission(1).just_reach &&
                StaticData::GetMission(1).can_ignore_stations);
    EXPECT_TRUE(StaticData::GetMission(3).max_speed_challenge);
    EXPECT_EQ(StaticData::GetMission(3).max_speed, 70);
    EXPECT_EQ(StaticData::GetMission(4).time_limit, 240);
    EXPECT_EQ(StaticData::GetMission(5).time_limit, 180);
    EXPECT_EQ(StaticData::GetMission(8).station_start, "Bobigny \u2013 Pablo Picasso");
    EXPECT_EQ(StaticData::GetMission(10).reward, 20000);
    for (int id = 4; id <= 10; ++id)
        EXPECT_TRUE(StaticData::GetMission(id).time_limit_challenge) << id;
    EXPECT_FALSE(StaticData::GetMission(2).freeride);
    // The shared entry, not a copy.
    EXPECT_EQ(&StaticData::GetMission(6), &StaticData::GetMission(6));
    eng::LogCapture log;
    // An id past the table is brought back to the last mission, and this one lookup gives the one
    // warning.
    EXPECT_EQ(&StaticData::GetMission(11), &StaticData::GetMission(10));
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1);
}

TEST(Achivment, OneLevelPerCallWhateverTheValue) {
    // The numbers are the values at which levels 1 to 5 are reached.
    Achivment careful(1, "Careful Driver", {10, 20, 50, 80, 120});
    // 120 already meets all five targets, yet a call raises the level by one at most, so this ends
    // at level 1.
    EXPECT_TRUE(careful.AddValueAndCheckLevel(120));
    EXPECT_EQ(careful.Level(), 1);
    // The distance between two neighbouring targets, 20 - 10, which doesn't depend on the value
    // collected so far.
    EXPECT_EQ(careful.DeltaToNextLevel(), 10);
    EXPECT_EQ(careful.CurrentLevelValue(), 20);
    // Adding 0 is enough, because the value of 120 still meets the next targets 20, 50, 80 and
    // 120. Each call takes one of them, up to level 5.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(careful.AddValueAndCheckLevel(0)) << i;
    EXPECT_EQ(careful.Level(), 5);
    EXPECT_FALSE(careful.AddValueAndCheckLevel(0));
    EXPECT_EQ(careful.DeltaToNextLevel(), 0);
    EXPECT_EQ(careful.CurrentLevelValue(), 0);
    // The value goes on counting after the last level, 120 + 7 = 127, but no call reports a new
    // level.
    EXPECT_FALSE(careful.AddValueAndCheckLevel(7));
    EXPECT_EQ(careful.CurrentValue(), 127);
}

// A store the game never saved (no coins yet) may already hold keys set from the command
// line: they are kept, and only the missing ones take the defaults.
TEST_F(StaticDataFixture, StoreWithoutGoldKeepsTheKeysItHolds) {
    // Without gold the store counts as a first run, yet its own keys win over the defaults. Only
    // the coins are filled in, with 100, and written back.
    Start({{"line", 4}, {"first time", 0}, {"level", 6}, {"engine", 2}});
    EXPECT_EQ(StaticData::gold, 100);
    EXPECT_EQ(StaticData::LastLine, 4);
    EXPECT_EQ(StaticData::LastLevel, 6);
    EXPECT_FALSE(StaticData::first_time);
    EXPECT_EQ(StaticData::Upgrades[UpgradeType::Engine].level, 2);
    EXPECT_EQ(store->saved().at("gold"), 100);
    EXPECT_EQ(store->saved().at("line"), 4);

    Start({{"line", 3}});
    EXPECT_TRUE(StaticData::first_time) << "a first run unless the store says otherwise";
    EXPECT_EQ(StaticData::LastLevel, 1);
}

TEST_F(StaticDataFixture, RecordsOnlyImproveAndSurviveARestart) {
    Start();
    const struct {
        float seconds, accuracy;
        bool new_time, new_stop;
        // Times are kept in tenths of a second, rounded up, and stops in hundredths of a metre:
        // 70.04 s becomes 701 and 1.5 m becomes 150.
        int time, stop;
    } wins[] = {
        {70.04f, 1.5f, true, true, 701, 150},
        {80.0f, 0.4f, false, true, 701, 40},  // slower, but a better stop
        {65.0f, 2.0f, true, false, 650, 40},
        {50.0f, -1.0f, true, false, 500, 40},  // no stop made: the accuracy record stands
    };
    for (const auto& w : wins) {
        // The two records are judged apart, so one win can improve either, both or neither. The
        // rows build on each other and must stay in this order.
        const auto got = StaticData::RecordWin(6, w.seconds, w.accuracy);
        EXPECT_EQ(got.time, w.new_time) << w.seconds;
        EXPECT_EQ(got.stop, w.new_stop) << w.seconds;
        // The arrays are indexed by mission number - 1, while the keys in the store carry the
        // number itself.
        EXPECT_EQ(StaticData::record_time[5], w.time) << w.seconds;
        EXPECT_EQ(StaticData::record_stop[5], w.stop) << w.seconds;
    }
    EXPECT_EQ(store->saved().at("record time 6"), 500);
    EXPECT_EQ(store->saved().at("record stop 6"), 40);
    EXPECT_FALSE(store->saved().contains("record time 5"));

    eng::PrefsStore::Values saved = store->saved();
    Start(saved);
    EXPECT_EQ(StaticData::record_time[5], 500);
    EXPECT_EQ(StaticData::record_stop[5], 40);
    // -1 marks a mission without a record. It can't be 0, because 0 is a perfect stop.
    EXPECT_EQ(StaticData::record_stop[4], -1);
}

TEST_F(StaticDataFixture, StarsComeFromWinningAccuracyAndTime) {
    // Taken from the rules instead of written out, so the cases below follow a change of the par
    // time.
    const int par = StaticData::ParSeconds(4);
    ASSERT_GT(par, 0);
    // A win gives one star, a best stop of at most 100 (one metre) a second, and a best time
    // within par a third. Records are in tenths, so par * 10 still earns the time star and par *
    // 10 + 1 doesn't. With no record kept, an open mission 5 proves that mission 4 was won.
    const struct {
        const char* what;
        eng::PrefsStore::Values store;
        int stars;
    } cases[] = {
        {"never won", {{"gold", 5}}, 0},
        {"won before records were kept", {{"gold", 5}, {"level", 5}}, 1},
        {"won slowly, no stop", {{"gold", 5}, {"record time 4", par * 10 + 1}}, 1},
        {"won slowly, stops within a metre",
         {{"gold", 5}, {"record time 4", par * 10 + 1}, {"record stop 4", 100}},
         2},
        {"won in par time, stops off",
         {{"gold", 5}, {"record time 4", par * 10}, {"record stop 4", 101}},
         2},
        {"both", {{"gold", 5}, {"record time 4", 300}, {"record stop 4", 0}}, 3},
    };
    for (const auto& c : cases) {
        Start(c.store);
        EXPECT_EQ(StaticData::Stars(4), c.stars) << c.what;
    }
    // Numbers outside 1 to 10 have no stars. They are not moved to the nearest mission as
    // GetMission does.
    EXPECT_EQ(StaticData::Stars(0), 0);
    EXPECT_EQ(StaticData::Stars(11), 0);
}

// Erasing is final for the progress, also for what is still in memory: the next save
// (after any coin award) must not bring the old progress back. The settings stay.
TEST_F(StaticDataFixture, EraseProgressStartsOverInMemoryAndInTheStore) {
    // Progress of each kind, with two settings at the end that have to survive.
    Start({{"gold", 5000},
           {"level", 8},
           {"line", 5},
           {"first time", 0},
           {"engine", 3},
           {"AchivLvl_On Target", 2},
           {"AchivVal_On Target", 4},
           {"record time 2", 300},
           {"record stop 2", 12},
           {"fx volume", 30},
           {"swap levers", 1}});
    StaticData::EraseProgress();
    EXPECT_EQ(StaticData::gold, 100);
    EXPECT_EQ(StaticData::LastLevel, 1);
    EXPECT_EQ(StaticData::LastLine, 1);
    EXPECT_TRUE(StaticData::first_time);
    EXPECT_EQ(StaticData::Upgrades[UpgradeType::Engine].level, 0);
    EXPECT_EQ(StaticData::achivments["On Target"].Level(), 0);
    // The record is gone and the last level is 1 again, so nothing is left that shows mission 2 as
    // won.
    EXPECT_EQ(StaticData::Stars(2), 0);

    StaticData::gold += 10;  // a later award saves everything again
    StaticData::Save();
    const auto& saved = store->saved();
    // 100 coins after the erasure plus the award of 10. Old coins left in memory would show up
    // here as 5010.
    EXPECT_EQ(saved.at("gold"), 110);
    EXPECT_EQ(saved.at("level"), 1);
    EXPECT_EQ(saved.at("engine"), 0);
    EXPECT_EQ(saved.at("AchivVal_On Target"), 0);
    EXPECT_FALSE(saved.contains("record time 2"));
    EXPECT_EQ(saved.at("fx volume"), 30);
    EXPECT_EQ(saved.at("swap levers"), 1);
    // Also asked through GameSettings, since the setting has to survive for its reader and not
    // only in the store.
    EXPECT_EQ(GameSettings::Get(GameSettings::Setting::FxVolume), 30);
}
