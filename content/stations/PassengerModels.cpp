#include "content/stations/PassengerModels.h"

#include <string>

#include "content/stations/PassengerFigurePose.h"
#include "content/train/PartMesh.h"
#include "engine/anim/Animator.h"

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
    {"Elder", 1.62f, 1.05f, Color::Hex(0x6f7f63), Color::Hex(0x55504a), Color::Hex(0xe8c4a8),
     Color::Hex(0xc9c5bd), true, false},
    {"Shopper", 1.66f, 0.92f, Color::Hex(0xb8336a), Color::Hex(0x3a2a2a), Color::Hex(0xf0c8a8),
     Color::Hex(0x9a5a22), true, false},
    {"Tourist", 1.74f, 1.0f, Color::Hex(0x2e8b57), Color::Hex(0xb9a47a), Color::Hex(0xd9a27e),
     Color::Hex(0x2a211c), false, true},
};

const Color kBag = Color::Hex(0x24303f);

// A limb hanging from a pivot: the pivot object turns, the mesh hangs below it.
Transform& Limb(Transform& figure, const char* name, Vector3 pivot, Vector3 size, Color color,
                std::shared_ptr<eng::Material> material) {
    GameObject& go = GameObject::Create(name, &figure);
    go.transform().SetLocalPosition(pivot);
    PartMesh m(name);
    m.Box({0, -size.y * 0.5f, 0}, size, color);
    PartMesh::Attach(go, m.mesh(), std::move(material));
    return go.transform();
}

GameObject& Figure(const Build& b, Transform& holder, std::shared_ptr<eng::Material> material) {
    GameObject& root = GameObject::Create(b.name, &holder);
    const float s = b.height / 1.75f;
    const float w = b.girth;
    const float hip = 0.9f * s, shoulder = 1.45f * s;

    PartMesh body(std::string(b.name) + "_body");
    body.Box({0, (hip + shoulder) * 0.5f + 0.02f, 0}, {0.4f * w, shoulder - hip + 0.08f, 0.24f * w},
             b.top);
    if (b.coat) body.Box({0, hip - 0.08f, 0}, {0.42f * w, 0.24f, 0.26f * w}, b.top);
    body.Box({0, shoulder + 0.06f, 0}, {0.1f, 0.08f, 0.1f}, b.skin);   // neck
    body.Box({0, b.height - 0.12f, 0}, {0.2f, 0.24f, 0.22f}, b.skin);  // head
    body.Box({0, b.height - 0.02f, -0.02f}, {0.21f, 0.06f, 0.23f}, b.hair);
    if (b.bag)  // on the back: the figure faces +Z
        body.Box({0, (hip + shoulder) * 0.5f + 0.06f, -0.12f * w - 0.09f},
                 {0.3f * w, 0.42f * s, 0.18f}, kBag);
    GameObject& torso = GameObject::Create("Body", &root.transform());
    PartMesh::Attach(torso, body.mesh(), material);

    const Vector3 leg{0.15f * w, hip, 0.17f * w};
    const Vector3 arm{0.1f * w, shoulder - hip - 0.05f, 0.11f * w};
    auto& pose = root.AddComponent<PassengerFigurePose>();
    pose.left_leg = &Limb(root.transform(), "LeftLeg", {-0.1f * w, hip, 0}, leg, b.legs, material);
    pose.right_leg = &Limb(root.transform(), "RightLeg", {0.1f * w, hip, 0}, leg, b.legs, material);
    pose.left_arm =
        &Limb(root.transform(), "LeftArm", {-0.26f * w, shoulder, 0}, arm, b.top, material);
    pose.right_arm =
        &Limb(root.transform(), "RightArm", {0.26f * w, shoulder, 0}, arm, b.top, material);
    pose.animator = &root.AddComponent<eng::Animator>();
    return root;
}

}  // namespace

std::vector<eng::Ref<GameObject>> BuildPassengerModels(Transform* parent) {
    GameObject& holder = GameObject::Create("PassengerModels", parent);
    holder.SetActive(false);  // templates only: copies are made where passengers wait
    // The people wait in the lit station halls: their clothes take the halls' light too.
    auto material = std::make_shared<eng::Material>("passenger");
    material->SetColor(Color(1.6f, 1.6f, 1.6f, 1.0f));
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
