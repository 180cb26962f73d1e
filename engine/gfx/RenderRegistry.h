#pragma once
#include <span>

namespace eng {

class Camera;
class CreationStamp;
class Light;
class MeshRenderer;

// What a renderer draws each frame, without walking the scene: the cameras, lights and
// mesh renderers that are active in the hierarchy and enabled, each list in creation
// order. The components keep the lists themselves as they are enabled and disabled.
class RenderRegistry {
public:
    static std::span<Camera* const> cameras();
    static std::span<Light* const> lights();
    static std::span<MeshRenderer* const> renderers();

private:
    friend class Camera;
    friend class Light;
    friend class MeshRenderer;
    static void Add(Camera& c, const CreationStamp& stamp);
    static void Remove(Camera& c);
    static void Add(Light& l, const CreationStamp& stamp);
    static void Remove(Light& l);
    static void Add(MeshRenderer& r, const CreationStamp& stamp);
    static void Remove(MeshRenderer& r);
};

}  // namespace eng
