#pragma once
// A small train made in code for the consist, door and platform tests: a head and cars
// whose origin is their front coupling, `backward` `length` metres behind it, the look
// point on the origin, and doors on both sides.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "train/Door.h"
#include "train/MainTrain.h"
#include "train/Train.h"

namespace metro::test {

inline void ExpectNear(eng::Vector3 a, eng::Vector3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// A scene object standing at a world position.
inline eng::Transform& Marker(const char* name, eng::Vector3 at) {
    eng::Transform& t = eng::GameObject::Create(name).transform();
    t.SetPosition(at);
    return t;
}

// Stands a train's head at `start` facing `look`, its cars straight behind it.
inline void PlaceHead(MainTrain& head, eng::Vector3 start, eng::Vector3 look) {
    head.Init(Marker("start", start), Marker("look", look));
}

struct TrainRig {
    MainTrain* head = nullptr;
    std::vector<Train*> cars;  // behind the head, first car first
};

inline Door& MakeDoor(eng::Transform& car, const std::string& name, eng::Vector3 at) {
    eng::GameObject& go = eng::GameObject::Create(name, &car);
    go.transform().SetLocalPosition(at);
    eng::Transform& l = eng::GameObject::Create("left", &go.transform()).transform();
    eng::Transform& r = eng::GameObject::Create("right", &go.transform()).transform();
    return go.AddComponent<Door>([&](Door& d) {
        d.left = &l;
        d.right = &r;
    });
}

template <class T>
T& MakeCar(const std::string& name, float length, int doors_per_side) {
    eng::GameObject& go = eng::GameObject::Create(name);
    T& car = go.AddComponent<T>();
    eng::Transform& back = eng::GameObject::Create("backward", &go.transform()).transform();
    back.SetLocalPosition({0, 0, -length});
    car.backward = &back;
    car.look_transform = &go.transform();
    for (int k = 0; k < doors_per_side; ++k) {
        const float z = -length * float(k + 1) / float(doors_per_side + 1);
        car.direct_doors.push_back(
            &MakeDoor(go.transform(), name + "_R" + std::to_string(k), {1.4f, 0, z}));
        car.reward_doors.push_back(
            &MakeDoor(go.transform(), name + "_L" + std::to_string(k), {-1.4f, 0, z}));
    }
    return car;
}

inline TrainRig MakeTrain(int cars, float length = 10.0f, int doors_per_side = 2,
                          int head_doors_per_side = 0) {
    TrainRig rig;
    rig.head = &MakeCar<MainTrain>("head", length, head_doors_per_side);
    Train* front = rig.head;
    for (int i = 0; i < cars; ++i) {
        Train& car = MakeCar<Train>("car" + std::to_string(i), length, doors_per_side);
        car.next = front;
        front->prev = &car;
        rig.cars.push_back(&car);
        front = &car;
    }
    return rig;
}

// Three 10 m cars behind the head, two doors a side each (1.4 m off the axis, 3.33 m and
// 6.67 m behind each car's front), the head's front at `start` facing `look`. Heading +Z
// from (0,0,40), the right doors stand at x = 1.4 and z = 26.67, 23.33, 16.67, 13.33, ...
inline TrainRig PlaceTrain(eng::Vector3 start = {0, 0, 40}, eng::Vector3 look = {0, 0, 100}) {
    TrainRig rig = MakeTrain(3);
    PlaceHead(*rig.head, start, look);
    return rig;
}

}  // namespace metro::test
