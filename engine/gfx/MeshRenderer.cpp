/*
 * Lists a renderer in RenderRegistry while it is enabled and unlists it on destruction.
 */
#include "engine/gfx/MeshRenderer.h"

#include "engine/gfx/MeshFilter.h"
#include "engine/gfx/RenderRegistry.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"

namespace eng {

MeshRenderer::~MeshRenderer() {
    RenderRegistry::Remove(*this);
}

MeshFilter* MeshRenderer::meshFilter() const {
    // Looked up on each call, so no pointer to the filter is stored here.
    return GetComponent<MeshFilter>();
}

void MeshRenderer::OnEnable() {
    RenderRegistry::Add(*this, stamp_);
}
void MeshRenderer::OnDisable() {
    RenderRegistry::Remove(*this);
}

}  // namespace eng
