#pragma once
#include "engine/core/Color.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/physics/Mesh.h"

namespace eng {

// Procedural geometry for content built in code: simple solids, combined into one mesh by
// appending transformed parts. Every result has normals, uv and vertex colours, and its
// faces wind clockwise seen from outside (see Mesh).
class MeshBuilder {
public:
    // A box of that size centred on the origin. Four vertices per face, so faces stay flat;
    // uv runs 0..1 across each face.
    static Mesh Box(Vector3 size, Color color = Color::white());
    // A rectangle in the XY plane centred on the origin, facing -Z (toward a camera that
    // looks along +Z); uv (0, 0) at its lower left corner seen from the front.
    static Mesh Quad(Vector2 size, Color color = Color::white());
    // An upright cylinder around the Y axis centred on the origin, with smooth sides of
    // `segments` facets (at least 3) and flat caps unless `caps` is false. The side's uv runs
    // 0..1 around and up.
    static Mesh Cylinder(float radius, float height, int segments = 16, bool caps = true,
                         Color color = Color::white());

    // Appends `part`, moved by `transform` (any mix of translation, rotation and scale), to
    // `into`. Normals follow the transform's inverse transpose; a mirroring transform flips
    // the winding so that faces stay outward. A per-vertex array present in one mesh only is
    // completed for the other: computed normals, uv (0, 0), white.
    static void Append(Mesh& into, const Mesh& part,
                       const Matrix4x4& transform = Matrix4x4::identity());
};

}  // namespace eng
