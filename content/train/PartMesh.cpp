/*
 * Turns boxes, panes and cylinders into one coloured mesh. Each shape comes from MeshBuilder, is
 * given a matrix that puts it in place and goes through Add, which collects it and marks the mesh
 * stale. Asking for the mesh copies the collection over only if something was added since the last
 * time.
 */
#include "content/train/PartMesh.h"

#include <cmath>

#include "engine/core/Matrix4x4.h"
#include "engine/gfx/MeshFilter.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/physics/MeshBuilder.h"

namespace metro::content {

PartMesh& PartMesh::Box(eng::Vector3 centre, eng::Vector3 size, eng::Color color) {
    return Add(eng::MeshBuilder::Box(size, color), eng::Matrix4x4::Translate(centre));
}

PartMesh& PartMesh::Box(eng::Vector3 centre, eng::Vector3 size, eng::Quaternion rotation,
                        eng::Color color) {
    return Add(eng::MeshBuilder::Box(size, color),
               eng::Matrix4x4::TRS(centre, rotation, eng::Vector3::one()));
}

PartMesh& PartMesh::Span(eng::Vector3 from, eng::Vector3 to, eng::Color color) {
    // The absolute values let the corners come in any order, which callers that mirror a part by a
    // sign of +1 or -1 rely on: x from 1.4 to 1.3 still gives a width of 0.1.
    const eng::Vector3 size{std::fabs(to.x - from.x), std::fabs(to.y - from.y),
                            std::fabs(to.z - from.z)};
    return Box((from + to) * 0.5f, size, color);
}

PartMesh& PartMesh::Pane(eng::Vector3 centre, eng::Vector2 size, float yaw, eng::Color color) {
    return Add(eng::MeshBuilder::Quad(size, color),
               eng::Matrix4x4::TRS(centre, eng::Quaternion::Euler(0, yaw, 0), eng::Vector3::one()));
}

PartMesh& PartMesh::Cylinder(eng::Vector3 centre, eng::Quaternion rotation, float radius,
                             float height, eng::Color color, int segments) {
    return Add(eng::MeshBuilder::Cylinder(radius, height, segments, true, color),
               eng::Matrix4x4::TRS(centre, rotation, eng::Vector3::one()));
}

PartMesh& PartMesh::Add(const eng::Mesh& part, const eng::Matrix4x4& transform) {
    parts_.Append(part, transform);
    changed_ = true;
    return *this;
}

std::shared_ptr<eng::Mesh> PartMesh::mesh() const {
    // Every call returns the same mesh object, so parts added later reach its earlier holders at
    // the next call.
    if (changed_) {
        parts_.CopyTo(*mesh_);
        changed_ = false;
    }
    return mesh_;
}

void PartMesh::Attach(eng::GameObject& object, std::shared_ptr<eng::Mesh> mesh,
                      std::shared_ptr<eng::Material> material) {
    object.AddComponent<eng::MeshFilter>().SetSharedMesh(std::move(mesh));
    object.AddComponent<eng::MeshRenderer>().SetSharedMaterial(std::move(material));
}

}  // namespace metro::content
