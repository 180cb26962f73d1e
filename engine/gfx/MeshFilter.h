#pragma once
#include <memory>

#include "engine/physics/Mesh.h"
#include "engine/scene/Component.h"

namespace eng {

// Holds the mesh its object's MeshRenderer draws. The mesh is shared: copies of the object
// draw the same one.
class MeshFilter final : public Component {
public:
    const std::shared_ptr<Mesh>& sharedMesh() const { return sharedMesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh) { sharedMesh_ = std::move(mesh); }

private:
    std::shared_ptr<Mesh> sharedMesh_;
};

}  // namespace eng
