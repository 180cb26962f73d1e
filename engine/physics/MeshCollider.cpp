/*
 * Keeps the list of colliders that ray casts walk, adding each on enable and removing it on
 * disable.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/scene/ComponentRegistry.h"

namespace eng {

namespace {
ComponentRegistry<MeshCollider>& Registry() {
    static ComponentRegistry<MeshCollider> registry;
    return registry;
}
}  // namespace

// Destruction also removes it, so the list keeps no dangling pointer.
MeshCollider::~MeshCollider() {
    Registry().Remove(this);
}

void MeshCollider::OnEnable() {
    Registry().Add(this, stamp_);
}
void MeshCollider::OnDisable() {
    Registry().Remove(this);
}

std::span<MeshCollider* const> MeshCollider::All() {
    return Registry().items();
}

}  // namespace eng
