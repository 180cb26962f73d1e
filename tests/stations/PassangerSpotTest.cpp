/*
 * Checks how a spot prepares its waiting passengers, sends them one behind another through a train
 * door and stops the queue when the doors close. The Runtime is created first, then the train and
 * spots; Init comes before GoToTrain because it sets the count and queue times that the start
 * relies on. After that the tests step frames at 60 per second and read public state. Boardings
 * arrive through one event shared by the spots, so a BoardingLog must be alive before anyone
 * walks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "stations/PassangerSpot.h"
#include "stations/Passenger.h"
#include "stations/Station.h"
#include "tests/stations/PlatformFixture.h"
#include "tests/train/TrainFixture.h"
#include "train/MainTrain.h"

using namespace eng;
using metro::Door;
using metro::PassangerSpot;
using metro::Passenger;
using metro::Station;
using metro::test::BoardingLog;
using metro::test::ExpectNear;
using metro::test::MakeFigureModel;
using metro::test::MakeSpot;
using metro::test::P;
using metro::test::PlaceTrain;
using metro::test::RunUntilStill;
using metro::test::TrainRig;

namespace {

int FiguresUnder(const Passenger& p, const std::string& name = "figure") {
    int n = 0;
    for (int i = 0; i < p.transform().childCount(); ++i)
        n += p.transform().GetChild(i).gameObject().name() == name;
    return n;
}

}  // namespace

TEST(PassangerSpotQueue, InitClampsToTheSlotsAndPreparesThatMany) {
    struct Case {
        int requested, expected;
    };
    for (const Case& c : {Case{7, 5}, Case{5, 5}, Case{2, 2}, Case{0, 0}, Case{-3, 0}}) {
        SCOPED_TRACE(c.requested);
        Runtime runtime;
        GameObject& model = MakeFigureModel();
        PassangerSpot& spot = MakeSpot("spot", {4, 0, 24}, 5, model, 0.5f);
        // Has to be set before Init, which fixes the queue times: a slot delay of 0.5 s plus at
        // most 0.2 s gives the range 0.5 to 0.7 checked below.
        spot.queue_delay_max = 0.2f;
        spot.Init(c.requested);
        EXPECT_EQ(spot.count, c.expected);
        for (int i = 0; i < spot.MaxCount(); ++i) {
            const Passenger& p = P(spot, i);
            EXPECT_EQ(bool(p.passanger), i < c.expected) << i;
            if (i >= c.expected) continue;
            EXPECT_EQ(FiguresUnder(p), 1);
            EXPECT_EQ(p.passanger->transform().localPosition(), Vector3::zero());
            EXPECT_EQ(p.start_position, p.transform().position());
            EXPECT_GE(p.queue_time, 0.5f);
            EXPECT_LE(p.queue_time, 0.7f);
            EXPECT_FALSE(p.Going() || p.Reached());
        }
    }
}

TEST(PassangerSpotQueue, PathRunsFromOutsideToInsideTheNearestDoorOnThePlatformSide) {
    struct Case {
        const char* what;
        Vector3 start, look;  // the train's placement
        Vector3 spot;
        bool platform_at_right;
        const char* door;
        Vector3 outside, inside;
    };
    // With the spot at z = 24, the door at z = 23.3333 is only 0.67 m away along the train. The
    // two path points lie 2 m apart straight across the doorway, x = 2.4 outside and 0.4 inside.
    // Heading +X turns the right side to -Z, so the same offsets appear in z there.
    const Case cases[] = {
        {"heading +Z, platform right",
         {0, 0, 40},
         {0, 0, 100},
         {4, 0, 24},
         true,
         "car0_R1",
         {2.4f, 0, 23.3333f},
         {0.4f, 0, 23.3333f}},
        {"heading +Z, platform left",
         {0, 0, 40},
         {0, 0, 100},
         {-4, 0, 24},
         false,
         "car0_L1",
         {-2.4f, 0, 23.3333f},
         {-0.4f, 0, 23.3333f}},
        {"heading +X, platform right",
         {40, 0, 0},
         {100, 0, 0},
         {24, 0, -4},
         true,
         "car0_R1",
         {23.3333f, 0, -2.4f},
         {23.3333f, 0, -0.4f}},
        // Halfway between two doors the first in the train's list wins.
        {"tie between two doors",
         {0, 0, 40},
         {0, 0, 100},
         {4, 0, 15},
         true,
         "car1_R0",
         {2.4f, 0, 16.6667f},
         {0.4f, 0, 16.6667f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Runtime runtime;
        TrainRig rig = PlaceTrain(c.start, c.look);
        PassangerSpot& spot = MakeSpot("spot", c.spot, 3, MakeFigureModel());
        spot.Init(3);
        const Door* door = spot.FindNearestDoorInTrain(*rig.head, c.platform_at_right);
        ASSERT_NE(door, nullptr);
        EXPECT_EQ(door->gameObject().name(), c.door);

        // The form without a delay starts the first passenger within the call, so Going can be
        // read without stepping a frame.
        spot.GoToTrain(*rig.head, c.platform_at_right);
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(P(spot, i).waypoints.size(), 2u);
            ExpectNear(P(spot, i).waypoints[0], c.outside);
            ExpectNear(P(spot, i).waypoints[1], c.inside);
        }
        EXPECT_TRUE(P(spot, 0).Going());
        EXPECT_FALSE(P(spot, 1).Going());
        EXPECT_EQ(spot.current_passanger_in_queue, 0);
    }
}

TEST(PassangerSpotQueue, StartsTheFirstWaitingPassengerAndStopsAtTheEndOfTheQueue) {
    Runtime runtime;
    TrainRig rig = PlaceTrain();
    PassangerSpot& spot = MakeSpot("spot", {4, 0, 24}, 4, MakeFigureModel());
    spot.Init(3);
    // Set by hand: slots already marked as reached must be passed over, which leaves index 2 as
    // the first to start.
    P(spot, 0).reached = true;
    P(spot, 1).reached = true;
    spot.GoToTrain(*rig.head, true);
    EXPECT_EQ(spot.current_passanger_in_queue, 2);
    EXPECT_TRUE(P(spot, 2).Going());

    // Past the last passenger of the queue nothing more starts (slot 3 is not in use).
    spot.StartNextPassangerInQueue(&P(spot, 2));
    spot.StartNextPassangerInQueue(&P(spot, 2));
    EXPECT_GE(spot.current_passanger_in_queue, spot.count);
    EXPECT_FALSE(P(spot, 3).Going());
}

TEST(PassangerSpotQueue, NoDoorOnThePlatformSideStartsNobody) {
    Runtime runtime;
    TrainRig rig = PlaceTrain();
    for (metro::Train* car : rig.cars) car->reward_doors.clear();
    PassangerSpot& spot = MakeSpot("spot", {-4, 0, 24}, 3, MakeFigureModel());
    spot.Init(3);
    EXPECT_EQ(spot.FindNearestDoorInTrain(*rig.head, false), nullptr);
    spot.GoToTrain(*rig.head, 0.5f, false);
    // Two seconds, well past the 0.5 s delay, so a start that was merely postponed would show.
    runtime.Steps(120);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(P(spot, i).Going());
        EXPECT_TRUE(P(spot, i).waypoints.empty());
    }
}

TEST(PassangerSpotQueue, EachFollowsWhenTheOneAheadHasWalkedItsQueueTime) {
    Runtime runtime;
    TrainRig rig = PlaceTrain();
    PassangerSpot& spot = MakeSpot("spot", {4, 0, 24}, 3, MakeFigureModel(), 1.0f);
    spot.queue_delay_max = 0.0f;  // queue time = the slot's delay, exactly 1 s
    spot.Init(3);
    runtime.Step();

    // The delayed start waits its own time on the game clock, and not while the ride is held.
    spot.GoToTrain(*rig.head, 0.5f, true);
    // 100 held frames are more than the 30 that 0.5 s takes, so a wait that ignored the time scale
    // would have run out.
    Time::SetTimeScale(0.0f);
    runtime.Steps(100);
    EXPECT_FALSE(P(spot, 0).Going());
    Time::SetTimeScale(1.0f);

    std::vector<int> started(3, -1);
    for (int f = 1; f <= 600; ++f) {
        runtime.Step();
        for (int i = 0; i < 3; ++i)
            if (started[i] < 0 && P(spot, i).Going()) started[i] = f;
    }
    ASSERT_GT(started[0], 0);
    // 0.5 s is frame 30 counted from the release; the tolerance of 1.5 frames accepts 29 to 31.
    EXPECT_NEAR(started[0] / 60.0, 0.5, 1.5 / 60.0);
    for (int i = 1; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_GT(started[i], 0);
        EXPECT_NEAR((started[i] - started[i - 1]) / 60.0, 1.0, 1.5 / 60.0);
    }
}

// A passenger starts the next one through its queue event, raised when its walking time reaches
// its queue time. If it arrives before that, the event is never raised and those behind it stay on
// the platform.
TEST(PassangerSpotQueue, ASlotDelayLongerThanTheWalkEndsTheQueueThere) {
    Runtime runtime;
    BoardingLog log;
    TrainRig rig = PlaceTrain();
    PassangerSpot& spot = MakeSpot("spot", {4, 0, 24}, 3, MakeFigureModel(), 0.5f);
    spot.passangers[1].delay = 30.0f;  // far longer than its 4 m walk
    spot.queue_delay_max = 0.0f;
    spot.Init(3);
    spot.GoToTrain(*rig.head, true);
    runtime.Steps(1200);
    EXPECT_EQ(log.boarded, (std::vector<Passenger*>{&P(spot, 0), &P(spot, 1)}));
    EXPECT_FALSE(P(spot, 1).queue_event_casted);
    EXPECT_FALSE(P(spot, 2).Going() || P(spot, 2).Reached());
}

TEST(PassangerSpotQueue, ClosingDoorsTurnsBackTheLateOnesAndStartsNobodyElse) {
    Runtime runtime;
    BoardingLog log;
    TrainRig rig = PlaceTrain();
    // 5.7 m from the platform edge point: the walk to the car is 7.7 m.
    PassangerSpot& spot = MakeSpot("spot", {8, 0, 24}, 3, MakeFigureModel(), 3.0f);
    // The second sets off after 4 s, so it has walked for 2.5 s at the 6.5 s mark. Its own queue
    // time of 3 s then runs out on the way back, which gives the signal that must not start the
    // third.
    spot.passangers[0].delay = 4.0f;
    spot.queue_delay_max = 0.0f;
    spot.Init(3);
    Passenger& first = P(spot, 0);
    Passenger& second = P(spot, 1);
    Passenger& third = P(spot, 2);
    const Vector3 third_at = third.passanger->transform().position();

    spot.GoToTrain(*rig.head, true);
    runtime.Steps(int(6.5 * 60));  // first: on its last leg; second: 2.5 m into its first
    ASSERT_TRUE(first.Going());
    ASSERT_TRUE(second.Going());
    EXPECT_TRUE(first.HaveTimeToEnter());
    EXPECT_FALSE(second.HaveTimeToEnter());
    EXPECT_FALSE(third.HaveTimeToEnter());

    // The first is left to finish its last leg. The third is marked as returning although it
    // stands still, so that flag alone does not mean someone is walking.
    spot.OnDoorsClosed();
    EXPECT_TRUE(second.returning);
    EXPECT_TRUE(third.returning);
    EXPECT_FALSE(third.Going());
    RunUntilStill(runtime, {&spot});

    EXPECT_EQ(log.boarded, std::vector<Passenger*>{&first});
    EXPECT_FALSE(second.Reached() || second.Going() || second.returning);
    EXPECT_LE(Vector3::Distance(second.passanger->transform().position(), second.start_position),
              second.change_wp_dist);
    // It signalled on its walk back, but nobody sets off toward closed doors.
    EXPECT_TRUE(second.queue_event_casted);
    EXPECT_FALSE(third.Going() || third.Reached());
    ASSERT_TRUE(third.passanger);
    EXPECT_EQ(third.passanger->transform().position(), third_at);
}

TEST(PassangerSpotQueue, ClosingDoorsBeforeTheDelayedStartKeepsEveryoneOnThePlatform) {
    Runtime runtime;
    TrainRig rig = PlaceTrain();
    PassangerSpot& spot = MakeSpot("spot", {4, 0, 24}, 2, MakeFigureModel());
    spot.Init(2);
    // 0.6 s is 36 frames. The doors close after 10, while the start is still pending, and the 120
    // frames that follow run past the moment it was due.
    spot.GoToTrain(*rig.head, 0.6f, true);
    runtime.Steps(10);
    spot.OnDoorsClosed();
    runtime.Steps(120);
    EXPECT_FALSE(P(spot, 0).Going());
    EXPECT_FALSE(P(spot, 1).Going());
}

// Preparing a slot again must not add a second listener to its events, or one arrival would be
// reported twice. One plan prepares twice before anyone has walked, the other after a visit in
// which everyone boarded and lost their figure.
TEST(PassangerSpotQueue, EveryBoardingIsReportedOnceAlsoWhenThePlatformIsPreparedAgain) {
    enum class Plan { PreparedTwiceBeforeTheStop, SecondVisitAfterAFullStop };
    for (Plan plan : {Plan::PreparedTwiceBeforeTheStop, Plan::SecondVisitAfterAFullStop}) {
        SCOPED_TRACE(int(plan));
        Runtime runtime;
        BoardingLog log;
        TrainRig rig = PlaceTrain();
        GameObject& model = MakeFigureModel();
        GameObject& root = GameObject::Create("station");
        Station& station = root.AddComponent<Station>();
        station.platform_at_right = true;
        PassangerSpot& a = MakeSpot("a", {4, 0, 26}, 3, model, 0.5f, &root.transform());
        PassangerSpot& b = MakeSpot("b", {4, 0, 14}, 3, model, 0.5f, &root.transform());
        station.direct_spots = {&a, &b};
        const std::vector<Passenger*> all = {&P(a, 0), &P(a, 1), &P(a, 2),
                                             &P(b, 0), &P(b, 1), &P(b, 2)};

        int visits = 1;
        station.InitSpots(true, 6);
        if (plan == Plan::SecondVisitAfterAFullStop) {
            station.GoToTrain(true, *rig.head);
            // Station starts are delayed by up to 0.8 s, about 48 frames. RunUntilStill does not
            // return within its first 60 frames, so the wait before the first start is not taken
            // for the end.
            RunUntilStill(runtime, {&a, &b});
            ASSERT_EQ(log.boarded.size(), 6u);
            visits = 2;
        }
        station.InitSpots(true, 6);
        runtime.Step();
        for (Passenger* p : all) EXPECT_EQ(FiguresUnder(*p), 1) << p->gameObject().name();

        station.GoToTrain(true, *rig.head);
        RunUntilStill(runtime, {&a, &b});
        EXPECT_EQ(log.boarded.size(), all.size() * std::size_t(visits));
        for (Passenger* p : all) {
            // Counted per passenger, since a correct total could hide one reported twice and
            // another missed.
            EXPECT_EQ(log.CountOf(p), visits) << p->gameObject().name();
            EXPECT_TRUE(p->Reached());
            EXPECT_EQ(p->QueueEvent.subscriberCount(), 1u);
            EXPECT_EQ(p->OnFinished.subscriberCount(), 1u);
        }
    }
}
