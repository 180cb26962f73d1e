#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "tests/train/TrainFixture.h"
#include "train/Door.h"

using namespace eng;
using metro::Door;

namespace {

struct DoorRig {
    Door* door;
    Transform* left;
    Transform* right;
};

DoorRig MakeDoorRig() {
    Transform& car = GameObject::Create("car").transform();
    car.SetEulerAngles({0, 90, 0});  // the leaves move in their parent's frame wherever it is
    Door& d = metro::test::MakeDoor(car, "door", {1.4f, 0.5f, -3});
    return {&d, d.left.get(), d.right.get()};
}

// Frames until the movement ends, counting the frame that puts the leaves on target.
int FramesUntilStill(Runtime& runtime, const Door& door, int limit = 10000) {
    int frames = 0;
    while (door.Animating() && frames < limit) {
        runtime.Step();
        ++frames;
    }
    return frames;
}

}  // namespace

TEST(TrainDoors, OpeningWithDefaultLeavesTakesTheLeftPathOverSpeedInWholeFrames) {
    for (double step : {1.0 / 60.0, 1.0 / 30.0, 1.0 / 50.0, 0.1}) {
        SCOPED_TRACE(step);
        Runtime runtime;
        runtime.SetStep(step);
        DoorRig rig = MakeDoorRig();
        runtime.Step();  // Start: both leaves closed
        EXPECT_EQ(rig.left->localPosition(), Vector3::zero());
        EXPECT_EQ(rig.right->localPosition(), Vector3::zero());

        // ceil(0.854 / (0.5 × frame time)): the first step runs in the frame of the call.
        const int expected = int(std::ceil(std::sqrt(0.8 * 0.8 + 0.3 * 0.3) / (0.5 * step)));
        rig.door->Open();
        EXPECT_TRUE(rig.door->Animating());
        EXPECT_EQ(FramesUntilStill(runtime, *rig.door), expected);
        EXPECT_EQ(rig.left->localPosition(), Vector3(0.8f, 0, -0.3f));
        EXPECT_EQ(rig.right->localPosition(), Vector3(-0.8f, 0, -0.3f));
    }
    // At 60 frames per second that is 103 frames, about 1.7 seconds.
    EXPECT_EQ(int(std::ceil(std::sqrt(0.73) / (0.5 / 60.0))), 103);
}

TEST(TrainDoors, LeavesMoveAtSpeedAndTheMovementLastsTheCountedWay) {
    Runtime runtime;
    DoorRig rig = MakeDoorRig();
    runtime.Step();
    rig.door->Open();
    runtime.Steps(9);  // ten steps of 0.5/60 each
    EXPECT_NEAR(rig.left->localPosition().magnitude(), 10 * 0.5f / 60.0f, 1e-5f);
    EXPECT_NEAR(rig.right->localPosition().magnitude(), 10 * 0.5f / 60.0f, 1e-5f);

    // Closing from partway still lasts the full time, and a held ride (time scale 0) stops
    // the leaves and the counted way alike.
    rig.door->Close();
    runtime.Steps(1);  // the opening and the closing both move the leaves this frame
    Time::SetTimeScale(0.0f);
    const Vector3 held = rig.left->localPosition();
    runtime.Steps(30);
    EXPECT_EQ(rig.left->localPosition(), held);
    EXPECT_TRUE(rig.door->Animating());
    Time::SetTimeScale(1.0f);
    // The opening finishes first and clears the flag; the closing keeps moving.
    const int rest = FramesUntilStill(runtime, *rig.door);
    EXPECT_EQ(rest, 103 - 10);
    runtime.Steps(10);
    EXPECT_EQ(rig.left->localPosition(), Vector3::zero());
    EXPECT_EQ(rig.right->localPosition(), Vector3::zero());
}

TEST(TrainDoors, ClosingAClosedDoorRunsTheFullMovementAndStaysClosed) {
    Runtime runtime;
    DoorRig rig = MakeDoorRig();
    runtime.Step();
    rig.door->Close();
    int frames = 0;
    while (rig.door->Animating() && frames < 1000) {
        EXPECT_EQ(rig.left->localPosition(), Vector3::zero());
        runtime.Step();
        ++frames;
    }
    EXPECT_EQ(frames, 103);
    EXPECT_EQ(rig.left->localPosition(), Vector3::zero());
    EXPECT_EQ(rig.right->localPosition(), Vector3::zero());
}

TEST(TrainDoors, DoorWithoutALeftPathJumpsOpenAtOnce) {
    Runtime runtime;
    DoorRig rig = MakeDoorRig();
    rig.door->left_door_open_position = Vector3::zero();  // same as closed
    rig.door->right_door_open_position = {-0.5f, 0, 0};
    runtime.Step();
    rig.door->Open();
    EXPECT_FALSE(rig.door->Animating());
    EXPECT_EQ(rig.left->localPosition(), Vector3::zero());
    EXPECT_EQ(rig.right->localPosition(), Vector3(-0.5f, 0, 0));
    runtime.Steps(3);
    EXPECT_FALSE(rig.door->Animating());
}
