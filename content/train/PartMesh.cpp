#include "content/train/PartMesh.h"

#include <cmath>

#include "engine/core/Matrix4x4.h"
#include "engine/gfx/MeshFilter.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/physics/MeshBuilder.h"

namespace metro::content {

PartMesh& PartMesh::Box(eng::Vector3 centre, eng::Vector3 size, eng::Color color) {
    eng::MeshBuilder::Append(*mesh_, eng::MeshBuilder::Box(size, color),
                             eng::Matrix4x4::Translate(centre));
    return *this;
}

PartMesh& PartMesh::Box(eng::Vector3 centre, eng::Vector3 size, eng::Quaternion rotation,
                        eng::Color color) {
    eng::MeshBuilder::Append(*mesh_, eng::MeshBuilder::Box(size, color),
                             eng::Matrix4x4::TRS(centre, rotation, eng::Vector3::one()));
    return *this;
}

PartMesh& PartMesh::Span(eng::Vector3 from, eng::Vector3 to, eng::Color color) {
    const eng::Vector3 size{std::fabs(to.x - from.x), std::fabs(to.y - from.y),
                            std::fabs(to.z - from.z)};
    return Box((from + to) * 0.5f, size, color);
}

PartMesh& PartMesh::Pane(eng::Vector3 centre, eng::Vector2 size, float yaw, eng::Color color) {
    eng::MeshBuilder::Append(
        *mesh_, eng::MeshBuilder::Quad(size, color),
        eng::Matrix4x4::TRS(centre, eng::Quaternion::Euler(0, yaw, 0), eng::Vector3::one()));
    return *this;
}

PartMesh& PartMesh::Cylinder(eng::Vector3 centre, eng::Quaternion rotation, float radius,
                             float height, eng::Color color, int segments) {
    eng::MeshBuilder::Append(*mesh_,
                             eng::MeshBuilder::Cylinder(radius, height, segments, true, color),
                             eng::Matrix4x4::TRS(centre, rotation, eng::Vector3::one()));
    return *this;
}

void PartMesh::Attach(eng::GameObject& object, std::shared_ptr<eng::Mesh> mesh,
                      std::shared_ptr<eng::Material> material) {
    object.AddComponent<eng::MeshFilter>().SetSharedMesh(std::move(mesh));
    object.AddComponent<eng::MeshRenderer>().SetSharedMaterial(std::move(material));
}

}  // namespace metro::content
