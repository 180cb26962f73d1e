#pragma once
#include <memory>

#include "engine/gfx/Material.h"
#include "engine/physics/Mesh.h"
#include "engine/scene/GameObject.h"

namespace metro::content {

// The board at the platform's end that marks where the head of the train stops: a lit
// panel in a dark steel case on a post, red with a white border and a white "STOP" across
// it, big and bright enough to pick out from the cab 100 m away. The panel faces the local
// -Z (the driver); from behind only the grey case and post show.
class StopBoard {
public:
    // Side and height of the panel, and the height of its centre above the platform.
    static constexpr float kWidth = 1.2f;
    static constexpr float kHeight = 1.2f;
    static constexpr float kCentre = 2.4f;

    // Puts the case, the red field and the white marks under `parent`, each part a child
    // with its mesh and material; the meshes and materials are shared by every board.
    static void Attach(eng::GameObject& parent);

    // The parts, built once: the case with its post (lit like the hall), the red field and
    // the white border and lettering (both glowing, as a backlit panel does).
    static std::shared_ptr<eng::Mesh> CaseMesh();
    static std::shared_ptr<eng::Mesh> FieldMesh();
    static std::shared_ptr<eng::Mesh> MarksMesh();
    static std::shared_ptr<eng::Material> CaseMaterial();
    static std::shared_ptr<eng::Material> FieldMaterial();
    static std::shared_ptr<eng::Material> MarksMaterial();
};

}  // namespace metro::content
