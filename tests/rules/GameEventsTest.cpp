/*
 * Plays scripted rides against the mission and free ride rules and checks wins, losses, coins,
 * countdowns and achievements. A ride test lays out a line, starts the rules on it with Ride and
 * calls Run before it sends reports. Reports and node changes are direct calls, so time passes
 * only where a test steps the runtime. Wins and losses are counted in the fixture, and a test that
 * plays several rides sets them back itself where it compares them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "tests/rules/RulesFixture.h"

using namespace metro;
using metro::testing::RulesFixture;

namespace {

// Init looks up the mission's start and finish by name, so these must match the missions' spelling
// exactly.
const char* const kGdE = "Gare de l'Est";
const char* const kJB = "Jacques Bonsergent";

// One report of the ride controller: 'k' sign left behind, 's' stop in the zone, 'm' stand
// short of it, 'a' arrival, 'l' departure; at the named station.
struct Report {
    char what;
    const char* station;
};

// Sends the reports back to back with no frame between them. The station is looked up for 'm' too,
// although that report does not pass it on, so its name must exist on the line. An unknown letter
// is skipped without a failure.
void Play(RulesFixture& f, const std::vector<Report>& script) {
    for (const Report& r : script) {
        Station& st = f.StationNamed(r.station);
        switch (r.what) {
            case 'a':
                f.rules->OnEnterStation(st);
                break;
            case 'm':
                f.rules->MissStopOnStation();
                break;
            case 'k':
                f.rules->OnSignSkipped(st);
                break;
            case 's':
                f.rules->OnStopStation(st);
                break;
            case 'l':
                f.rules->OnLeaveStation(st);
                break;
        }
    }
}

}  // namespace

TEST_F(RulesFixture, InitPicksTheMissionTheStartNodeAndTheDirection) {
    // Names go to the S nodes in order, so in ETSTSTSE they sit at 2, 4 and 6. In the second case
    // the start station is at 6 and the finish at 2, which turns the ride round. In the third the
    // one Gare de l'Est is at 4 and the reversed ride begins at 5.
    const struct {
        int level;
        const char* layout;
        std::vector<std::string> names;
        bool revers;
        int start;  // node index
        // True where the ride begins on a node before its first station (1 or 5 here), false where
        // it begins on the station's own node (2 or 6).
        bool not_stopped_yet;
    } cases[] = {
        {1, "ETSTSTSE", {kGdE, "Other", kJB}, false, 2, false},
        {1, "ETSTSTSE", {kJB, "Other", kGdE}, true, 6, false},
        // Start and finish at one station that occurs once: reversed, a node before it.
        {2, "ETSTSTSE", {"A", kGdE, "B"}, true, 5, true},
        {2, "ETSTSTSE", {kGdE, "A", kGdE}, false, 5, true},
        // Free ride: the line's first to last station, from the node before the first.
        {0, "ETSTSTSTSE", {"First", "Mid", "Third", "Last"}, false, 1, true},
    };
    for (const auto& c : cases) {
        // Rebuilds the scene in place so that a case meets no objects of the one before. The two
        // lines belong together: the fixture destroys this member again at its end, so it must
        // hold a live runtime by then. Pointers into the old scene are stale until Line and Ride
        // have run.
        runtime.~Runtime();
        new (&runtime) eng::Runtime();
        wins = losses = 0;
        Line(c.layout, c.names);
        Ride(c.level);
        EXPECT_EQ(rules->ReversMission(), c.revers) << c.level << " " << c.names[0];
        EXPECT_EQ(IndexOf(rules->StartNode()), c.start) << c.level << " " << c.names[0];
        EXPECT_EQ(rules->not_stoped_at_station_yet, c.not_stopped_yet) << c.level;
        EXPECT_EQ(rules->mission.freeride, c.level == 0);
        EXPECT_EQ(money->gameObject().activeSelf(), c.level == 0)
            << "the coin counter shows in free ride";
        if (c.level == 0) {
            EXPECT_EQ(rules->mission.station_start, "First");
            EXPECT_EQ(rules->mission.station_finish, "Last");
            EXPECT_EQ(money->label->text(), "100");
            // The countdowns are drawn at random, so only the ends of their ranges can be checked.
            EXPECT_GE(rules->time_to_next_semaphore, 70);
            EXPECT_LE(rules->time_to_next_semaphore, 109);
            EXPECT_GE(rules->time_to_next_speed_limit, 0);
            EXPECT_LE(rules->time_to_next_speed_limit, 69);
        }
    }
}

TEST_F(RulesFixture, ATimedMissionStartsItsCountdownAndAMissingStartIsReported) {
    Line("ETSTSTSE", {"Bastille", "Other", "Quai de la Rapée"});
    Ride(4);
    EXPECT_TRUE(timer->gameObject().activeSelf());
    EXPECT_EQ(timer->label->text(), "4 : 00");

    // Has to exist before Init, or the error would not be captured.
    eng::LogCapture log;
    Line("ETSTSE", {"Nowhere", "Elsewhere"});
    // Called directly with a line that lacks the mission's start station. The error has to name
    // that station, and the start node has to be null.
    rules->Init(*line, LineInfo{"Test", {"Nowhere", "Elsewhere"}, {}});
    EXPECT_EQ(rules->StartNode(), nullptr) << "the ride controller then refuses to start";
    EXPECT_EQ(log.Count(eng::LogLevel::Error, "Bastille"), 1);
}

TEST_F(RulesFixture, MissionsAreWonAndLostByTheirFlagsAndEndOnce) {
    const struct {
        const char* what;
        int level;
        float top_kmh;
        std::vector<Report> script;
        int wins, losses;
    } cases[] = {
        {"level 1: past the finish's sign", 1, 0, {{'a', kJB}, {'k', kJB}}, 1, 0},
        {"level 1: other stations passed",
         1,
         0,
         {{'a', "Other"}, {'k', "Other"}, {'l', "Other"}},
         0,
         0},
        {"level 1: stop at the finish, then leave it",
         1,
         0,
         {{'a', kJB}, {'s', kJB}, {'l', kJB}},
         1,
         0},
        // The sign first found behind at departure: the skip and the departure come together.
        {"level 1: the skip found at departure", 1, 0, {{'a', kJB}, {'k', kJB}, {'l', kJB}}, 1, 0},
        {"level 3: finish below 70", 3, 69.9f, {{'a', kJB}, {'s', kJB}}, 0, 1},
        {"level 3: finish at 70", 3, 70.0f, {{'a', kJB}, {'s', kJB}}, 1, 0},
        {"level 3: reverse never counts", 3, -100.0f, {{'a', kJB}, {'s', kJB}}, 0, 1},
        {"level 3: a station passed",
         3,
         90.0f,
         {{'a', "Other"}, {'k', "Other"}, {'l', "Other"}},
         0,
         1},
        {"level 3: a station stopped at",
         3,
         90.0f,
         {{'a', "Other"}, {'s', "Other"}, {'l', "Other"}},
         0,
         0},
        {"level 3: finish passed", 3, 90.0f, {{'a', kJB}, {'k', kJB}, {'l', kJB}}, 0, 1},
    };
    for (const auto& c : cases) {
        runtime.~Runtime();
        new (&runtime) eng::Runtime();
        // Empties the saved values, so a case does not build on what an earlier ride stored.
        Store({});
        wins = losses = 0;
        Line("ETSTSTSE", {kGdE, "Other", kJB});
        Ride(c.level);
        Run();
        SetKmh(c.top_kmh);
        // The top speed reaches the rules only through an update. Play runs no frames, so without
        // this call the level 3 cases would be judged without their speed.
        rules->OnUpdate();
        // Leaving the start station without a stop must not count as passing it. The level 3 case
        // that stops at Other ends with no loss although it began this way.
        Play(*this, {{'l', kGdE}});  // off from the start station
        Play(*this, c.script);
        EXPECT_EQ(wins, c.wins) << c.what;
        EXPECT_EQ(losses, c.losses) << c.what;
        EXPECT_EQ(rules->RideOver(), c.wins + c.losses > 0) << c.what;
    }
}

TEST_F(RulesFixture, LevelTwoLosesOnceWhenItsFinishIsPassed) {
    Line("ETSTSTSE", {"A", kGdE, "B"});
    Ride(2);
    Run();
    // In reverse from node 5 the station at 4 is already the finish. Three reports then tell of
    // the same skip, two signs and a departure, and must add up to one loss.
    Play(*this, {{'a', kGdE}, {'k', kGdE}, {'k', kGdE}, {'l', kGdE}});
    EXPECT_EQ(wins, 0);
    EXPECT_EQ(losses, 1);
}

TEST_F(RulesFixture, ATimedMissionWonAtTheFinishNoLongerHearsItsCountdown) {
    Line("ETSTSTSE", {"République", "Other", kGdE});
    Ride(6);  // 300 s
    Run();
    runtime.Steps(60 * 10);
    Play(*this, {{'l', "République"},
                 {'a', "Other"},
                 {'s', "Other"},
                 {'l', "Other"},
                 {'a', kGdE},
                 {'s', kGdE}});
    EXPECT_EQ(wins, 1);
    // Even if the clock ran on (a test does what a held ride never would).
    Run();
    // Ten seconds had gone before the win, so 300 more run well past the end of the countdown.
    runtime.Steps(60 * 300);
    EXPECT_EQ(losses, 0) << "a ride ends once";

    // Without the win, the countdown ends the ride.
    Store({});
    // The counters still hold the win of the first ride.
    wins = losses = 0;
    Line("ETSTSTSE", {"République", "Other", kGdE});
    Ride(6);
    Run();
    runtime.Steps(60 * 299);
    EXPECT_EQ(losses, 0);
    // 299 s and 70 frames make about 300.2 s, just past the limit.
    runtime.Steps(70);
    EXPECT_EQ(losses, 1);
    EXPECT_EQ(lose_text->text(), "") << "the scene's own text for a countdown";
}

TEST_F(RulesFixture, FreeRideChargesOneStationPenaltyWhicheverTestFindsTheSkip) {
    // The skip is told either by the sign, here twice, and then by the departure, or by the
    // departure alone. Both must take 200 once: 1000 - 200 = 800.
    const std::vector<Report> scripts[] = {
        {{'a', "Mid"}, {'k', "Mid"}, {'k', "Mid"}, {'l', "Mid"}},
        {{'a', "Mid"}, {'l', "Mid"}},
    };
    for (const auto& script : scripts) {
        Store({{"gold", 1000}});
        Line("ETSTSTSE", {"First", "Mid", "Last"});
        Ride(0);
        Run();
        Play(*this, script);
        EXPECT_EQ(StaticData::gold, 800);
        EXPECT_TRUE(penalty->gameObject().activeSelf());
        EXPECT_EQ(penalty_type->text(), "Station Penalty");
        EXPECT_EQ(penalty_value->text(), "200");
        EXPECT_EQ(money->label->text(), "800");
        // Read with no frame in between, so the save has to happen in the charge itself.
        EXPECT_EQ(store->saved().at("gold"), 800) << "coins are saved at every change";
        Play(*this, {{'a', "Last"}, {'s', "Last"}});
        EXPECT_EQ(StaticData::gold, 800) << "a stop costs nothing";
    }
}

TEST_F(RulesFixture, FreeRideSignalCostsOnlyWhenRedAndComesBackLater) {
    Store({{"gold", 1000}});
    Line("ETSTSTSE", {"First", "Mid", "Last"});
    Ride(0);
    Run();
    for (bool red : {false, true}) {
        // Makes the signal due at once, so the next node without a station shows it.
        rules->time_to_next_semaphore = 0;
        rules->FreeRideEventsOnNewNode(*nodes[3]);
        ASSERT_TRUE(sem->Active());
        // Stands in for the train reaching the signal; the argument tells whether it was red. The
        // green pass comes first and must leave the 1000 coins and the hidden penalty popup alone.
        sem->OnOverlap.Invoke(red);
        EXPECT_FALSE(sem->Active()) << "hidden when passed";
        EXPECT_GE(rules->time_to_next_semaphore, 40);
        EXPECT_LE(rules->time_to_next_semaphore, 99);
        EXPECT_EQ(StaticData::gold, red ? 850 : 1000);
        EXPECT_EQ(penalty->gameObject().activeSelf(), red);
    }
    EXPECT_EQ(penalty_type->text(), "Semaphore Penalty");
    EXPECT_EQ(penalty_value->text(), "150");

    // It waits for its countdown, then for a node without a station.
    rules->FreeRideEventsOnNewNode(*nodes[3]);
    EXPECT_FALSE(sem->Active());
    // Less than one frame of 1/60 s, so a single step uses it up. Step moves the clock and
    // OnUpdate then takes the time off the countdown.
    rules->time_to_next_semaphore = 0.01f;
    runtime.Step();
    rules->OnUpdate();
    EXPECT_LE(rules->time_to_next_semaphore, 0.0f);
    // The signal is due but this node has a station. The countdown stays run out, and the next
    // node gets the signal.
    rules->FreeRideEventsOnNewNode(*nodes[4]);
    EXPECT_FALSE(sem->Active()) << "not on a station";
    rules->FreeRideEventsOnNewNode(*nodes[5]);
    ASSERT_TRUE(sem->Active());
    // At the far end of the node just entered, for the travel direction.
    EXPECT_EQ(sem->transform().position(), (eng::Vector3{0, 0, 599}));
    // Hiding it directly draws no new countdown, unlike passing it, so the signal is still due for
    // the reversed check. There the far end is the low one: 301 on node 3, against 599 on node 5,
    // one unit inside the node either way.
    sem->Hide();
    mc->revers = true;
    rules->FreeRideEventsOnNewNode(*nodes[3]);
    EXPECT_EQ(sem->transform().position(), (eng::Vector3{-4, 0, 301}));
}

TEST_F(RulesFixture, RunningOutOfCoinsLosesOnceASecondLater) {
    // Exactly the price of one red signal, so the first penalty leaves 0.
    Store({{"gold", 150}});
    Line("ETSTSTSE", {"First", "Mid", "Last"});
    Ride(0);
    Run();
    sem->OnOverlap.Invoke(true);
    EXPECT_EQ(StaticData::gold, 0);
    EXPECT_TRUE(penalty->gameObject().activeSelf()) << "the popup still shows";
    EXPECT_EQ(losses, 0);
    runtime.Steps(30);
    // More penalties at 0 coins within that second: still one loss.
    Play(*this, {{'a', "Mid"}, {'l', "Mid"}});
    // Comes 30 frames into the second before the loss. If a penalty at 0 coins started that second
    // again, the loss would fall at frame 90 and the check at frame 70 would fail.
    limit->OnBrake.Invoke();
    EXPECT_EQ(StaticData::gold, 0) << "never below 0";
    runtime.Steps(40);
    EXPECT_EQ(losses, 1);
    EXPECT_EQ(lose_text->text(), "OUT OF COINS");
    EXPECT_TRUE(mc->pause) << "the controller holds the ride behind its result";
    Run();
    // Three more seconds with the ride let go again, time enough for a second loss to show up.
    runtime.Steps(180);
    EXPECT_EQ(losses, 1);
}

TEST_F(RulesFixture, SpeedLimitSignCoversOneNodeOrGoesAtAViolation) {
    Store({{"gold", 1000}});
    // The stations are at 2 and 6, so of the three nodes between them only 4 has no station next
    // to it. That is why the sign is refused on 3 and accepted on 4.
    Line("ETSTTTSTE", {"First", "Mid", "Last"});
    Ride(0);
    Run();
    rules->time_to_next_speed_limit = 0;
    // Keeps the signal from coming due on the same nodes and mixing its penalty into the coins.
    rules->time_to_next_semaphore = 1000;
    rules->FreeRideEventsOnNewNode(*nodes[3]);
    EXPECT_FALSE(limit->Active()) << "a station beside it";
    rules->FreeRideEventsOnNewNode(*nodes[4]);
    ASSERT_TRUE(limit->Active());
    rules->FreeRideEventsOnNewNode(*nodes[5]);
    EXPECT_FALSE(limit->Active()) << "the next node without a station removes it";
    // A sign that was obeyed stays away for 180 to 239 s. One that was broken, below, is drawn
    // again after 10 to 19 s.
    EXPECT_GE(rules->time_to_next_speed_limit, 180);
    EXPECT_LE(rules->time_to_next_speed_limit, 239);

    rules->time_to_next_speed_limit = 0;
    rules->FreeRideEventsOnNewNode(*nodes[4]);
    ASSERT_TRUE(limit->Active());
    limit->OnBrake.Invoke();
    EXPECT_FALSE(limit->Active());
    EXPECT_EQ(StaticData::gold, 900);
    EXPECT_EQ(penalty_type->text(), "Speed Penalty");
    EXPECT_EQ(penalty_value->text(), "100");
    EXPECT_GE(rules->time_to_next_speed_limit, 10);
    EXPECT_LE(rules->time_to_next_speed_limit, 19);
}

TEST_F(RulesFixture, AchievementsAdvanceAndAnnounceTheirNewLevels) {
    // Both values start just under their first level, which comes at 10 for Careful Driver and by
    // 1005 for Money Maker.
    Store({{"gold", 1000}, {"AchivVal_Careful Driver", 8}, {"AchivVal_Money Maker", 995}});
    Line("ETSTSTSE", {"First", "Mid", "Last"});
    Ride(0);
    Run();
    // No sign may appear on the nodes below, since the test sends its one penalty itself.
    rules->time_to_next_semaphore = rules->time_to_next_speed_limit = 1000;

    // Careful Driver: a node without a station counts; a penalty resets the progress only.
    rules->FreeRideEventsOnNewNode(*nodes[1]);
    rules->FreeRideEventsOnNewNode(*nodes[2]);  // a station: nothing
    EXPECT_EQ(Achievement("Careful Driver").CurrentValue(), 9);
    // The third node takes the value from 9 to 10 and unlocks the level.
    rules->FreeRideEventsOnNewNode(*nodes[3]);
    EXPECT_EQ(Achievement("Careful Driver").Level(), 1);
    EXPECT_TRUE(popup->gameObject().activeSelf());
    EXPECT_TRUE(mc->pause) << "the popup holds the ride";
    EXPECT_EQ(eng::Time::timeScale(), 0.0f);
    EXPECT_EQ(popup_name->text(), "CAREFUL DRIVER");
    EXPECT_EQ(popup_level->text(), "LEVEL 1");
    EXPECT_EQ(popup_description->text(),
              "DRIVE NEXT 10 KM WITHOUT ANY PENALTIES TO UNLOCK NEXT LEVEL");
    // Ends the hold of the popup before the ride goes on.
    Run();
    sem->OnOverlap.Invoke(true);
    EXPECT_EQ(Achievement("Careful Driver").CurrentValue(), 0);
    EXPECT_EQ(Achievement("Careful Driver").Level(), 1);
    rules->FreeRideEventsOnNewNode(*nodes[5]);
    EXPECT_EQ(Achievement("Careful Driver").CurrentValue(), 1);

    // Money Maker: boarding fares count, penalties do not take from it.
    rules->AddGold(10);
    // 995 + 10: the 150 coins lost at the red signal were not taken off.
    EXPECT_EQ(Achievement("Money Maker").CurrentValue(), 1005);
    EXPECT_EQ(Achievement("Money Maker").Level(), 1);
    // The text gives the fixed gap between two levels, not what is left. At 1005 coins it still
    // says 4000.
    EXPECT_EQ(popup_description->text(), "EARN 4000 COINS MORE TO UNLOCK NEXT LEVEL");

    // A stop counts for Station Collector, and for On Target unless the train stood short.
    Play(*this, {{'a', "Mid"}, {'m', "Mid"}, {'s', "Mid"}});
    EXPECT_EQ(Achievement("Station Collector").CurrentValue(), 1);
    EXPECT_EQ(Achievement("On Target").CurrentValue(), 0);
    // The second stop at Mid still carries the short stand, so it adds to Station Collector alone.
    // Arriving at Last clears the flag, and that stop adds to both: 3 and 1.
    Play(*this, {{'s', "Mid"}, {'l', "Mid"}, {'a', "Last"}, {'s', "Last"}});
    EXPECT_EQ(Achievement("Station Collector").CurrentValue(), 3) << "a second stop counts again";
    EXPECT_EQ(Achievement("On Target").CurrentValue(), 1)
        << "the flag stays until the next arrival";
    EXPECT_EQ(Achievement("On Target").Level(), 1);
}

TEST_F(RulesFixture, SpeedLoverTakesForwardRecordsInWholeKmh) {
    Line("ETSTSTSE", {kGdE, "Other", kJB});
    Ride(1);
    Run();
    // Speeds are cut to whole km/h, not rounded: 95.7 gives 95, and 99.9 stays 99 and misses level
    // 2. Backwards gives no record, and 50 after 60.4 leaves the record at 60.
    const struct {
        float kmh;
        int value, level;
    } steps[] = {{-120.0f, 0, 0}, {60.4f, 60, 0}, {50.0f, 60, 0},
                 {95.7f, 95, 1},  {99.9f, 99, 1}, {100.2f, 100, 2}};
    for (const auto& s : steps) {
        SetKmh(s.kmh);
        rules->OnUpdate();
        // A new level opens the popup, which holds the ride; this lets it go before the next
        // speed.
        Run();
        EXPECT_EQ(Achievement("Speed Lover").CurrentValue(), s.value) << s.kmh;
        EXPECT_EQ(Achievement("Speed Lover").Level(), s.level) << s.kmh;
    }
    EXPECT_EQ(popup_description->text(), "SPEED UP TO 110 KM/H TO UNLOCK NEXT LEVEL");
    // The rules keep the fraction that the achievement drops.
    EXPECT_FLOAT_EQ(rules->max_speed_reached, 100.2f);
}

// Uses no fixture, so it fills the static achievements itself and clears them at the end. Level 5
// is the top and its text names no next step. Texts are compared letter by letter, with their
// spelling and the leading space of the last one.
TEST(GameEventsTexts, DescribeEveryAchievementsNextStepAndItsTop) {
    const struct {
        const char* name;
        int level;
        const char* shown;
        const char* description;
    } cases[] = {
        {"Careful Driver", 2, "CAREFUL DRIVER",
         "DRIVE NEXT 30 KM WITHOUT ANY PENALTIES TO UNLOCK NEXT LEVEL"},
        {"Careful Driver", 5, "CAREFUL DRIVER", "GREAT! NOW YOU ARE OFFICIALY CAREFUL DRIVER!"},
        {"Speed Lover", 3, "SPEED LOVER", "SPEED UP TO 120 KM/H TO UNLOCK NEXT LEVEL"},
        {"Speed Lover", 5, "SPEED LOVER", "GREAT! YOU ARE QUICK AS THE WIND"},
        {"Money Maker", 4, "MONEY MAKER", "EARN 20000 COINS MORE TO UNLOCK NEXT LEVEL"},
        {"Money Maker", 5, "MONEY MAKER", "GREAT! YOU ARE TRUE MONEY MAKER!"},
        {"Station Collector", 1, "STATION COLLECTOR",
         "GREAT! 5 STATIONS MORE TO UNLOCK NEXT LEVEL"},
        {"Station Collector", 5, "STATION COLLECTOR", "NOW YOU ARE OFFICIALLY STATION COLLECTOR!"},
        {"On Target", 3, "ON TARGET", "STOP CAREFULLY AT NEXT 2 STATIONS TO UNLOCK NEXT LEVEL"},
        {"On Target", 5, "ON TARGET", " IMPRESSIVE! YOU A VERY ACCURETE DRIVER!"},
    };
    StaticData::Reset();
    StaticData::InitAchivments();
    for (const auto& c : cases) {
        // A copy, so setting its level leaves the shared entry as it was for the next case of the
        // same name.
        Achivment a = StaticData::achivments[c.name];
        a.SetLevel(c.level);
        const GameEvents::Unlock u = GameEvents::Describe(a);
        EXPECT_EQ(u.name, c.shown);
        EXPECT_EQ(u.description(), c.description) << c.name << " " << c.level;
    }
    StaticData::Reset();
}
