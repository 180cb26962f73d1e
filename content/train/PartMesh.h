#pragma once
#include <memory>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/gfx/Material.h"
#include "engine/physics/Mesh.h"
#include "engine/physics/MeshAssembly.h"
#include "engine/scene/GameObject.h"

namespace metro::content {

// Gathers coloured solids into one mesh, for the procedural models of trains and people.
class PartMesh {
public:
    explicit PartMesh(std::string_view name) : mesh_(std::make_shared<eng::Mesh>(name)) {}

    // A box given by its centre and size.
    PartMesh& Box(eng::Vector3 centre, eng::Vector3 size, eng::Color color);
    // A box of `size` centred on `centre`, turned by `rotation`.
    PartMesh& Box(eng::Vector3 centre, eng::Vector3 size, eng::Quaternion rotation,
                  eng::Color color);
    // A box given by two opposite corners.
    PartMesh& Span(eng::Vector3 from, eng::Vector3 to, eng::Color color);
    // A rectangle of `size` centred on `centre`, turned by `yaw` degrees about Y; at yaw 0 it
    // faces -Z. It has that one face only, so from behind it is not there at all.
    PartMesh& Pane(eng::Vector3 centre, eng::Vector2 size, float yaw, eng::Color color);
    // A cylinder around its local Y axis, turned by `rotation`, centred on `centre`.
    PartMesh& Cylinder(eng::Vector3 centre, eng::Quaternion rotation, float radius, float height,
                       eng::Color color, int segments = 12);

    // Any mesh, moved by `transform` (see MeshBuilder::Append).
    PartMesh& Add(const eng::Mesh& part, const eng::Matrix4x4& transform);

    // The mesh of every part added so far.
    std::shared_ptr<eng::Mesh> mesh() const;

    // Puts a mesh on an object with a renderer drawing it in that material.
    static void Attach(eng::GameObject& object, std::shared_ptr<eng::Mesh> mesh,
                       std::shared_ptr<eng::Material> material);

private:
    std::shared_ptr<eng::Mesh> mesh_;
    eng::MeshAssembly parts_;
    mutable bool changed_ = false;  // parts added since mesh_ last took them
};

}  // namespace metro::content
