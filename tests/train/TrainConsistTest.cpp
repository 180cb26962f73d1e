#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "tests/train/TrainFixture.h"
#include "train/MainTrain.h"

using namespace eng;
using metro::Door;
using metro::MainTrain;
using metro::Train;
using metro::test::ExpectNear;
using metro::test::MakeTrain;
using metro::test::Marker;
using metro::test::TrainRig;

namespace {

// Each car sits on the coupling point of the car in front.
void ExpectCoupled(const TrainRig& rig) {
    const Train* front = rig.head;
    for (const Train* car : rig.cars) {
        SCOPED_TRACE(car->gameObject().name());
        ExpectNear(car->transform().position(), front->backward->position());
        front = car;
    }
}

// Every car has the head's heading: the train stands in one straight line.
void ExpectInLine(const TrainRig& rig, float tol = 1e-3f) {
    for (const Train* car : rig.cars) {
        SCOPED_TRACE(car->gameObject().name());
        ExpectNear(car->transform().forward(), rig.head->transform().forward(), tol);
    }
}

// Stands the train at `from` facing a target marker at `to`, and returns the marker.
Transform& StartRun(const TrainRig& rig, Vector3 from, Vector3 to) {
    Transform& target = Marker("target", to);
    rig.head->Init(Marker("start", from), target);
    return target;
}

}  // namespace

TEST(TrainConsist, InitStandsTheWholeTrainStraightBehindTheHead) {
    Runtime runtime;
    TrainRig rig = MakeTrain(3, 12.0f);
    Transform& start = Marker("start", {5, 1, 3});
    Transform& next = Marker("next", {15, 1, 13});
    // Cars start anywhere: Init alone decides where they stand.
    rig.cars[1]->transform().SetPosition({-50, 7, 2});
    rig.cars[1]->transform().SetEulerAngles({30, 80, 10});

    rig.head->Init(start, next);

    EXPECT_EQ(rig.head->transform().position(), start.position());
    const Vector3 heading = Vector3(1, 0, 1).normalized();
    ExpectNear(rig.head->transform().forward(), heading);
    for (std::size_t i = 0; i < rig.cars.size(); ++i) {
        SCOPED_TRACE(i);
        const Transform& car = rig.cars[i]->transform();
        EXPECT_LT(Quaternion::Angle(car.rotation(), rig.head->transform().rotation()), 0.01f);
        ExpectNear(car.position(), start.position() - heading * (12.0f * float(i + 1)));
    }
    ExpectCoupled(rig);
    ExpectInLine(rig);
}

TEST(TrainConsist, HeadAdvancesBySpeedAndStopsExactlyOnTheTarget) {
    struct Case {
        float speed;
        Vector3 expected;
    };
    const Case cases[] = {{3.0f, {0, 0, 3}}, {10.0f, {0, 0, 10}}, {25.0f, {0, 0, 10}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        Runtime runtime;
        TrainRig rig = MakeTrain(2);
        Transform& target = StartRun(rig, {0, 0, 0}, {0, 0, 10});
        rig.head->Move(c.speed, &target);
        EXPECT_EQ(rig.head->transform().position(), c.expected);
        ExpectNear(rig.head->transform().forward(), Vector3::forward());
        ExpectCoupled(rig);
        ExpectInLine(rig);  // a straight run keeps the train straight
    }
}

TEST(TrainConsist, MoveThroughACurveBendsTheChainAlongTheTrack) {
    Runtime runtime;
    const float length = 10.0f, radius = 40.0f, straight = 200.0f;
    const int cars = 4;
    TrainRig rig = MakeTrain(cars, length);
    // From the origin along +Z, a quarter circle of radius 40 turning right onto +X (centre
    // (40, 0, 0)), then a long straight at z = 40. The cars stand on the straight before it.
    const Vector3 centre{radius, 0, 0};
    std::vector<Vector3> way;
    for (int deg = 0; deg <= 90; deg += 3) {
        const float a = float(deg) * Mathf::Deg2Rad;
        way.push_back({radius - radius * std::cos(a), 0, radius * std::sin(a)});
    }
    for (int m = 5; m <= int(straight); m += 5) way.push_back({radius + float(m), 0, radius});
    auto off_track = [&](Vector3 p) {
        if (p.z < 0) return std::fabs(p.x);
        if (p.x > radius) return std::fabs(p.z - radius);
        return std::fabs(Vector3::Distance(p, centre) - radius);
    };

    // Every car, the head too, lies along the way the head has come, both its couplings on
    // it: in the curve they stay on the circle (the way is the polyline of 3° steps, a few
    // millimetres inside it). A car aimed at the next waypoint would stand its rear out on
    // the tangent, L²/2R = 1.25 m outside; one trailing like a trailer runs L²/2R inside the
    // car in front, the last car metres off; the rigid train of before, 24 m.
    const float off_tracking = 0.02f;
    std::vector<float> worst(cars, 0.0f);
    float smallest_bend = 180.0f;  // between neighbouring cars, head deep in the curve
    int bends_seen = 0;

    Transform& start = Marker("start", way[0]);
    Transform& target = Marker("target", way[1]);
    rig.head->Init(start, Marker("ahead", {0, 0, 10}));  // on the straight before the curve
    std::size_t aim = 1;
    int frames = 0;
    while (aim < way.size() && frames < 10000) {
        rig.head->Move(0.4f, &target);
        ++frames;
        ExpectCoupled(rig);
        for (int k = 0; k < cars; ++k)
            worst[k] = std::max(worst[k], off_track(rig.cars[k]->backward->position()));
        if (aim == 25) {  // head between 72° and 75°: the train fills the curve
            const Train* front = rig.head;
            for (const Train* car : rig.cars) {
                const float bend =
                    Quaternion::Angle(car->transform().rotation(), front->transform().rotation());
                smallest_bend = std::min(smallest_bend, bend);
                ++bends_seen;
                // No kink: a car turns by about L/R from the car in front, the first car
                // 2·L/R from the head, which is tangent at its front, not at its rear.
                EXPECT_LT(bend, 2.5f * length / radius * Mathf::Rad2Deg);
                front = car;
            }
        }
        if (rig.head->transform().position() == target.position() && ++aim < way.size())
            target.SetPosition(way[aim]);
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_EQ(aim, way.size());
    // In the curve neighbouring cars face differently: the chain bends (L/R ≈ 14° a car).
    EXPECT_GT(bends_seen, 0);
    EXPECT_GT(smallest_bend, 5.0f);
    for (int k = 0; k < cars; ++k) {
        SCOPED_TRACE(k);
        EXPECT_LT(worst[k], off_tracking);
    }
    // Out of the curve on the straight: the whole train lines up again along +X at z = 40.
    ExpectNear(rig.head->transform().forward(), Vector3::right());
    ExpectInLine(rig);
    const Transform& last = rig.cars.back()->transform();
    ExpectNear(last.position(), {radius + straight - length * cars, 0, radius});
}

TEST(TrainConsist, ACarPushedOffTheWayIsLaidBackOnItByTheNextMove) {
    struct Case {
        const char* what;
        float step;  // how far the head moves
    };
    const Case cases[] = {{"head does not move", 0.0f}, {"head moves on", 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Runtime runtime;
        TrainRig rig = MakeTrain(2);
        Transform& target = StartRun(rig, {0, 0, 0}, {30, 0, 30});
        // Turned 40° off and moved away: a car's pose is the way's, not what it had.
        Transform& car = rig.cars[0]->transform();
        car.SetEulerAngles({0, 85, 0});
        car.SetPosition({7, 3, -2});
        rig.head->Move(c.step, &target);
        ExpectCoupled(rig);
        ExpectInLine(rig);  // the way behind is the straight line the train stood on
        ExpectNear(
            rig.cars[1]->backward->position(),
            rig.head->transform().position() - rig.head->transform().forward() * (10.0f * 3));
    }
}

TEST(TrainConsist, CarWithoutItsOwnRearCouplingFacesTheFrontCarsLookPoint) {
    Runtime runtime;
    TrainRig rig = MakeTrain(1);
    Transform& target = StartRun(rig, {0, 0, 0}, {0, 0, 30});
    Train& car = *rig.cars[0];
    car.backward = nullptr;
    car.transform().SetEulerAngles({0, 60, 0});
    rig.head->Move(1.0f, &target);
    ExpectCoupled(rig);
    ExpectNear(car.transform().forward(), Vector3::forward());
}

TEST(TrainConsist, AChainMovedFromACarStandsEachCarOnTheCouplingInFront) {
    Runtime runtime;
    TrainRig rig = MakeTrain(2);
    StartRun(rig, {0, 0, 0}, {0, 0, 30});
    // The head turned and moved by hand: the cars follow the head's coupling and look point.
    rig.head->transform().SetPosition({3, 0, 1});
    rig.head->transform().SetEulerAngles({0, 90, 0});
    rig.cars[0]->Move(0.0f, nullptr);
    ExpectCoupled(rig);
    ExpectNear(
        rig.cars[0]->transform().forward(),
        (rig.head->look_transform->position() - rig.head->backward->position()).normalized());
}

TEST(TrainConsist, WholeTrainDoorOperationsActOnTheCarsBehindTheHead) {
    Runtime runtime;
    TrainRig rig = MakeTrain(3, 10.0f, 2, /*head_doors_per_side=*/1);
    runtime.Step();  // doors start closed
    auto moving = [](const std::vector<Ref<Door>>& doors) {
        int n = 0;
        for (const Ref<Door>& d : doors) n += d->Animating();
        return n;
    };

    rig.head->OpenDoors(true);
    for (Train* car : rig.cars) {
        EXPECT_EQ(moving(car->direct_doors), 2);
        EXPECT_EQ(moving(car->reward_doors), 0);
    }
    EXPECT_EQ(moving(rig.head->direct_doors) + moving(rig.head->reward_doors), 0);
    runtime.Steps(200);

    rig.head->CloseDoors();
    for (Train* car : rig.cars) EXPECT_EQ(moving(car->direct_doors) + moving(car->reward_doors), 4);
    EXPECT_EQ(moving(rig.head->direct_doors) + moving(rig.head->reward_doors), 0);
    runtime.Steps(200);

    // The test aid and the per-side close on the head reach only the head's own doors.
    rig.head->DoorsTestClose();
    EXPECT_EQ(moving(rig.head->direct_doors) + moving(rig.head->reward_doors), 2);
    for (Train* car : rig.cars) EXPECT_EQ(moving(car->direct_doors) + moving(car->reward_doors), 0);
    runtime.Steps(200);

    rig.head->DoorsTestOpen();
    for (Train* car : rig.cars) EXPECT_EQ(moving(car->direct_doors) + moving(car->reward_doors), 4);
    EXPECT_EQ(moving(rig.head->direct_doors) + moving(rig.head->reward_doors), 0);
}

TEST(TrainConsist, GetAllDoorsListsOneSideInChainOrder) {
    Runtime runtime;
    TrainRig rig = MakeTrain(3, 10.0f, 2, /*head_doors_per_side=*/1);
    const std::vector<Ref<Door>> left = rig.head->GetAllDoors(false);
    std::vector<Ref<Door>> expected;
    for (Train* car : rig.cars)
        expected.insert(expected.end(), car->reward_doors.begin(), car->reward_doors.end());
    ASSERT_EQ(left.size(), 6u);
    EXPECT_EQ(left, expected);
    EXPECT_EQ(left.front()->gameObject().name(), "car0_L0");

    TrainRig bare = MakeTrain(2, 10.0f, 0);
    EXPECT_TRUE(bare.head->GetAllDoors(true).empty());
}

TEST(TrainConsist, DoorsIsAnimatingReadsOnlyTheFirstCarsFirstDoors) {
    struct Case {
        const char* what;
        bool slow_first_right;  // else another door is the slow one
        bool expected_after_others_stop;
    };
    const Case cases[] = {{"first right door still moving", true, true},
                          {"only a later door still moving", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Runtime runtime;
        TrainRig rig = MakeTrain(3);
        runtime.Step();
        Door& slow =
            c.slow_first_right ? *rig.cars[0]->direct_doors[0] : *rig.cars[1]->direct_doors[1];
        slow.speed = 0.1f;
        EXPECT_FALSE(rig.head->DoorsIsAnimating());
        rig.head->OpenDoors(true);
        EXPECT_TRUE(rig.head->DoorsIsAnimating());
        runtime.Steps(150);  // every door at 0.5 per second has finished
        EXPECT_FALSE(rig.cars[0]->direct_doors[1]->Animating());
        EXPECT_TRUE(slow.Animating());
        EXPECT_EQ(rig.head->DoorsIsAnimating(), c.expected_after_others_stop);
    }
}
