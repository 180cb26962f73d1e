#pragma once
#include <cstdint>
#include <memory>

#include "engine/gfx/Material.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/ComponentRegistry.h"

namespace eng {

class MeshFilter;

// Draws the mesh of its object's MeshFilter with one shared material, for every camera
// whose culling mask holds the object's layer, lit by the lights whose culling mask holds
// it. Drawn while its object is active in the hierarchy and it is enabled.
class MeshRenderer final : public Behaviour {
public:
    MeshRenderer() = default;
    MeshRenderer(const MeshRenderer&) = default;
    ~MeshRenderer() override;

    const std::shared_ptr<Material>& sharedMaterial() const { return sharedMaterial_; }
    void SetSharedMaterial(std::shared_ptr<Material> m) { sharedMaterial_ = std::move(m); }
    // The MeshFilter on the same object, or null.
    MeshFilter* meshFilter() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<Material> sharedMaterial_;
    CreationStamp stamp_;
};

}  // namespace eng
