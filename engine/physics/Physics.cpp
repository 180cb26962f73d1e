#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Matrix4x4.h"
#include "engine/physics/MeshCollider.h"
#include "engine/scene/GameObject.h"

namespace eng {

namespace {

// Slack on the barycentric range, so that a ray through a shared edge cannot slip between
// the two triangles by rounding.
constexpr float kEdgeSlack = 1e-6f;

// The nearest hit on one collider with distance at most maxT. The cast runs in the mesh's
// local space with the world direction carried over unnormalised, so its ray parameter is
// the world distance whatever the scale.
bool CastCollider(MeshCollider& collider, Vector3 origin, Vector3 direction, float maxT,
                  RaycastHit& hit) {
    const Mesh* mesh = collider.sharedMesh().get();
    if (!mesh || mesh->triangles().empty()) return false;
    const Matrix4x4 worldToLocal = collider.transform().worldToLocalMatrix();
    if (worldToLocal(3, 3) == 0.0f) return false;  // zero scale: flat to nothing
    const Vector3 o = worldToLocal.MultiplyPoint3x4(origin);
    const Vector3 d = worldToLocal.MultiplyVector(direction);

    Bounds box = mesh->bounds();
    box.extents += Vector3::one() * (1e-5f * (1.0f + box.extents.magnitude()));
    if (!box.IntersectRay(o, d, maxT)) return false;

    const auto& v = mesh->vertices();
    const auto& tris = mesh->triangles();
    float best = maxT;
    std::size_t bestTri = tris.size();
    float bestU = 0, bestV = 0;
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
        // Moller-Trumbore, accepting either winding.
        const Vector3 a = v[tris[i]];
        const Vector3 e1 = v[tris[i + 1]] - a, e2 = v[tris[i + 2]] - a;
        const Vector3 p = Vector3::Cross(d, e2);
        const float det = Vector3::Dot(e1, p);
        if (det == 0.0f) continue;
        const float inv = 1.0f / det;
        const Vector3 s = o - a;
        const float u = Vector3::Dot(s, p) * inv;
        if (!(u >= -kEdgeSlack && u <= 1.0f + kEdgeSlack)) continue;  // NaN fails too
        const Vector3 q = Vector3::Cross(s, e1);
        const float w = Vector3::Dot(d, q) * inv;
        if (!(w >= -kEdgeSlack && u + w <= 1.0f + kEdgeSlack)) continue;
        const float t = Vector3::Dot(e2, q) * inv;
        if (!(t >= 0.0f && t <= best)) continue;
        best = t;
        bestTri = i;
        bestU = u;
        bestV = w;
    }
    if (bestTri == tris.size()) return false;

    const Vector3 a = v[tris[bestTri]];
    const Vector3 localNormal = Vector3::Cross(v[tris[bestTri + 1]] - a, v[tris[bestTri + 2]] - a);
    // Normals go to world space by the inverse transpose of the local-to-world matrix.
    const Vector3 n = worldToLocal.transpose().MultiplyVector(localNormal).normalized();
    hit.point = origin + direction * best;
    hit.normal = n;
    hit.distance = best;
    hit.collider = &collider;
    hit.triangleIndex = int(bestTri / 3);
    hit.barycentricCoordinate = {1.0f - bestU - bestV, bestU, bestV};
    return true;
}

bool Usable(const MeshCollider& c, std::uint32_t layerMask) {
    return c.isActiveAndEnabled() && (layerMask & (1u << c.gameObject().layer())) != 0;
}

bool ValidRay(Vector3& direction, float maxDistance) {
    if (!(maxDistance >= 0.0f)) return false;
    direction = direction.normalized();
    return direction != Vector3::zero();
}

}  // namespace

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit,
                      std::uint32_t layerMask) {
    if (!ValidRay(direction, maxDistance)) return false;
    RaycastHit nearest;
    float reach = maxDistance;
    bool found = false;
    for (MeshCollider* c : MeshCollider::All()) {
        if (!Usable(*c, layerMask)) continue;
        RaycastHit h;
        if (CastCollider(*c, origin, direction, reach, h)) {
            nearest = h;
            reach = h.distance;
            found = true;
        }
    }
    if (found) hit = nearest;
    return found;
}

int Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                        std::vector<RaycastHit>& hits, std::uint32_t layerMask) {
    hits.clear();
    if (!ValidRay(direction, maxDistance)) return 0;
    for (MeshCollider* c : MeshCollider::All()) {
        RaycastHit h;
        if (Usable(*c, layerMask) && CastCollider(*c, origin, direction, maxDistance, h))
            hits.push_back(h);
    }
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& x, const RaycastHit& y) {
        return x.distance < y.distance;
    });
    return int(hits.size());
}

}  // namespace eng
