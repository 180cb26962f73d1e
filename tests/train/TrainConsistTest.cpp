#include <gtest/gtest.h>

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

// Each car sits on the coupling point of the car in front and faces its look point.
void ExpectCoupled(const TrainRig& rig) {
    const Train* front = rig.head;
    for (const Train* car : rig.cars) {
        SCOPED_TRACE(car->gameObject().name());
        ExpectNear(car->transform().position(), front->backward->position());
        const Vector3 to_look =
            (front->look_transform->position() - car->transform().position()).normalized();
        ExpectNear(car->transform().forward(), to_look);
        front = car;
    }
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
        Transform& start = Marker("start", {0, 0, 0});
        Transform& target = Marker("target", {0, 0, 10});
        rig.head->Init(start, target);
        rig.head->Move(c.speed, &target);
        EXPECT_EQ(rig.head->transform().position(), c.expected);
        ExpectNear(rig.head->transform().forward(), Vector3::forward());
        ExpectCoupled(rig);
    }
}

TEST(TrainConsist, MoveThroughACurveKeepsEveryCarCoupledToTheOneInFront) {
    Runtime runtime;
    const float length = 10.0f;
    TrainRig rig = MakeTrain(4, length);
    // A quarter circle of radius 40 turning right from +Z to +X, then 60 m of straight.
    std::vector<Vector3> way;
    for (int deg = 0; deg <= 90; deg += 3) {
        const float a = float(deg) * Mathf::Deg2Rad;
        way.push_back({40.0f - 40.0f * std::cos(a), 0, 40.0f * std::sin(a)});
    }
    for (int m = 5; m <= 60; m += 5) way.push_back({40.0f + float(m), 0, 40.0f});

    Transform& start = Marker("start", way[0]);
    Transform& target = Marker("target", way[1]);
    rig.head->Init(start, target);
    std::size_t aim = 1;
    int frames = 0;
    while (aim < way.size() && frames < 10000) {
        // A car's pose comes from the car in front alone, never from where it stood.
        for (Train* car : rig.cars) {
            car->transform().SetPosition({float(frames % 7), 3.0f, -9.0f});
            car->transform().SetEulerAngles({0, float(frames * 37 % 360), 20});
        }
        rig.head->Move(0.4f, &target);
        ++frames;
        ExpectCoupled(rig);
        if (rig.head->transform().position() == target.position() && ++aim < way.size())
            target.SetPosition(way[aim]);
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_EQ(aim, way.size());
    // Out of the curve on the straight: the whole train runs along +X at z = 40.
    ExpectNear(rig.head->transform().forward(), Vector3::right());
    const Transform& last = rig.cars.back()->transform();
    ExpectNear(last.forward(), Vector3::right());
    ExpectNear(last.position(), {100.0f - length * 4, 0, 40.0f});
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
