#pragma once
#include "engine/core/Vector3.h"

namespace eng {

class MeshCollider;

// What a ray cast hit. `collider` points at the hit component for immediate use; hold an
// eng::Ref to it to keep it across frames.
struct RaycastHit {
    Vector3 point{};        // world space
    Vector3 normal{};       // world space, unit length: the front side of the hit triangle
    float distance = 0.0f;  // world units from the ray's origin
    MeshCollider* collider = nullptr;
    int triangleIndex = -1;           // triangle number in the collider's mesh (index / 3)
    Vector3 barycentricCoordinate{};  // weights of the triangle's three corners at `point`
};

}  // namespace eng
