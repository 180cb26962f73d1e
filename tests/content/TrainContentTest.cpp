/*
 * Checks the built player's train and oncoming train as scene objects: how cars are linked, where
 * doors and meshes end up, which layers and materials they carry, and how doors, passengers and
 * parking behave. Each test creates its Runtime before building anything, and the player's cars
 * are reached by following prev from the head. Tests of position put the head's nose at z = 100 on
 * a straight track, so expected coordinates are 100 less some coupling pitches. Tests of motion
 * step the runtime and then read the result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/train/OncomingTrain.h"
#include "content/train/PlayerTrain.h"
#include "content/train/TrainGeometry.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/MeshFilter.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "stations/PassangerSpot.h"
#include "tests/stations/PlatformFixture.h"
#include "tests/train/TrainFixture.h"
#include "train/Door.h"
#include "train/MainTrain.h"
#include "train/Train.h"

using namespace eng;
using metro::Door;
using metro::MainTrain;
using metro::Train;
using G = metro::content::TrainGeometry;

namespace {

// Follows prev from the head toward the rear, nearest car first; the head itself is not in the
// list. The cap of 100 ends the walk if the links ever form a ring, so a wrong coupling shows up
// as a wrong count instead of a hang.
std::vector<Train*> CarsBehind(const MainTrain& head) {
    std::vector<Train*> cars;
    for (Train* c = head.prev.get(); c && cars.size() < 100; c = c->prev.get()) cars.push_back(c);
    return cars;
}

// Looks only at the first MeshFilter found in the object's hierarchy; a missing filter, a missing
// mesh and a mesh without triangles all count as no mesh.
bool HasMesh(const GameObject& go) {
    const MeshFilter* f = go.GetComponentInChildren<MeshFilter>(true);
    return f && f->sharedMesh() && f->sharedMesh()->triangleCount() > 0;
}

// The train standing on a straight track along +Z, its nose at z = 100.
MainTrain& PlacedTrain() {
    // Needs a live Runtime in the calling test. The second point handed to PlaceHead lies further
    // along +Z, which makes +X the right-hand side in the tests below.
    GameObject& root = metro::content::BuildPlayerTrain(nullptr);
    MainTrain& head = *root.GetComponentInChildren<MainTrain>();
    metro::test::PlaceHead(head, {0, 0, 100}, {0, 0, 200});
    return head;
}

}  // namespace

TEST(TrainContent, PlayerTrainIsAHeadWithFourCoupledCarsAndTheirDoors) {
    Runtime runtime;
    GameObject& root = metro::content::BuildPlayerTrain(nullptr);
    MainTrain* head = root.GetComponentInChildren<MainTrain>();
    ASSERT_NE(head, nullptr);
    EXPECT_FALSE(head->next);
    EXPECT_TRUE(HasMesh(head->gameObject()));
    EXPECT_EQ(head->heigth, G::cab_eye_height);
    const std::vector<Train*> cars = CarsBehind(*head);
    ASSERT_EQ(cars.size(), 4u);
    // Moves back one car per pass, so next is compared with the car just visited; together with
    // the prev walk this proves that both directions of the coupling agree.
    const Train* front = head;
    for (const Train* car : cars) {
        SCOPED_TRACE(car->gameObject().name());
        EXPECT_EQ(car->next.get(), front);
        EXPECT_TRUE(HasMesh(car->gameObject()));
        ASSERT_TRUE(car->backward && car->look_transform && car->forward);
        // The rear coupling point lies one pitch behind the car's origin, which is why car origins
        // are spaced by exactly that pitch once the train is placed.
        EXPECT_EQ(car->backward->localPosition(), Vector3(0, 0, -G::coupling_pitch));
        ASSERT_EQ(car->direct_doors.size(), std::size_t(G::doors_per_side));
        ASSERT_EQ(car->reward_doors.size(), std::size_t(G::doors_per_side));
        for (bool right : {true, false})
            for (const Ref<Door>& d : car->GetDoors(right)) {
                ASSERT_TRUE(d && d->left && d->right);
                EXPECT_TRUE(HasMesh(d->left->gameObject()));
            }
        front = car;
    }
    EXPECT_FALSE(cars.back()->prev);
    // The head's own doors are its driver's doors, one a side.
    EXPECT_EQ(head->direct_doors.size(), 1u);
    EXPECT_EQ(head->reward_doors.size(), 1u);
    // Four cars' worth: the head's own door on that side must stay out of this list, or the count
    // would be one higher.
    EXPECT_EQ(head->GetAllDoors(true).size(), std::size_t(4 * G::doors_per_side));
    // Everything the head car draws is on its own layer, which the driver's seat leaves
    // out; the cars behind it are drawn from every viewpoint.
    for (const MeshRenderer* r : root.GetComponentsInChildren<MeshRenderer>(true)) {
        const bool in_head = r->transform().IsChildOf(head->transform());
        SCOPED_TRACE(r->gameObject().name());
        // Compared as an equality, so it fails both for a head part on another layer and for a
        // part of a trailing car that strays onto the head's layer.
        EXPECT_EQ(r->gameObject().layer() == metro::content::kHeadCarLayer, in_head);
        EXPECT_EQ(LayerMask::Contains(metro::content::kSeatCullingMask, r->gameObject().layer()),
                  !in_head);
    }
}

TEST(TrainContent, PlacedTrainHasItsDoorsAtFloorLevelOnEachSide) {
    Runtime runtime;
    MainTrain& head = PlacedTrain();
    const std::vector<Train*> cars = CarsBehind(head);
    for (std::size_t i = 0; i < cars.size(); ++i) {
        SCOPED_TRACE(i);
        // The list starts behind the head, hence i + 1: cars[0] has its origin one pitch behind z
        // = 100, cars[3] four pitches.
        const float origin = 100.0f - G::coupling_pitch * float(i + 1);
        EXPECT_NEAR(cars[i]->transform().position().z, origin, 1e-3f);
        for (int k = 0; k < G::doors_per_side; ++k) {
            const Vector3 r = cars[i]->direct_doors[std::size_t(k)]->Center().position();
            const Vector3 l = cars[i]->reward_doors[std::size_t(k)]->Center().position();
            EXPECT_GT(r.x, 1.0f);  // right of the track going +Z
            EXPECT_LT(l.x, -1.0f);
            EXPECT_LT(r.x, G::platform_edge);
            EXPECT_NEAR(r.y, G::floor_height, 1e-4f);
            EXPECT_NEAR(r.z, origin + G::DoorZ(k), 1e-3f);
            // Door k on the left faces door k on the right, so both lists must be filled in the
            // same order along the car.
            EXPECT_NEAR(l.z, r.z, 1e-4f);
        }
    }
}

TEST(TrainContent, DoorsOpenOutwardAndAlongTheCarInTheDefaultTime) {
    Runtime runtime;
    MainTrain& head = PlacedTrain();
    runtime.Step();
    Door& door = *CarsBehind(head)[1]->direct_doors[2];
    const Vector3 left_closed = door.left->position();
    const Vector3 right_closed = door.right->position();
    head.OpenDoors(true);
    int frames = 0;
    // The frame limit turns an animation that never finishes into a failed count below rather than
    // an endless loop.
    while (head.DoorsIsAnimating() && frames < 1000) {
        runtime.Step();
        ++frames;
    }
    // A frame moves the animation on by 0.5 / 60, about 0.00833: 102 frames reach 0.85, just short
    // of 0.854, and the 103rd completes it.
    EXPECT_EQ(frames, 103);  // ceil(0.854 / (0.5 / 60))
    const Vector3 l = door.left->position() - left_closed;
    const Vector3 r = door.right->position() - right_closed;
    EXPECT_NEAR(l.x, 0.3f, 1e-3f);  // out toward the platform
    EXPECT_NEAR(r.x, 0.3f, 1e-3f);
    // Opposite signs: each leaf slides 0.8, so they end 1.6 further apart than when closed.
    EXPECT_NEAR(l.z, 0.8f, 1e-3f);  // the two leaves part along the car
    EXPECT_NEAR(r.z, -0.8f, 1e-3f);
    EXPECT_FALSE(CarsBehind(head)[0]->reward_doors[0]->Animating());
}

TEST(TrainContent, PassengersWalkLevelFromThePlatformIntoTheCar) {
    Runtime runtime;
    MainTrain& head = PlacedTrain();
    GameObject& model = metro::test::MakeFigureModel();
    // A spot on a right-hand platform at floor height, level with car 2's third door.
    const float z = 100.0f - 2 * G::coupling_pitch + G::DoorZ(2) + 0.4f;
    metro::PassangerSpot& spot = metro::test::MakeSpot("spot", {4, G::floor_height, z}, 1, model);
    // The spot is filled before the passengers are sent off, because the path is read from the
    // first passenger it holds.
    spot.Init(1);
    spot.GoToTrain(head, true);
    const std::vector<Vector3>& path = spot.passangers[0].passanger->waypoints;
    ASSERT_EQ(path.size(), 2u);
    EXPECT_GT(path[0].x, G::platform_edge);             // on the platform
    EXPECT_LT(path[1].x, G::body_width * 0.5f - 0.5f);  // well inside the car
    EXPECT_GT(path[1].x, -G::body_width * 0.5f + 0.5f);
    for (const Vector3& p : path) EXPECT_NEAR(p.y, G::floor_height, 1e-4f);
    // The spot stands 0.4 further along the track than the door's centre, so this match shows that
    // the path is lined up with the door and not drawn straight across from the spot.
    EXPECT_NEAR(path[0].z, 100.0f - 2 * G::coupling_pitch + G::DoorZ(2), 1e-3f);
}

TEST(TrainContent, OncomingTrainTrailsBehindItsOrigin) {
    Runtime runtime;
    GameObject& train = metro::content::BuildOncomingTrain(nullptr);
    EXPECT_EQ(train.name(), "OncomingTrain");
    const Transform* cars = train.transform().Find("Cars");
    ASSERT_NE(cars, nullptr);
    const MeshFilter* f = cars->gameObject().GetComponent<MeshFilter>();
    ASSERT_TRUE(f && f->sharedMesh());
    const Bounds& b = f->sharedMesh()->bounds();
    EXPECT_LE(b.max().z, 0.01f);
    // Four cars reach back four pitches, less the gap left at the end of the last one; the front
    // stays at the origin, as the check on max z requires.
    EXPECT_NEAR(b.min().z, -4 * G::coupling_pitch + G::end_gap, 0.2f);
    EXPECT_NEAR(b.max().x, G::body_width * 0.5f, 0.1f);
    // It is scenery without a Train component, so code that searches for trains does not find one
    // here.
    EXPECT_EQ(train.GetComponentInChildren<Train>(), nullptr);
}

// The ride parks the oncoming train at the origin, where the line starts: it must not stand
// there in view, and it must show again whenever it runs, also when it runs through the
// origin's neighbourhood.
TEST(TrainContent, OncomingTrainShowsOnlyWhileItIsAwayFromItsParkingPlace) {
    Runtime runtime;
    GameObject& train = metro::content::BuildOncomingTrain(nullptr);
    GameObject& cars = train.transform().Find("Cars")->gameObject();
    GameObject& node = GameObject::Create("node");
    node.transform().SetPosition({0, 0, 600});
    // The rows run in order on one train, so each starts from the visibility the previous one
    // left: the second proves that a hidden train comes back.
    struct Step {
        const char* what;
        Transform* parent;
        Vector3 local;
        bool shown;
    } steps[] = {
        {"parked at the start", nullptr, {0, 0, 0}, false},
        {"sent off on a node's track", &node.transform(), {-2, 0, 10}, true},
        {"running on", &node.transform(), {-2, 0, 300}, true},
        {"a hair from the origin is not parked", nullptr, {0, 0, 0.05f}, true},
        {"parked again after its run", &node.transform(), {0, 0, -600}, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // The parent changes first and the local position is set after it, in the new parent's
        // space. In the last row 600 + (-600) gives world z = 0, so parking is judged by world
        // position, not by the local one.
        train.transform().SetParent(s.parent, false);
        train.transform().SetLocalPosition(s.local);
        runtime.Step();
        EXPECT_EQ(cars.activeSelf(), s.shown);
    }
}

// Every car of the player's train glows from inside: a lit part in a glowing material with
// windows on both sides and the ceiling's lamp strip; the head's has the destination sign
// over the windscreen too. The door leaves are darker than the body, so they show when they
// slide open.
TEST(TrainContent, EveryCarIsLitInsideAndItsDoorsStandOutFromTheBody) {
    Runtime runtime;
    GameObject& root = metro::content::BuildPlayerTrain(nullptr);
    MainTrain& head = *root.GetComponentInChildren<MainTrain>();
    std::vector<Train*> cars = CarsBehind(head);
    // With the head put in front, cars[1] is the first coupled car, which the door comparison at
    // the end relies on.
    cars.insert(cars.begin(), &head);
    for (Train* car : cars) {
        SCOPED_TRACE(car->gameObject().name());
        const Transform* lit = car->transform().Find("Lit");
        ASSERT_NE(lit, nullptr);
        const auto* renderer = lit->gameObject().GetComponent<eng::MeshRenderer>();
        ASSERT_TRUE(renderer && renderer->sharedMaterial());
        EXPECT_GT(renderer->sharedMaterial()->emissionColor().r, 0.3f);
        const Mesh& m = *lit->gameObject().GetComponent<MeshFilter>()->sharedMesh();
        int left = 0, right = 0, ceiling = 0, sign = 0;
        for (const Vector3& v : m.vertices()) {
            // Strictly beyond half the body's width: the lit windows have to stand slightly proud
            // of the side walls to be counted.
            if (v.x > G::body_width * 0.5f) ++right;
            if (v.x < -G::body_width * 0.5f) ++left;
            if (std::fabs(v.x) < 0.5f && v.y > G::floor_height + G::body_height - 0.3f &&
                v.y < G::floor_height + G::body_height)
                ++ceiling;
            // Anything lit ahead of this plane counts as the sign, so the lit parts of the coupled
            // cars must stay behind it.
            if (v.z > -G::end_gap) ++sign;
        }
        EXPECT_GT(left, 0) << "lit windows on the left";
        EXPECT_GT(right, 0) << "and on the right";
        EXPECT_GT(ceiling, 0) << "the lamp strip under the ceiling";
        EXPECT_EQ(sign > 0, car == &head) << "the destination sign at the front of the head";
    }
    const Train& first = *cars[1];
    ASSERT_FALSE(first.direct_doors.empty());
    const Door& door = *first.direct_doors.front();
    const Mesh& leaf = *door.left->gameObject().GetComponent<MeshFilter>()->sharedMesh();
    const Mesh& body =
        *first.transform().Find("Body")->gameObject().GetComponent<MeshFilter>()->sharedMesh();
    // Takes the largest r + g + b over the vertex colours, so one bright vertex decides the
    // result; a mesh without colours gives 0.
    const auto brightest = [](const Mesh& m) {
        float most = 0;
        for (const Color& c : m.colors()) most = std::max(most, c.r + c.g + c.b);
        return most;
    };
    // The margin is on the summed channels: a body peaking at 1.5 needs leaves that stay below
    // 1.1.
    EXPECT_LT(brightest(leaf) + 0.4f, brightest(body));
}
