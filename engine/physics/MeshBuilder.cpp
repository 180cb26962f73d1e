/*
 * Builds simple solids vertex by vertex and joins meshes. The shapes fill a Geometry, which keeps
 * its per-vertex arrays in step and picks each triangle's winding from the direction it should
 * face, so the shape code need not list corners in winding order. Build then moves the arrays into
 * a Mesh through Assign. Append works on a MeshAssembly instead.
 */
#include "engine/physics/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/Mathf.h"
#include "engine/physics/MeshAssembly.h"

namespace eng {

namespace {

// Arrays under construction; triangles are wound so that they face a given normal.
struct Geometry {
    std::vector<Vector3> vertices, normals;
    std::vector<Vector2> uv;
    std::vector<Color> colors;
    std::vector<std::uint32_t> triangles;
    // Copied into each vertex as it is added, so it has to be set before the first Vertex call.
    Color color;

    // Extends all four per-vertex arrays together, which gives them the equal lengths Assign
    // demands, and returns the new vertex's index.
    std::uint32_t Vertex(Vector3 p, Vector3 n, Vector2 t) {
        vertices.push_back(p);
        normals.push_back(n);
        uv.push_back(t);
        colors.push_back(color);
        return std::uint32_t(vertices.size() - 1);
    }
    // Emits the triangle wound clockwise when seen from the side `facing` points to.
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, Vector3 facing) {
        const Vector3 n = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        // A negative dot product means the corners wind the wrong way for `facing`; swapping two
        // of them reverses that. A triangle without area gives 0 and keeps its order.
        if (Vector3::Dot(n, facing) < 0) std::swap(b, c);
        triangles.insert(triangles.end(), {a, b, c});
    }
    // Corners in order around the rectangle; uv (0,0) (1,0) (1,1) (0,1) on them.
    void Face(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, Vector3 normal) {
        const std::uint32_t a = Vertex(p0, normal, {0, 0}), b = Vertex(p1, normal, {1, 0});
        const std::uint32_t c = Vertex(p2, normal, {1, 1}), d = Vertex(p3, normal, {0, 1});
        // Both triangles share the diagonal from p0 to p2, so the corners must go round the
        // rectangle, in either direction.
        Triangle(a, b, c, normal);
        Triangle(a, c, d, normal);
    }
    Mesh Build(std::string_view name) {
        Mesh mesh(name);
        // Moves the arrays out, so a Geometry serves for one Build.
        mesh.Assign(std::move(vertices), std::move(normals), std::move(uv), std::move(colors),
                    std::move(triangles));
        return mesh;
    }
};

}  // namespace

Mesh MeshBuilder::Box(Vector3 size, Color color) {
    const Vector3 h{std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f, std::fabs(size.z) * 0.5f};
    Geometry g;
    g.color = color;
    // For each axis, the two faces across it; u and v span the face.
    for (int axis = 0; axis < 3; ++axis) {
        // The other two axes in cyclic order: x gives y and z, y gives z and x, z gives x and y.
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        for (float side : {-1.0f, 1.0f}) {
            Vector3 normal{}, corner[4];
            normal[axis] = side;
            // These signs walk round the face, as Face needs. For size (2, 4, 6) the top face has
            // u along z and v along x, so it starts at (-1, 2, -3) and goes on to (-1, 2, 3).
            const float su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
            for (int i = 0; i < 4; ++i) {
                corner[i][axis] = side * h[axis];
                corner[i][u] = su[i] * h[u];
                corner[i][v] = sv[i] * h[v];
            }
            g.Face(corner[0], corner[1], corner[2], corner[3], normal);
        }
    }
    return g.Build("Box");
}

Mesh MeshBuilder::Quad(Vector2 size, Color color) {
    const float w = std::fabs(size.x) * 0.5f, h = std::fabs(size.y) * 0.5f;
    Geometry g;
    g.color = color;
    // In this order the corners cross toward +Z, so Triangle swaps two of them to face -Z.
    g.Face({-w, -h, 0}, {w, -h, 0}, {w, h, 0}, {-w, h, 0}, Vector3::back());
    return g.Build("Quad");
}

Mesh MeshBuilder::Cylinder(float radius, float height, int segments, bool caps, Color color) {
    segments = std::max(segments, 3);
    const float r = std::fabs(radius), h = std::fabs(height) * 0.5f;
    Geometry g;
    g.color = color;
    // Sides: one column more than facets, so the uv seam has its own vertices.
    for (int i = 0; i <= segments; ++i) {
        const float a = 2.0f * Mathf::PI * float(i) / float(segments);
        const Vector3 n{std::sin(a), 0, std::cos(a)};
        const float u = float(i) / float(segments);
        // Bottom, then top: column i has indices 2i and 2i + 1, which the facet loop relies on. 16
        // segments make 17 columns, 34 vertices.
        g.Vertex({n.x * r, -h, n.z * r}, n, {u, 0});
        g.Vertex({n.x * r, h, n.z * r}, n, {u, 1});
    }
    for (int i = 0; i < segments; ++i) {
        const std::uint32_t b0 = std::uint32_t(2 * i), t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
        // The angle of the facet's middle, half a step past its first column, gives the direction
        // the flat facet faces.
        const float a = 2.0f * Mathf::PI * (float(i) + 0.5f) / float(segments);
        const Vector3 out{std::sin(a), 0, std::cos(a)};
        g.Triangle(b0, t0, t1, out);
        g.Triangle(b0, t1, b1, out);
    }
    if (caps) {
        for (float side : {-1.0f, 1.0f}) {
            const Vector3 n{0, side, 0};
            // The caps get vertices of their own, since the side's rim vertices carry outward
            // normals that would shade the caps as round.
            const std::uint32_t centre = g.Vertex({0, side * h, 0}, n, {0.5f, 0.5f});
            const std::uint32_t first = std::uint32_t(g.vertices.size());
            for (int i = 0; i < segments; ++i) {
                const float a = 2.0f * Mathf::PI * float(i) / float(segments);
                const float s = std::sin(a), c = std::cos(a);
                g.Vertex({s * r, side * h, c * r}, n, {0.5f + 0.5f * s, 0.5f + 0.5f * c});
            }
            // The rim has no doubled seam vertex, so the last triangle wraps round: with 16
            // segments, i = 15 joins rim vertices 15 and 0.
            for (int i = 0; i < segments; ++i)
                g.Triangle(centre, first + std::uint32_t(i),
                           first + std::uint32_t((i + 1) % segments), n);
        }
    }
    return g.Build("Cylinder");
}

void MeshBuilder::Append(Mesh& into, const Mesh& part, const Matrix4x4& transform) {
    // Works on a copy of `into`, which changes only in MoveTo, so `part` may be the same mesh.
    MeshAssembly assembly(into);
    assembly.Append(part, transform);
    assembly.MoveTo(into);
}

}  // namespace eng
