/*
 * Assembles a train whose car bodies are merged into one painted mesh and one glowing mesh, with
 * the two lamp pairs as separate objects. The static meshes are made on the first call and shared
 * by later ones, while objects and materials are made anew each time. All the drawn parts hang
 * below one child, so switching that child hides the train.
 */
#include "content/train/OncomingTrain.h"

#include <memory>
#include <utility>

#include "content/train/CarBodyMesh.h"
#include "content/train/ParkedTrainHider.h"
#include "content/train/PartMesh.h"
#include "content/train/TrainGeometry.h"

namespace metro::content {

eng::GameObject& BuildOncomingTrain(eng::Transform* parent) {
    using G = TrainGeometry;
    constexpr int cars = 4;
    eng::GameObject& root = eng::GameObject::Create("OncomingTrain", parent);
    eng::GameObject& cars_go = eng::GameObject::Create("Cars", &root.transform());

    // The same train passes on every ride: its meshes are built once and kept for the run.
    static const std::pair<std::shared_ptr<eng::Mesh>, std::shared_ptr<eng::Mesh>> meshes = [] {
        PartMesh body("oncoming_train");
        PartMesh lit("oncoming_train_lit");
        // Car i starts i pitches behind the origin; i = 0 gets the front cab and i = 3 the rear
        // one.
        for (int i = 0; i < cars; ++i) {
            CarBodyMesh::Style style;
            style.livery = eng::Color::Hex(0xc4512b);
            style.front_cab = i == 0;
            style.rear_cab = i == cars - 1;
            style.leaves_in_mesh = true;
            CarBodyMesh::Append(body, style, -G::coupling_pitch * float(i));
            CarBodyMesh::AppendLit(lit, style, -G::coupling_pitch * float(i));
        }
        return std::pair{body.mesh(), lit.mesh()};
    }();
    PartMesh::Attach(cars_go, meshes.first, std::make_shared<eng::Material>("oncoming_paint"));
    auto interior =
        std::make_shared<eng::Material>("oncoming_interior", eng::Color(0.5f, 0.5f, 0.5f));
    interior->SetEmissionColor(CarBodyMesh::interior_glow);
    PartMesh::Attach(eng::GameObject::Create("Lit", &cars_go.transform()), meshes.second, interior);

    const float front = -G::end_gap;
    // Meets the last body's back face, at -3 pitches - end_gap - body_length, as long as a pitch
    // equals body_length plus two end_gaps.
    const float rear = -G::coupling_pitch * float(cars) + G::end_gap;
    auto lamps = [&](const char* name, float z, float outward, eng::Color glow) {
        auto material = std::make_shared<eng::Material>(name);
        material->SetEmissionColor(glow);
        PartMesh::Attach(eng::GameObject::Create(name, &cars_go.transform()),
                         CarBodyMesh::LampPair(z, outward), material);
    };
    lamps("Headlights", front, 1.0f, CarBodyMesh::headlight_glow);
    lamps("TailLights", rear, -1.0f, CarBodyMesh::taillight_glow);
    // The hider sits on the root, whose position it tests, so hiding the cars leaves its own
    // object active.
    root.AddComponent<ParkedTrainHider>().cars = cars_go;
    return root;
}

}  // namespace metro::content
