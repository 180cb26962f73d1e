// The head lays its cars with the flat transform calls where they stand under a holder at
// the scene's root. Every pose must be the very bits the general transform calls give: the
// cars' poses reach the ride's events (doors, passengers), which must never change.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/FloatBits.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "tests/train/TrainFixture.h"
#include "train/MainTrain.h"
#include "train/RailTrail.h"

using namespace eng;
using metro::MainTrain;
using metro::RailTrail;
using metro::Train;
using metro::test::MakeTrain;
using metro::test::Marker;
using metro::test::TrainRig;

namespace {

// The train laid through the general transform calls alone: the head moved toward the
// target and every car stood on the way the head has come.
struct GeneralLaying {
    RailTrail trail;
    Vector3 aim{};
    bool aiming = false;

    void Move(MainTrain& head, float speed, Transform& target) {
        Transform& h = head.transform();
        const Vector3 to = target.position();
        if (!aiming || to != aim) {
            trail.Push(h.position());
            aim = to;
            aiming = true;
        }
        h.SetPosition(Vector3::MoveTowards(h.position(), to, speed));
        h.LookAt(target);
        Follow(head);
    }

    void Follow(MainTrain& head) {
        std::size_t cursor = 0;
        Train* front = &head;
        for (Train* car = &head; car; front = car, car = car->prev.get()) {
            Transform& self = car->transform();
            if (car != &head)
                if (Transform* hitch = front->backward.get()) self.SetPosition(hitch->position());
            Transform* rear = car->backward.get();
            const Vector3 at = self.position();
            const float length = Vector3::Distance(at, rear->position());
            if (length <= 1e-4f) continue;
            const Vector3 back = trail.PointBehind(at, length, cursor, -self.forward());
            const Vector3 along = at - back;
            if (along.sqrMagnitude() > 1e-8f)
                self.SetRotation(Quaternion::LookRotation(along.normalized()));
        }
    }
};

bool Same(Vector3 a, Vector3 b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}
bool Same(Quaternion a, Quaternion b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

std::string Show(Vector3 v) {
    auto f = [](float x) { return (std::signbit(x) ? "-" : "") + std::to_string(std::fabs(x)); };
    return "(" + f(v.x) + ", " + f(v.y) + ", " + f(v.z) + ")";
}

// Every pose of both trains, car by car: local and world values, the rear coupling and a door.
void ExpectSamePoses(const TrainRig& flat, const TrainRig& general) {
    std::vector<const Train*> a{flat.head}, b{general.head};
    a.insert(a.end(), flat.cars.begin(), flat.cars.end());
    b.insert(b.end(), general.cars.begin(), general.cars.end());
    for (std::size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE("car " + std::to_string(i));
        const Transform& x = a[i]->transform();
        const Transform& y = b[i]->transform();
        EXPECT_TRUE(Same(x.localPosition(), y.localPosition()))
            << Show(x.localPosition()) << " against " << Show(y.localPosition());
        EXPECT_TRUE(Same(x.localRotation(), y.localRotation()));
        EXPECT_TRUE(Same(x.position(), y.position()))
            << Show(x.position()) << " against " << Show(y.position());
        EXPECT_TRUE(Same(x.rotation(), y.rotation()));
        EXPECT_TRUE(Same(a[i]->backward->position(), b[i]->backward->position()));
        if (!a[i]->direct_doors.empty()) {
            EXPECT_TRUE(Same(a[i]->direct_doors.front()->transform().position(),
                             b[i]->direct_doors.front()->transform().position()));
        }
    }
}

struct Holder {
    const char* what;
    bool exists;
    Vector3 position;
    Quaternion rotation;
    bool nested = false;  // the holder under another object: the general calls throughout
};

TrainRig TrainUnder(const Holder& h) {
    TrainRig rig = MakeTrain(4, 20.0f, 1, 1);
    if (!h.exists) return rig;
    Transform& holder = GameObject::Create("holder").transform();
    holder.SetLocalPosition(h.position);
    holder.SetLocalRotation(h.rotation);
    if (h.nested) holder.SetParent(&GameObject::Create("above").transform(), false);
    rig.head->transform().SetParent(&holder, false);
    for (Train* car : rig.cars) car->transform().SetParent(&holder, false);
    return rig;
}

TEST(TrainLaying, TheFlatPosesAreTheGeneralOnesToTheBit) {
    const float nz = -0.0f;
    // The way behind the start runs straight along the Z axis at x = -0, then bends; ahead
    // it runs on straight, then curves to the right while it climbs.
    std::vector<Vector3> behind;
    for (int i = 1; i <= 8; ++i) behind.push_back({nz, 0, -12.5f * float(i)});
    for (int i = 1; i <= 12; ++i) {
        const float a = 0.08f * float(i);
        behind.push_back({-60.0f * (1 - std::cos(a)), -0.4f * float(i), -100 - 60 * std::sin(a)});
    }
    std::vector<Vector3> ahead;
    for (int i = 1; i <= 4; ++i) ahead.push_back({nz, 0, 15.0f * float(i)});
    for (int i = 1; i <= 40; ++i) {
        const float a = 0.05f * float(i);
        ahead.push_back({120 * (1 - std::cos(a)), 0.35f * float(i), 60 + 120 * std::sin(a)});
    }

    const Holder holders[] = {
        {"the cars at the scene's root", false, {}, {}},
        {"a holder at the origin", true, {0, 0, 0}, Quaternion::identity()},
        {"a holder turned and moved", true, {40, -3, 5}, Quaternion::Euler(0, 25, 0)},
        {"a holder under another object", true, {1, 0, 1}, Quaternion::identity(), true},
    };
    for (const Holder& h : holders) {
        SCOPED_TRACE(h.what);
        Runtime runtime;
        TrainRig flat = TrainUnder(h);
        TrainRig general = TrainUnder(h);
        Transform& start = Marker("start", {nz, 0, nz});
        Transform& look = Marker("look", {nz, 0, 10});
        flat.head->Init(start, look);
        flat.head->LayWayBehind(behind);
        GeneralLaying laying;
        general.head->Init(start, look);
        for (auto p = behind.rbegin(); p != behind.rend(); ++p) laying.trail.Push(*p);
        laying.Follow(*general.head);
        ExpectSamePoses(flat, general);

        Transform& target = Marker("target", ahead.front());
        std::size_t next = 0;
        for (int frame = 0; frame < 900 && next < ahead.size(); ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            flat.head->Move(0.6f, &target);
            laying.Move(*general.head, 0.6f, target);
            ExpectSamePoses(flat, general);
            if (HasFailure()) return;
            if (Vector3::Distance(flat.head->transform().position(), target.position()) < 0.5f &&
                ++next < ahead.size())
                target.SetPosition(ahead[next]);
        }
        EXPECT_EQ(next, ahead.size()) << "the run ended before the head reached the last point";
        EXPECT_GT(flat.cars.back()->transform().position().y, 2.0f) << "the train climbed";
    }
}

}  // namespace
