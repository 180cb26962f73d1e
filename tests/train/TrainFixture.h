#pragma once
// A small train made in code for the consist, door and platform tests: a head and cars
// whose origin is their front coupling, `backward` `length` metres behind it, the look
// point on the origin, and doors on both sides.
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "train/Door.h"
#include "train/MainTrain.h"
#include "train/Train.h"

namespace metro::test {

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

}  // namespace metro::test
