#pragma once
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/physics/RaycastHit.h"

namespace eng {

// Ray casts against the mesh colliders of active objects.
//
// A ray hits triangles from either side: a ray that starts inside a closed mesh hits its
// far wall, and a probe cast from under a floor hits the floor. The hit's normal is the
// triangle's front-side normal whichever side was hit, so Dot(normal, direction) > 0 tells
// a back-face hit. A ray whose origin lies on a triangle hits it at distance 0. Colliders
// on layers outside the mask are skipped; the default mask is every layer except
// "Ignore Raycast" (2).
class Physics {
public:
    static constexpr std::uint32_t IgnoreRaycastLayer = 1u << 2;
    static constexpr std::uint32_t DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr std::uint32_t AllLayers = 0xFFFFFFFFu;

    // The nearest hit within maxDistance along the direction (any length but zero; it is
    // normalised). False, with `hit` untouched, when nothing is hit.
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit,
                        std::uint32_t layerMask = DefaultRaycastLayers);
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        std::uint32_t layerMask = DefaultRaycastLayers) {
        return Raycast(origin, direction, maxDistance, hit, layerMask);
    }
    // The nearest hit on each collider along the ray, nearest first; returns their count.
    static int RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                          std::vector<RaycastHit>& hits,
                          std::uint32_t layerMask = DefaultRaycastLayers);
};

}  // namespace eng
