/*
 * Plays whole simulated rides and checks how they end against the rules of the missions, the free
 * rides, the shop and the save. Most tests fill a SimOptions, hand it to GameRide and read the
 * RideRun that comes back: a list of JSON events picked by type, and an outcome with exit code,
 * result, seconds and gold. Helpers at the top read event fields and pair penalties with coin
 * changes. Rewards, time limits and penalty prices are written out here as plain numbers, so
 * changing one in the rules means changing it here too. The shop test steps a runtime of its own
 * and resets the static game state afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "content/scenes/GameData.h"
#include "content/scenes/Scenes.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/FilePrefsStore.h"
#include "engine/scene/Runtime.h"
#include "menu/MenuController.h"
#include "ride/MainController.h"
#include "rules/StaticData.h"
#include "stations/PassangerSpot.h"
#include "tests/menu/MenuTestKit.h"
#include "tests/sim/RideSim.h"
#include "tests/support/TempDir.h"

using namespace metro;
using metro::testing::GameRide;
using metro::testing::RideRun;

namespace {

// A missing key gives NaN, which equals nothing, so an equality check on an absent field fails
// instead of passing as a zero.
double Num(const eng::Json& e, std::string_view key) {
    const eng::Json* f = e.Find(key);
    return f ? f->AsNumber() : std::nan("");
}
std::string Text(const eng::Json& e, std::string_view key) {
    return RideRun::Field(e, key);
}

SimOptions Level(int level) {
    SimOptions o;
    o.level = level;
    return o;
}
// Tests that need only a stretch of the line pass a shorter time, such as 400 or 600 seconds.
SimOptions FreeRide(int line, double seconds = 1800) {
    SimOptions o;
    o.line = line;
    o.maxSeconds = seconds;
    return o;
}
// Calling back() needs at least one result event, so the tests check the exit code or the result
// before they come here. The list is a temporary but the event is not, so r must stay alive while
// the reference is used.
const eng::Json& Result(const RideRun& r) {
    return *r.OfType("result").back();
}

// The penalties and, for each, the coins event that follows it.
struct Charge {
    std::string kind;
    int value;
    // Signed change of the purse. It can be smaller than the penalty when the purse runs dry: a
    // penalty of 200 against 100 coins gives -100. It stays 0 if no coins event follows.
    int delta;
};
std::vector<Charge> Charges(const RideRun& r) {
    std::vector<Charge> out;
    for (std::size_t i = 0; i < r.events.size(); ++i) {
        if (Text(r.events[i], "type") != "penalty") continue;
        Charge c{Text(r.events[i], "kind"), int(Num(r.events[i], "value")), 0};
        // The first coins event after the penalty is taken, whatever its cause. The events penalty
        // 200, coins -200 become {200, -200}.
        for (std::size_t j = i + 1; j < r.events.size(); ++j)
            if (Text(r.events[j], "type") == "coins") {
                c.delta = int(Num(r.events[j], "delta"));
                break;
            }
        out.push_back(c);
    }
    return out;
}

// The shipped line catalogue, read once (reading it needs a runtime).
const SubwayData& Catalogue() {
    // The data stays loaded after the first call. A runtime created here is destroyed at the end
    // of this block, so a test that calls this first can build its own runtime afterwards.
    if (!content::GameData::Loaded()) {
        std::optional<eng::Runtime> runtime;
        if (!eng::Runtime::Exists()) runtime.emplace();
        DataError error;
        EXPECT_TRUE(content::GameData::Load("", error)) << error.ToString();
    }
    return *content::GameData::Catalogue();
}

using metro::testing::TempDir;

}  // namespace

TEST(MissionRides, EveryMissionIsWonByTheAutopilotFromAFirstRunStore) {
    // Both tables are indexed by level - 1.
    const int rewards[] = {200, 500, 1000, 2000, 3000, 5000, 7000, 10000, 15000, 20000};
    // Seconds; 0 marks the missions with no countdown, for which the time check below is left out.
    const float limits[] = {0, 0, 0, 240, 180, 300, 300, 300, 300, 300};
    for (int level = 1; level <= 10; ++level) {
        const RideRun r = GameRide(Level(level));
        ASSERT_EQ(r.outcome.exitCode, 0) << r.outcome.error;
        EXPECT_EQ(r.outcome.result, "win") << level;
        EXPECT_EQ(r.OfType("win").size(), 1u) << level;
        EXPECT_TRUE(r.OfType("lose").empty()) << level;
        EXPECT_TRUE(r.OfType("penalty").empty()) << level;
        // Mission 5 with its 180 seconds has to be won within 153.
        if (limits[level - 1] > 0) {
            EXPECT_LE(r.outcome.seconds, 0.85 * limits[level - 1])
                << level << ": 15 % of the time to spare";
        }
        const eng::Json& result = Result(r);
        // A first run starts with 100 coins, so winning mission 1 ends with 300.
        EXPECT_EQ(Num(result, "gold"), 100 + rewards[level - 1]) << level;
        // Only winning the newest open mission opens another. In a first-run store that is mission
        // 1, so a win in mission 7 leaves last_level at 1.
        EXPECT_EQ(Num(result, "last_level"), level == 1 ? 2 : 1) << level;
        // The default of -1 differs from the expected 0, so a key that was never written fails as
        // well.
        EXPECT_EQ(eng::PlayerPrefs::GetInt("first time", -1), 0)
            << "the introduction was tapped through";
    }
}

TEST(MissionRides, EachMissionIsLostTheWayItsRulesSay) {
    // Each way spoils one thing in an otherwise normal ride: kSkipStops runs through the stations,
    // kSlow cruises at 60 km/h in a mission that asks for 70, and kIdle uses the idle driver, so
    // that only the countdown is left to end the ride.
    enum Way { kSkipStops, kSlow, kIdle };
    struct Case {
        int level;
        Way way;
        const char* result;
        const char* report;   // the ride's last report of that type before the end...
        const char* station;  // ...was at this station ("" any)
    };
    // Mission 1 may ignore its stations, so skipping them still wins. Missions 2 and 3 have no
    // countdown and need a loss of their own kind.
    std::vector<Case> cases = {
        {1, kSkipStops, "win", "sign_skipped", "Jacques Bonsergent"},  // never lost by the rules
        {2, kSkipStops, "lose", "sign_skipped", "Gare de l'Est"},
        {3, kSlow, "lose", "stop", "Jacques Bonsergent"},
        {3, kSkipStops, "lose", "sign_skipped", ""},
    };
    for (int level = 4; level <= 10; ++level) {
        // An empty report marks a loss by countdown and sends the case to the last branch of the
        // loop below.
        cases.push_back({level, kIdle, "lose", "", ""});
        cases.push_back({level, kSkipStops, "lose", "sign_skipped", ""});
    }
    const float limits[] = {0, 0, 0, 240, 180, 300, 300, 300, 300, 300};
    for (const Case& c : cases) {
        SimOptions o = Level(c.level);
        o.skipStops = c.way == kSkipStops;
        if (c.way == kSlow) o.cruiseKmh = 60;
        if (c.way == kIdle) o.driver = SimDriver::Idle;
        const std::string what =
            "level " + std::to_string(c.level) + " way " + std::to_string(c.way);
        const RideRun r = GameRide(o);
        ASSERT_EQ(r.outcome.exitCode, 0) << r.outcome.error;
        EXPECT_EQ(r.outcome.result, c.result) << what;
        // Win and lose events are counted together, so a ride that reported both, or the same end
        // twice, fails here.
        EXPECT_EQ(r.OfType("lose").size() + r.OfType("win").size(), 1u) << what << ": one end";
        // Looks at the first character, which is the terminating zero when the report is an empty
        // string.
        if (*c.report) {
            const auto reports = r.OfType(c.report);
            ASSERT_FALSE(reports.empty()) << what;
            if (*c.station) {
                EXPECT_EQ(Text(*reports.back(), "station"), c.station) << what;
            }
            // Without this condition a mission with limit 0 would have to be over in less than one
            // second.
            if (limits[c.level - 1] > 0) {
                EXPECT_LT(r.outcome.seconds, limits[c.level - 1] + 1)
                    << what << ": before any countdown";
            }
        } else {
            // An idle ride in mission 4 has to end between 239.9 and 240.1 seconds, neither early
            // nor late.
            EXPECT_NEAR(r.outcome.seconds, limits[c.level - 1], 0.1) << what << ": the countdown";
        }
    }
}

TEST(FreeRides, SignalsAndLimitsCostWhatTheySayWhenIgnored) {
    SimOptions o = FreeRide(1, 600);
    o.seed = 3;  // a ride that meets both a red signal and a speed limit in its time
    o.obeySignals = false;
    o.obeyLimits = false;
    // The purse must outlast all the penalties. If it ran dry, a delta would be smaller than its
    // penalty and the ride would end before both kinds were met.
    o.prefs = {{"gold", 100000}};
    const RideRun r = GameRide(o);
    ASSERT_EQ(r.outcome.exitCode, 0) << r.outcome.error;
    std::set<std::string> kinds;
    const std::vector<Charge> charges = Charges(r);
    for (const Charge& c : charges) {
        kinds.insert(c.kind);
        // A kind other than these two maps to -1, which matches no real penalty, so an unexpected
        // one fails the check that follows.
        const int value = c.kind == "Semaphore Penalty" ? 150
                          : c.kind == "Speed Penalty"   ? 100
                                                        : -1;
        EXPECT_EQ(c.value, value) << c.kind;
        EXPECT_EQ(c.delta, -value) << c.kind;
    }
    // The loop above also passes on an empty list; this makes sure that both kinds really
    // occurred.
    EXPECT_EQ(kinds, (std::set<std::string>{"Semaphore Penalty", "Speed Penalty"}));
    int red_passes = 0;
    for (const eng::Json* e : r.OfType("signal"))
        red_passes += Text(*e, "action") == "passed" && e->Find("red")->AsBool();
    // Ties the two event streams together: each signal passed at red costs one penalty, and no
    // penalty comes without such a pass.
    EXPECT_EQ(red_passes, int(std::count_if(charges.begin(), charges.end(), [](const Charge& c) {
                  return c.kind == "Semaphore Penalty";
              })));
}

TEST(FreeRides, EachStationPassedCostsOncePenaltyAndRunningOutOfCoinsEndsTheRideOnce) {
    SimOptions rich = FreeRide(1, 400);
    rich.skipStops = true;
    // Enough coins that no penalty ends the ride, and the introduction is marked as already seen.
    rich.prefs = {{"gold", 100000}, {"first time", 0}};
    const RideRun r = GameRide(rich);
    ASSERT_EQ(r.outcome.exitCode, 0) << r.outcome.error;
    std::vector<std::string> passed;
    // Departures are reported for stations the train runs through as well, so they serve as the
    // list of stations passed.
    for (const eng::Json* e : r.OfType("depart")) passed.push_back(Text(*e, "station"));
    // Guards against a ride too short to prove anything: with no station passed, the counts below
    // would match as 0 and 0.
    ASSERT_GE(passed.size(), 3u);
    int station_penalties = 0;
    for (const Charge& c : Charges(r)) {
        EXPECT_EQ(c.kind, "Station Penalty");
        EXPECT_EQ(c.value, 200);
        EXPECT_EQ(c.delta, -200);
        station_penalties += c.kind == "Station Penalty";
    }
    EXPECT_EQ(station_penalties, int(passed.size()));

    // The same ride without stored coins starts from the first-run purse of 100, less than the 200
    // that one skipped station costs.
    SimOptions poor = FreeRide(1, 400);
    poor.skipStops = true;
    const RideRun out = GameRide(poor);
    ASSERT_EQ(out.outcome.exitCode, 0) << out.outcome.error;
    EXPECT_EQ(out.outcome.result, "lose");
    ASSERT_EQ(out.OfType("lose").size(), 1u);
    EXPECT_EQ(Text(*out.OfType("lose")[0], "text"), "OUT OF COINS");
    EXPECT_EQ(out.outcome.gold, 0);
    const std::vector<Charge> charges = Charges(out);
    ASSERT_FALSE(charges.empty());
    EXPECT_EQ(charges[0].delta, -100) << "100 coins, never below 0";
    // The end follows the first penalty after one second, not in the same frame.
    EXPECT_NEAR(Num(*out.OfType("lose")[0], "t") - Num(*out.OfType("penalty")[0], "t"), 1.0, 0.05);
}

TEST(FreeRides, TheEndOfTheNewestLineOpensTheNextOneWithoutAPenalty) {
    const RideRun r = GameRide(FreeRide(1));
    ASSERT_EQ(r.outcome.exitCode, 0) << r.outcome.error;
    EXPECT_EQ(r.outcome.result, "new_line");
    ASSERT_EQ(r.OfType("new_line").size(), 1u);
    EXPECT_EQ(Num(*r.OfType("new_line")[0], "last_line"), 2);
    EXPECT_EQ(Num(Result(r), "last_line"), 2);
    EXPECT_TRUE(r.OfType("penalty").empty());
    EXPECT_FALSE(r.OfType("signal").empty()) << "signals were met, and obeyed";
}

TEST(FreeRides, AWinOnAnOlderLineLeavesTheRideRunningEvenWithAnUnlockAtTheLastStop) {
    const std::vector<std::string>& stations = Catalogue().Lines[0].stations;
    const int stops = int(stations.size());
    // Station Collector reaches level 4 (30 stops) at the line's last stop.
    SimOptions o = FreeRide(1, 2300);
    o.prefs = {{"gold", 5000},
               {"line", 2},
               {"first time", 0},
               {"AchivLvl_Station Collector", 3},
               {"AchivVal_Station Collector", 30 - stops}};
    // The ride is watched until a minute after the train has left the last station.
    bool at_last = false;
    double left_at = -1;
    // The callback is asked again and again during the ride, and returning false ends it.
    const RideRun r = GameRide(o, {}, [&] {
        // The controller can be absent while the callback runs, so both pointers are checked
        // before use.
        const MainController* mc = MainController::Instance.get();
        const Station* st = mc ? mc->station_now.get() : nullptr;
        // station_now is empty between stations. The first moment without a station after the last
        // one was seen is kept as the departure, and later ones don't overwrite it.
        if (st && st->name == stations.back()) {
            at_last = true;
        } else if (at_last && !st && left_at < 0) {
            left_at = eng::Time::timeAsDouble();
        }
        // Lets the ride run on until 60 seconds after that departure. Before it left_at is
        // negative and the ride goes on.
        return left_at < 0 || eng::Time::timeAsDouble() < left_at + 60;
    });
    ASSERT_EQ(r.outcome.exitCode, 0) << r.outcome.error;
    // Being stopped by the callback is reported as a timeout, so this also shows that neither the
    // win nor the popup ended the ride.
    EXPECT_EQ(r.outcome.result, "timeout");
    EXPECT_GT(left_at, 0) << "the ride went on past the last station";
    EXPECT_TRUE(r.OfType("new_line").empty());
    EXPECT_EQ(Num(Result(r), "last_line"), 2);
    // Here and below -1 stands for not found, and the checks that follow reject it.
    double unlocked_at = -1;
    for (const eng::Json* e : r.OfType("achievement"))
        if (Text(*e, "name") == "STATION COLLECTOR" && Num(*e, "level") == 4)
            unlocked_at = Num(*e, "t");
    ASSERT_GE(unlocked_at, 0);
    // The tests for a negative value keep the first stop at the last station and the first
    // departure after that stop.
    double last_stop = -1, left_after = -1;
    for (const eng::Json* e : r.OfType("stop"))
        if (Text(*e, "station") == stations.back() && last_stop < 0) last_stop = Num(*e, "t");
    // The times are compared exactly because both events must carry the same moment, not merely a
    // close one.
    EXPECT_DOUBLE_EQ(unlocked_at, last_stop) << "the unlock and the win come together";
    for (const eng::Json* e : r.OfType("depart"))
        if (Text(*e, "station") == stations.back() && Num(*e, "t") > last_stop && left_after < 0)
            left_after = Num(*e, "t");
    EXPECT_GT(left_after, last_stop) << "the popup was closed and the ride went on";
    EXPECT_NEAR(r.outcome.seconds, left_at + 60, 0.1) << "and kept going";
}

TEST(RulesAcrossScenes, ShopPurchasesTakeEffectOnTheNextRide) {
    using metro::testing::FindAny;
    using metro::testing::FindUnder;
    using metro::testing::Tap;
    // Must come before the runtime below: loading the catalogue creates a runtime of its own when
    // none exists.
    Catalogue();
    eng::Runtime runtime;
    eng::MemoryPrefsStore& store = metro::testing::FreshRun({{"gold", 1000}, {"first time", 0}});
    // A static flag that an earlier test may have changed; it is put back at the end too.
    MenuController::first_time_in_menu = true;
    content::RegisterScenes();
    eng::SceneManager::LoadSceneImmediate("Menu");
    ASSERT_TRUE(Tap(FindUnder("Start", "Shop")));
    ASSERT_TRUE(Tap(FindUnder("ENGINE", "Buy")));
    ASSERT_TRUE(Tap(FindUnder("CAPACITY", "Buy")));
    // Both upgrades cost 200 at their first level: 1000 - 200 - 200 = 600.
    EXPECT_EQ(StaticData::gold, 600);
    // The store is read straight after the purchase, so buying has to save by itself, without
    // waiting for a ride.
    EXPECT_EQ(store.saved().at("engine"), 1);
    EXPECT_EQ(store.saved().at("capacity"), 1);
    EXPECT_EQ(FindUnder("Purse", "Amount")->GetComponent<eng::Text>()->text(), "600");
    ASSERT_TRUE(Tap(FindUnder("Upgrades", "Back")));
    ASSERT_TRUE(Tap(FindUnder("Start", "Play")));
    ASSERT_TRUE(Tap(FindUnder("Mode", "Missions")));
    ASSERT_TRUE(Tap(FindAny("Level1")));
    // The tap doesn't switch scenes at once; the game scene must be active within these frames.
    runtime.Steps(4);
    ASSERT_EQ(eng::SceneManager::GetActiveScene().name(), "Game");
    MainController* mc = MainController::Instance.get();
    ASSERT_NE(mc, nullptr);
    EXPECT_FLOAT_EQ(mc->max_speed, 60.0f * 1.1f) << "engine level 1: +10 %";
    ASSERT_NE(mc->station_now.get(), nullptr);
    // Capacity level 1: 7 passengers wait on the platform.
    const auto& spots = mc->station_now->GetPassangerSpots(!mc->revers);
    // The passengers are spread over several spots, so only their sum can be compared with the
    // capacity.
    int waiting = 0;
    for (const auto& spot : spots) waiting += spot->count;
    ASSERT_FALSE(spots.empty());
    EXPECT_EQ(waiting, 7);
    // Static state outlives the runtime, and without this the bought upgrades would leak into
    // later tests.
    StaticData::Reset();
    MenuController::first_time_in_menu = true;
}

TEST(RulesAcrossScenes, ProgressOutlivesTheProcessAndADamagedSaveStartsAfresh) {
    TempDir dir("metrocab-rules-save");
    SimOptions o = Level(1);
    // Rides given the same folder share one save file, which is how progress passes from one run
    // to the next.
    o.saveDir = dir.path.string();
    RideRun first = GameRide(o);
    ASSERT_EQ(first.outcome.result, "win");
    RideRun second = GameRide(o);  // a new run of the program: the state is read again
    ASSERT_EQ(second.outcome.result, "win");
    // The starting 100 coins are given once and the reward of 200 is paid for each win, so the
    // second ride ends with 500.
    EXPECT_EQ(second.outcome.gold, 100 + 200 + 200);
    EXPECT_EQ(Num(Result(second), "last_level"), 2);
    // Reads the file through a store of its own, so the check doesn't depend on values still held
    // in memory.
    const eng::PrefsStore::Values saved = eng::FilePrefsStore(dir.path.string()).Load();
    EXPECT_EQ(saved.at("gold"), 500);
    EXPECT_EQ(saved.at("first time"), 0);

    const std::filesystem::path file = dir.path / std::string(eng::FilePrefsStore::kFileName);
    // A valid save, cut in half below to make the truncated case.
    const std::string good = eng::FilePrefsStore::Encode({{"gold", 900}, {"level", 3}});
    const struct {
        const char* what;
        std::string text;
        // True when the file can't be decoded at all. A file that decodes but holds impossible
        // values is corrected and not set aside.
        bool kept_aside;
        int gold;  // after the mission's win
    } cases[] = {
        {"garbage", "\x01\x02 not a save at all\n", true, 100 + 200},
        {"truncated", good.substr(0, good.size() / 2), true, 100 + 200},
        {"values out of range",
         eng::FilePrefsStore::Encode(
             {{"gold", -50}, {"level", 57}, {"engine", 99}, {"AchivLvl_On Target", 12}}),
         false, 0 + 200},
    };
    for (const auto& c : cases) {
        // Empties the folder, so that a .corrupt file from the previous case can't decide the
        // check for this one.
        for (const auto& entry : std::filesystem::directory_iterator(dir.path))
            std::filesystem::remove(entry.path());
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the ride opens it. Binary mode keeps the bytes exact for the comparison below.
        std::ofstream(file, std::ios::binary) << c.text;
        eng::LogCapture log;
        const RideRun r = GameRide(o);
        ASSERT_EQ(r.outcome.exitCode, 0) << c.what;
        EXPECT_EQ(r.outcome.result, "win") << c.what;
        // An unreadable save starts over with 100 coins and ends with 300. In the last case -50 is
        // raised to 0, so the win leaves 200.
        EXPECT_EQ(r.outcome.gold, c.gold) << c.what;
        EXPECT_GE(log.Count(eng::LogLevel::Warning), 1) << c.what;
        const std::filesystem::path aside = file.string() + ".corrupt";
        EXPECT_EQ(std::filesystem::exists(aside), c.kept_aside) << c.what;
        if (c.kept_aside) {
            std::ifstream in(aside, std::ios::binary);
            std::stringstream kept;
            kept << in.rdbuf();
            EXPECT_EQ(kept.str(), c.text) << c.what << ": the damaged file is kept as it was";
        }
    }
}
