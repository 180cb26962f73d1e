#include "content/track/SignalHead.h"

#include "content/train/PartMesh.h"
#include "engine/core/Quaternion.h"
#include "engine/gfx/Light.h"
#include "engine/scene/GameObject.h"

namespace metro::content {

using eng::Color;
using eng::GameObject;

Semaphore& SignalHead::Build() {
    GameObject& root = GameObject::Create("Semaphore");
    const eng::Quaternion facing = eng::Quaternion::Euler({90, 0, 0});
    PartMesh m("SemaphoreHead");
    const Color housing = Color::Hex(0x1d1f22);
    m.Box({0, 5.1f, 0}, {0.12f, 0.5f, 0.12f}, Color::Hex(0x55585c));  // hanger from the vault
    m.Box({0, 4.35f, 0}, {0.55f, 1.1f, 0.32f}, housing);
    for (float y : {kRedY, kYellowY, kGreenY}) {
        m.Cylinder({0, y, 0.17f}, facing, 0.12f, 0.04f, Color::Hex(0x2b2e33));  // unlit lens
        m.Box({0, y + 0.15f, 0.22f}, {0.3f, 0.03f, 0.12f}, housing);            // its hood
    }
    auto material = std::make_shared<eng::Material>("Semaphore", Color::white());
    PartMesh::Attach(root, m.mesh(), material);

    Semaphore& sem = root.AddComponent<Semaphore>();
    // The lit lens sits just in front of the unlit ones; the head faces the train (the
    // signal turns to look at it).
    GameObject& lens = GameObject::Create("Lens", &root.transform());
    lens.transform().SetLocalPosition({0, kRedY, 0.2f});
    PartMesh disc("SemaphoreLens");
    disc.Cylinder({0, 0, 0}, facing, 0.11f, 0.02f, Color::white());
    auto glow = std::make_shared<eng::Material>("SemaphoreLens", Color::black());
    PartMesh::Attach(lens, disc.mesh(), glow);
    // A faint light of the aspect's colour on the vault and the rails round the head: the
    // driver sees the colour on the tunnel where the signal stands, not over the whole view.
    GameObject& halo = GameObject::Create("Glow", &root.transform());
    halo.transform().SetLocalPosition({0, 4.35f, 0.6f});
    eng::Light& light = halo.AddComponent<eng::Light>([](eng::Light& l) {
        l.SetType(eng::LightType::Point);
        l.SetRange(6.0f);
        l.SetIntensity(0.8f);
    });
    sem.lights = {&light};
    root.AddComponent<SignalHead>([&](SignalHead& h) {
        h.semaphore = &sem;
        h.lens = &lens.transform();
        h.glow = glow;
    });
    root.SetActive(false);
    return sem;
}

void SignalHead::Update() {
    const Semaphore* sem = semaphore.get();
    eng::Transform* disc = lens.get();
    if (!sem || !disc || !glow) return;
    const Color c = sem->Model().CurrentColor();
    float y = kGreenY;
    if (c == sem->colors[0].color)
        y = kRedY;
    else if (c == sem->colors[2].color)
        y = kYellowY;
    disc->SetLocalPosition({0, y, 0.2f});
    glow->SetEmissionColor(Color(c.r, c.g, c.b, 1.0f));
}

}  // namespace metro::content
