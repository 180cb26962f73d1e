/*
 * Assembles the train the player rides: a cab car and a row of passenger cars, each with a body, a
 * glowing inner mesh, coupling markers and sliding doors. Body meshes are static and shared by
 * every train built, while materials and door leaves come from a kit made once per call and shared
 * by its cars. The head is finished first, layer included; the loop then hangs each car behind the
 * previous one and links the two in both directions.
 */
#include "content/train/PlayerTrain.h"

#include <memory>
#include <string>

#include "content/train/CarBodyMesh.h"
#include "content/train/PartMesh.h"
#include "content/train/TrainGeometry.h"
#include "engine/gfx/Light.h"
#include "train/Door.h"
#include "train/MainTrain.h"
#include "train/Train.h"

namespace metro::content {

namespace {

using eng::Color;
using eng::GameObject;
using eng::Transform;
using eng::Vector3;
using G = TrainGeometry;

// The passenger doors in a darker grey than the body, so that they read as doors and show
// when they slide open.
const Color kLeaf = Color::Hex(0x7d858f);

// Materials and door leaves shared by all cars of one train, so changing a material here changes
// it on every part that uses it. Each leaf is half an opening wide, so a left and a right one
// close it together.
struct Kit {
    std::shared_ptr<eng::Material> paint = std::make_shared<eng::Material>("train_paint");
    std::shared_ptr<eng::Material> headlight = std::make_shared<eng::Material>("headlight");
    std::shared_ptr<eng::Material> taillight = std::make_shared<eng::Material>("taillight");
    std::shared_ptr<eng::Material> interior =
        std::make_shared<eng::Material>("train_interior", Color(0.5f, 0.5f, 0.5f));
    std::shared_ptr<eng::Mesh> leaf_left =
        CarBodyMesh::Leaf(true, G::door_width * 0.5f, G::door_height, kLeaf);
    std::shared_ptr<eng::Mesh> leaf_right =
        CarBodyMesh::Leaf(false, G::door_width * 0.5f, G::door_height, kLeaf);
    std::shared_ptr<eng::Mesh> cab_leaf_left = CarBodyMesh::Leaf(
        true, CarBodyMesh::cab_door_width * 0.5f, G::door_height, Color::Hex(0xc8ccd1));
    std::shared_ptr<eng::Mesh> cab_leaf_right = CarBodyMesh::Leaf(
        false, CarBodyMesh::cab_door_width * 0.5f, G::door_height, Color::Hex(0xc8ccd1));
    Kit() {
        headlight->SetEmissionColor(CarBodyMesh::headlight_glow);
        taillight->SetEmissionColor(CarBodyMesh::taillight_glow);
        interior->SetEmissionColor(CarBodyMesh::interior_glow);
    }
};

Transform& Marker(Transform& car, const char* name, Vector3 at) {
    Transform& t = GameObject::Create(name, &car).transform();
    t.SetLocalPosition(at);
    return t;
}

// A door on one side of a car: its object stands at floor level in the side wall and faces
// into the car, so the leaves open outward (-Z) and slide along the car (±X).
metro::Door& MakeDoor(Transform& car, const std::string& name, bool right_side, float z, bool cab,
                      const Kit& kit) {
    GameObject& go = GameObject::Create(name, &car);
    // The 0.02 inset keeps the closed leaf almost wholly within the wall: at 0.05 thick it reaches
    // from 0.045 inside the wall's outer face to 0.005 beyond it.
    go.transform().SetLocalPosition(
        {(right_side ? 1.0f : -1.0f) * (G::body_width * 0.5f - 0.02f), G::floor_height, z});
    // Yaw 270 turns the door's +Z to the car's -X and yaw 90 turns it to +X, so on both sides +Z
    // points inward. The left leaf therefore lies toward the front on the right side and toward
    // the rear on the left side.
    go.transform().SetLocalEulerAngles({0, right_side ? 270.0f : 90.0f, 0});
    GameObject& l = GameObject::Create("LeafLeft", &go.transform());
    GameObject& r = GameObject::Create("LeafRight", &go.transform());
    PartMesh::Attach(l, cab ? kit.cab_leaf_left : kit.leaf_left, kit.paint);
    PartMesh::Attach(r, cab ? kit.cab_leaf_right : kit.leaf_right, kit.paint);
    return go.AddComponent<metro::Door>([&](metro::Door& d) {
        d.left = &l.transform();
        d.right = &r.transform();
        if (cab) {
            // The narrow driver's door slides its leaves just past the opening.
            d.left_door_open_position = {0.42f, 0, -0.3f};
            // A cab leaf is 0.35 wide and starts at its own origin, so at 0.42 it covers 0.42 to
            // 0.77 and clears the opening's half width of 0.35 by 0.07. The -0.3 moves it outward,
            // clear of the wall. Passenger doors keep the positions Door starts with.
            d.right_door_open_position = {-0.42f, 0, -0.3f};
        }
    });
}

void Lamps(Transform& car, const char* name, float z, float outward,
           std::shared_ptr<eng::Material> material) {
    PartMesh::Attach(GameObject::Create(name, &car), CarBodyMesh::LampPair(z, outward),
                     std::move(material));
}

// Recurses through the children present at the time of the call; an object added afterwards keeps
// its own layer.
void SetLayerBelow(Transform& t, int layer) {
    t.gameObject().SetLayer(layer);
    for (int i = 0; i < t.childCount(); ++i) SetLayerBelow(t.GetChild(i), layer);
}

// Places the markers in the car's own frame, with the backward one a full pitch behind the forward
// one. Cars spaced one pitch apart thus have each backward marker on the next car's forward
// marker.
void SetCouplings(metro::Train& car) {
    Transform& t = car.transform();
    car.forward = &Marker(t, "forward", {0, 0, 0});
    car.backward = &Marker(t, "backward", {0, 0, -G::coupling_pitch});
    car.look_transform = &Marker(t, "look", {0, 0, -G::coupling_pitch * 0.5f});
}

}  // namespace

GameObject& BuildPlayerTrain(Transform* parent, int cars) {
    const Kit kit;
    GameObject& root = GameObject::Create("PlayerTrain", parent);

    // No style here sets leaves_in_mesh, because MakeDoor fills the openings with leaves that can
    // move. The openings cut by these styles must match the doors made below, or a door would
    // stand in a solid wall or an opening stay empty.
    CarBodyMesh::Style head_style;
    head_style.front_cab = true;
    head_style.passenger_doors = false;
    head_style.cab_doors = true;
    CarBodyMesh::Style middle_style;
    CarBodyMesh::Style tail_style;
    tail_style.rear_cab = true;
    // The cars look the same on every ride: their meshes are built once and kept for the run.
    static const auto head_mesh = CarBodyMesh::Build(head_style);
    static const auto middle_mesh = CarBodyMesh::Build(middle_style);
    static const auto tail_mesh = CarBodyMesh::Build(tail_style);
    static const auto head_lit = CarBodyMesh::BuildLit(head_style);
    static const auto middle_lit = CarBodyMesh::BuildLit(middle_style);
    static const auto tail_lit = CarBodyMesh::BuildLit(tail_style);

    GameObject& head_go = GameObject::Create("Head", &root.transform());
    metro::MainTrain& head = head_go.AddComponent<metro::MainTrain>();
    PartMesh::Attach(GameObject::Create("Body", &head_go.transform()), head_mesh, kit.paint);
    PartMesh::Attach(GameObject::Create("Lit", &head_go.transform()), head_lit, kit.interior);
    SetCouplings(head);
    head.heigth = G::cab_eye_height;
    head.camera_watch_point =
        &Marker(head_go.transform(), "CameraWatchPoint", {0, G::cab_eye_height, 30});
    const float cab_z = CarBodyMesh::cab_door_z;
    // The direct doors are those on the +X side and the reward doors those on the -X side, here
    // and in the cars below.
    head.direct_doors.push_back(&MakeDoor(head_go.transform(), "CabDoorR", true, cab_z, true, kit));
    head.reward_doors.push_back(
        &MakeDoor(head_go.transform(), "CabDoorL", false, cab_z, true, kit));
    Lamps(head_go.transform(), "Headlights", -G::end_gap, 1.0f, kit.headlight);
    GameObject& beam = GameObject::Create("HeadlightBeam", &head_go.transform());
    // One spot serves for both lamps: it stands midway between them at their height of 1.7, 0.1
    // ahead of the end wall.
    beam.transform().SetLocalPosition({0, 1.7f, -G::end_gap + 0.1f});
    beam.AddComponent<eng::Light>([](eng::Light& light) {
        light.SetType(eng::LightType::Spot);
        light.SetSpotAngle(70.0f);
        light.SetRange(80.0f);
        light.SetIntensity(1.5f);
        light.SetColor(Color(1.0f, 0.96f, 0.88f));
    });
    // Must follow the last child added to the head, since a part made later would miss the layer
    // and be drawn from the driver's seat.
    SetLayerBelow(head_go.transform(), kHeadCarLayer);

    metro::Train* front = &head;
    // With cars = 1 the single car is the tail; with 0 the loop does not run, leaving a head with
    // no rear cab or tail lights.
    for (int i = 1; i <= cars; ++i) {
        GameObject& go = GameObject::Create("Car" + std::to_string(i), &root.transform());
        go.transform().SetLocalPosition({0, 0, -G::coupling_pitch * float(i)});
        metro::Train& car = go.AddComponent<metro::Train>();
        const bool last = i == cars;
        PartMesh::Attach(GameObject::Create("Body", &go.transform()),
                         last ? tail_mesh : middle_mesh, kit.paint);
        PartMesh::Attach(GameObject::Create("Lit", &go.transform()), last ? tail_lit : middle_lit,
                         kit.interior);
        SetCouplings(car);
        for (int k = 0; k < G::doors_per_side; ++k) {
            const std::string n = std::to_string(k);
            // Both sides use the same k, so entry k of one list stands opposite entry k of the
            // other.
            car.direct_doors.push_back(
                &MakeDoor(go.transform(), "DoorR" + n, true, G::DoorZ(k), false, kit));
            car.reward_doors.push_back(
                &MakeDoor(go.transform(), "DoorL" + n, false, G::DoorZ(k), false, kit));
        }
        // The same z at which the body mesh puts its rear cab wall.
        if (last)
            Lamps(go.transform(), "TailLights", -G::end_gap - G::body_length, -1.0f, kit.taillight);
        // next points toward the head and prev toward the tail. For two cars: Car1.next is the
        // head, head.prev is Car1, Car2.next is Car1 and Car1.prev is Car2.
        car.next = front;
        front->prev = &car;
        front = &car;
    }
    return root;
}

}  // namespace metro::content
