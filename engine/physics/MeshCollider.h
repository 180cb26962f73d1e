#pragma once
#include <cstdint>
#include <memory>
#include <span>

#include "engine/physics/Mesh.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/ComponentRegistry.h"

namespace eng {

// Makes a mesh solid for ray casts. The mesh is shared (copies keep the same one). Ray
// casts see the collider while its object is active in the hierarchy and it is enabled;
// it is on its object's layer.
class MeshCollider final : public Behaviour {
public:
    MeshCollider() = default;
    MeshCollider(const MeshCollider&) = default;
    ~MeshCollider() override;

    const std::shared_ptr<Mesh>& sharedMesh() const { return sharedMesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh) { sharedMesh_ = std::move(mesh); }

    void OnEnable() override;
    void OnDisable() override;

    // The colliders ray casts consider, in creation order.
    static std::span<MeshCollider* const> All();

private:
    std::shared_ptr<Mesh> sharedMesh_;
    CreationStamp stamp_;
};

}  // namespace eng
