/*
 * Holds the process-wide lists of cameras, lights and mesh renderers that drawing code reads.
 * Components add themselves with their creation stamp when enabled and remove themselves when
 * disabled or destroyed; the lists hold plain pointers and own nothing.
 */
#include "engine/gfx/RenderRegistry.h"

#include "engine/gfx/Camera.h"
#include "engine/gfx/Light.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/scene/ComponentRegistry.h"

namespace eng {

namespace {
// Each component type gets its own list, built on first use, so it is ready however early a
// component registers.
template <class T>
ComponentRegistry<T>& Registry() {
    static ComponentRegistry<T> registry;
    return registry;
}
}  // namespace

// A view of the live list: don't enable, disable or destroy cameras while walking it.
std::span<Camera* const> RenderRegistry::cameras() {
    return Registry<Camera>().items();
}
std::span<Light* const> RenderRegistry::lights() {
    return Registry<Light>().items();
}
std::span<MeshRenderer* const> RenderRegistry::renderers() {
    return Registry<MeshRenderer>().items();
}

void RenderRegistry::Add(Camera& c, const CreationStamp& stamp) {
    Registry<Camera>().Add(&c, stamp);
}
void RenderRegistry::Remove(Camera& c) {
    Registry<Camera>().Remove(&c);
}
void RenderRegistry::Add(Light& l, const CreationStamp& stamp) {
    Registry<Light>().Add(&l, stamp);
}
void RenderRegistry::Remove(Light& l) {
    Registry<Light>().Remove(&l);
}
void RenderRegistry::Add(MeshRenderer& r, const CreationStamp& stamp) {
    Registry<MeshRenderer>().Add(&r, stamp);
}
void RenderRegistry::Remove(MeshRenderer& r) {
    Registry<MeshRenderer>().Remove(&r);
}

}  // namespace eng
