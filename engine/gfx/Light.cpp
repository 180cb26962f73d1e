/*
 * Keeps a light listed in RenderRegistry while it is enabled, and unlists it on destruction.
 */
#include "engine/gfx/Light.h"

#include "engine/gfx/RenderRegistry.h"
#include "engine/scene/ComponentRegistry.h"

namespace eng {

Light::~Light() {
    RenderRegistry::Remove(*this);
}

void Light::OnEnable() {
    RenderRegistry::Add(*this, stamp_);
}
void Light::OnDisable() {
    RenderRegistry::Remove(*this);
}

}  // namespace eng
