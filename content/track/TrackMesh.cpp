/*
 * Collects flat-shaded faces in parallel arrays of positions, normals, colours and texture
 * coordinates, with an index list over them. The shapes break down into Quad or Tri, which settle
 * the winding, while Append keeps the winding of the mesh it copies; either way the corners go in
 * through Corners. The tiling in force when a face is drawn decides its texture coordinates, so it
 * has to be set first.
 */
#include "content/track/TrackMesh.h"

#include <cmath>
#include <utility>

namespace metro::content {

using eng::Vector2;
using eng::Vector3;

// Each face gets corners of its own, so its normal and colour do not blend into a neighbour's. One
// corner adds one entry to all four arrays, which must stay equally long.
std::uint32_t TrackMesh::Corners(std::initializer_list<Vector3> corners, eng::Color color,
                                 Vector3 n) {
    // Untiled faces span the texture once: a triangle its first three corners, a quad all four.
    static const Vector2 kCornerUv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const auto base = std::uint32_t(vertices_.size());
    const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    std::size_t k = 0;
    for (Vector3 v : corners) {
        vertices_.push_back(v);
        normals_.push_back(n);
        colors_.push_back(color);
        // With a tiling of 4, a corner at z = 10, y = 2 on a wall facing X gets (2.5, 0.5).
        // Position alone decides, so neighbouring faces on one plane meet without a seam.
        if (tiling_ > 0) {
            Vector2 uv = ax >= ay && ax >= az ? Vector2(v.z, v.y)
                         : az >= ay           ? Vector2(v.x, v.y)
                                              : Vector2(v.x, v.z);
            uv_.push_back(uv / tiling_);
        } else {
            uv_.push_back(kCornerUv[k]);
        }
        ++k;
    }
    return base;
}

void TrackMesh::Triangle(Vector3 a, Vector3 b, Vector3 c, eng::Color color, Vector3 n) {
    const std::uint32_t base = Corners({a, b, c}, color, n);
    triangles_.insert(triangles_.end(), {base, base + 1, base + 2});
}

void TrackMesh::Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, eng::Color color, Vector3 facing) {
    // Our meshes wind clockwise seen from the front: the front normal is Cross(b - a, c - a).
    Vector3 n = Vector3::Cross(b - a, c - a);
    // The first three corners can coincide or lie on one line while the fourth still spans a face.
    if (n.sqrMagnitude() < 1e-12f) n = Vector3::Cross(c - a, d - a);
    if (n.sqrMagnitude() < 1e-12f) return;  // a degenerate quad
    if (Vector3::Dot(n, facing) < 0) {
        // Exchanging b and d walks the same outline the other way round.
        std::swap(b, d);
        n = -n;
    }
    n.Normalize();
    // The two triangles a-b-c and a-c-d share their corners: a flat face needs no copies.
    const std::uint32_t base = Corners({a, b, c, d}, color, n);
    triangles_.insert(triangles_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void TrackMesh::Tri(Vector3 a, Vector3 b, Vector3 c, eng::Color color, Vector3 facing) {
    Vector3 n = Vector3::Cross(b - a, c - a);
    if (n.sqrMagnitude() < 1e-12f) return;
    if (Vector3::Dot(n, facing) < 0) {
        std::swap(b, c);
        n = -n;
    }
    Triangle(a, b, c, color, n.normalized());
}

void TrackMesh::Box(const eng::Matrix4x4& m, Vector3 size, eng::Color color) {
    Vector3 h = size * 0.5f;
    auto p = [&](float x, float y, float z) {
        return m.MultiplyPoint3x4({x * h.x, y * h.y, z * h.z});
    };
    Vector3 centre = m.MultiplyPoint3x4({0, 0, 0});
    auto face = [&](Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
        // The direction from the box's centre to the face's settles the winding, so the corner
        // lists below only have to go round each face.
        Quad(a, b, c, d, color, (a + b + c + d) * 0.25f - centre);
    };
    face(p(1, -1, -1), p(1, 1, -1), p(1, 1, 1), p(1, -1, 1));
    face(p(-1, -1, -1), p(-1, -1, 1), p(-1, 1, 1), p(-1, 1, -1));
    face(p(-1, 1, -1), p(-1, 1, 1), p(1, 1, 1), p(1, 1, -1));
    face(p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1), p(-1, -1, 1));
    face(p(-1, -1, 1), p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1));
    face(p(-1, -1, -1), p(-1, 1, -1), p(1, 1, -1), p(1, -1, -1));
}

void TrackMesh::Sweep(const Profile& profile, const std::vector<PathPoint>& path, eng::Color color,
                      Vector2 centre, bool inward) {
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        const PathPoint& a = path[i];
        const PathPoint& b = path[i + 1];
        // The outline is not closed here: a closed profile has to repeat its first point.
        for (std::size_t j = 0; j + 1 < profile.size(); ++j) {
            Vector2 mid = (profile[j] + profile[j + 1]) * 0.5f;
            Vector3 m = (Place(a, mid) + Place(b, mid)) * 0.5f;
            // For a wall from (4.6, -0.45) to (4.6, 2.6) and centre (0, 2.4), the middle is (4.6,
            // 1.075), so c - m points 4.6 sideways toward the path.
            Vector3 c = (Place(a, centre) + Place(b, centre)) * 0.5f;
            Quad(Place(a, profile[j]), Place(a, profile[j + 1]), Place(b, profile[j + 1]),
                 Place(b, profile[j]), color, inward ? c - m : m - c);
        }
    }
}

void TrackMesh::Cap(const Profile& profile, const PathPoint& at, eng::Color color, Vector3 facing) {
    // A fan from the outline's centre: fine for the convex sections it is used on.
    Vector2 mid{0, 0};
    for (Vector2 p : profile) mid = mid + p;
    mid = mid / float(profile.size());
    // The modulo closes the outline; if the profile already repeats its first point, the extra
    // triangle has no area and Tri drops it.
    for (std::size_t j = 0; j < profile.size(); ++j) {
        Vector2 p = profile[j], q = profile[(j + 1) % profile.size()];
        Tri(Place(at, mid), Place(at, p), Place(at, q), color, facing);
    }
}

void TrackMesh::Append(const eng::Mesh& mesh, const eng::Matrix4x4& transform) {
    const auto& v = mesh.vertices();
    const auto& t = mesh.triangles();
    const auto& c = mesh.colors();
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        Vector3 a = transform.MultiplyPoint3x4(v[t[i]]);
        Vector3 b = transform.MultiplyPoint3x4(v[t[i + 1]]);
        Vector3 cc = transform.MultiplyPoint3x4(v[t[i + 2]]);
        // The normal follows the moved corners' own order, so a mirroring transform would turn the
        // faces inside out.
        Vector3 n = Vector3::Cross(b - a, cc - a);
        if (n.sqrMagnitude() < 1e-12f) continue;
        Triangle(a, b, cc, c.empty() ? eng::Color::white() : c[t[i]], n.normalized());
    }
}

std::shared_ptr<eng::Mesh> TrackMesh::Build(std::string_view name) const {
    auto mesh = std::make_shared<eng::Mesh>(name);
    Fill(*mesh);
    return mesh;
}

void TrackMesh::Fill(eng::Mesh& mesh) const {
    // A mesh never tiled is for an untextured material: it carries no texture coordinates.
    mesh.Assign(vertices_, normals_, tiled_ ? uv_ : std::vector<Vector2>(), colors_, triangles_);
}

}  // namespace metro::content
