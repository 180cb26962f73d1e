#include "content/stations/PassengerModels.h"

#include <string>

#include "content/stations/PassengerFigurePose.h"
#include "content/train/PartMesh.h"
#include "engine/anim/Animator.h"
#include "engine/core/Matrix4x4.h"
#include "engine/physics/MeshBuilder.h"

namespace metro::content {

namespace {

using eng::Color;
using eng::GameObject;
using eng::Transform;
using eng::Vector3;

struct Build {
    const char* name;
    float height;  // metres, head top
    float girth;   // width scale
    Color top, legs, skin, hair;
    bool coat;  // a coat or dress down over the hips, in the top's colour
    bool bag;   // a backpack
};

// Clothes in colours that stand out against the white tiles and the grey platform, so that
// the waiting people read as people from the far end of the platform.
const Build kBuilds[] = {
    {"Commuter", 1.78f, 1.0f, Color::Hex(0x3a4f7a), Color::Hex(0x2b2b30), Color::Hex(0xe0b899),
     Color::Hex(0x3b2a1e), true, false},
    {"Student", 1.68f, 0.9f, Color::Hex(0xc2452d), Color::Hex(0x3b5a8c), Color::Hex(0xc68e68),
     Color::Hex(0x6b3e1f), false, true},
    {"Worker", 1.84f, 1.15f, Color::Hex(0xd8a31e), Color::Hex(0x4a4038), Color::Hex(0x8d5a3c),
     Color::Hex(0x15110e), false, false},
    {"Elder", 1.62f, 1.05f, Color::Hex(0x6f7f63), Color::Hex(0x55504a), Color::Hex(0xe0b898),
     Color::Hex(0x8f8b84), true, false},
    {"Shopper", 1.66f, 0.92f, Color::Hex(0xb8336a), Color::Hex(0x3a2a2a), Color::Hex(0xf0c8a8),
     Color::Hex(0x9a5a22), true, false},
    {"Tourist", 1.74f, 1.0f, Color::Hex(0x2e8b57), Color::Hex(0xb9a47a), Color::Hex(0xd9a27e),
     Color::Hex(0x2a211c), false, true},
};

const Color kBag = Color::Hex(0x24303f);
const Color kShoe = Color::Hex(0x1b1a1a);
const Color kEyes = Color::Hex(0x2a1e18);
constexpr int kRound = 8;  // sides of the rounded parts: round enough, few triangles
// What the halls' lamps add to the light on the figures (their colour multiplies it).
constexpr float kHallBoost = 1.25f;

// An upright rounded part (an elliptic cylinder) from `bottom` up by `height`.
void Round(PartMesh& m, Vector3 bottom, float height, float width, float depth, Color color) {
    m.Add(eng::MeshBuilder::Cylinder(0.5f, height, kRound, true, color),
          eng::Matrix4x4::TRS(bottom + Vector3(0, height * 0.5f, 0), eng::Quaternion::identity(),
                              {width, 1.0f, depth}));
}

// A limb hanging from a pivot: the pivot object turns, the rounded limb hangs below it with
// a hand or a shoe at its end.
Transform& Limb(Transform& figure, const char* name, Vector3 pivot, Vector3 size, Color color,
                Color end, bool foot, std::shared_ptr<eng::Material> material) {
    GameObject& go = GameObject::Create(name, &figure);
    go.transform().SetLocalPosition(pivot);
    PartMesh m(name);
    const float tip = foot ? 0.08f : 0.1f;
    Round(m, {0, -size.y + tip, 0}, size.y - tip, size.x, size.z, color);
    if (foot)
        m.Box({0, -size.y + tip * 0.5f, 0.04f}, {size.x * 0.95f, tip, size.z + 0.1f}, end);
    else
        Round(m, {0, -size.y, 0}, tip, size.x * 0.85f, size.z * 0.85f, end);
    PartMesh::Attach(go, m.mesh(), std::move(material));
    return go.transform();
}

GameObject& Figure(const Build& b, Transform& holder, std::shared_ptr<eng::Material> material) {
    GameObject& root = GameObject::Create(b.name, &holder);
    const float s = b.height / 1.75f;
    const float w = b.girth;
    const float hip = 0.9f * s, shoulder = 1.45f * s;

    // The body faces +Z: a rounded torso narrowing to the shoulders, the neck, a head with
    // eyes and its hair over the crown and down the back of the head.
    PartMesh body(std::string(b.name) + "_body");
    const float chest = shoulder - hip + 0.06f;
    Round(body, {0, hip - 0.04f, 0}, chest * 0.75f, 0.4f * w, 0.25f * w, b.top);
    Round(body, {0, hip - 0.04f + chest * 0.75f, 0}, chest * 0.25f, 0.44f * w, 0.24f * w, b.top);
    if (b.coat) Round(body, {0, hip - 0.22f, 0}, 0.26f, 0.42f * w, 0.27f * w, b.top);
    Round(body, {0, shoulder, 0}, 0.1f, 0.11f, 0.11f, b.skin);  // neck
    const float head = 0.24f, crown = b.height - head;
    Round(body, {0, crown, 0}, head, 0.2f, 0.22f, b.skin);
    Round(body, {0, b.height - 0.07f, -0.01f}, 0.08f, 0.215f, 0.235f, b.hair);
    Round(body, {0, crown + 0.06f, -0.05f}, head - 0.1f, 0.2f, 0.15f, b.hair);
    for (float x : {-0.045f, 0.045f})
        body.Box({x, crown + head * 0.62f, 0.107f}, {0.03f, 0.025f, 0.01f}, kEyes);
    if (b.bag)  // on the back
        body.Box({0, (hip + shoulder) * 0.5f + 0.06f, -0.12f * w - 0.09f},
                 {0.3f * w, 0.42f * s, 0.18f}, kBag);
    GameObject& torso = GameObject::Create("Body", &root.transform());
    PartMesh::Attach(torso, body.mesh(), material);

    const Vector3 leg{0.16f * w, hip, 0.18f * w};
    const Vector3 arm{0.1f * w, shoulder - hip + 0.05f, 0.11f * w};
    auto& pose = root.AddComponent<PassengerFigurePose>();
    pose.left_leg =
        &Limb(root.transform(), "LeftLeg", {-0.1f * w, hip, 0}, leg, b.legs, kShoe, true, material);
    pose.right_leg =
        &Limb(root.transform(), "RightLeg", {0.1f * w, hip, 0}, leg, b.legs, kShoe, true, material);
    pose.left_arm = &Limb(root.transform(), "LeftArm", {-0.27f * w, shoulder - 0.03f, 0}, arm,
                          b.top, b.skin, false, material);
    pose.right_arm = &Limb(root.transform(), "RightArm", {0.27f * w, shoulder - 0.03f, 0}, arm,
                           b.top, b.skin, false, material);
    pose.animator = &root.AddComponent<eng::Animator>();
    return root;
}

}  // namespace

std::vector<eng::Ref<GameObject>> BuildPassengerModels(Transform* parent) {
    GameObject& holder = GameObject::Create("PassengerModels", parent);
    holder.SetActive(false);  // templates only: copies are made where passengers wait
    // The people wait in the lit station halls: their clothes take the halls' light too,
    // though not so much that pale faces and grey hair wash out into the white walls.
    auto material = std::make_shared<eng::Material>("passenger");
    material->SetColor(Color(kHallBoost, kHallBoost, kHallBoost, 1.0f));
    std::vector<eng::Ref<GameObject>> models;
    for (const Build& b : kBuilds) models.push_back(&Figure(b, holder.transform(), material));
    return models;
}

std::shared_ptr<eng::AnimatorController> BuildPassengerAnimatorController() {
    using C = eng::AnimatorController;
    auto c = std::make_shared<C>("passenger");
    c->AddFloat("speed", 0.0f);
    c->AddState({"Idle", "idle", 2.0f, true, 1.0f, ""});
    c->AddState({"Walk", "walk", 0.7f, true, 1.0f, "speed"});
    c->AddTransition({"Idle", "Walk", {{"speed", C::Mode::Greater, 0.01f}}});
    c->AddTransition({"Walk", "Idle", {{"speed", C::Mode::Less, 0.01f}}});
    return c;
}

}  // namespace metro::content
