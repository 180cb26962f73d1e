/*
 * Gathers transformed parts in plain arrays and hands them to a mesh in one Assign, so checks and
 * bounds run once and not per part. Append keeps each per-vertex array either empty or as long as
 * the vertex array, filling in whatever one side lacks. CopyTo leaves the gathered arrays in place
 * for more parts, while MoveTo empties them.
 */
#include "engine/physics/MeshAssembly.h"

#include <utility>

namespace eng {

namespace {

// Smooth normals of a mesh that has none, as Mesh::RecalculateNormals gives them.
std::vector<Vector3> SmoothNormals(const std::vector<Vector3>& vertices,
                                   const std::vector<std::uint32_t>& triangles) {
    if (vertices.empty()) return {};
    Mesh copy;
    copy.Assign(vertices, {}, {}, {}, triangles);
    copy.RecalculateNormals();
    return copy.normals();
}

}  // namespace

MeshAssembly::MeshAssembly(const Mesh& start)
    : vertices_(start.vertices()),
      normals_(start.normals()),
      uv_(start.uv()),
      colors_(start.colors()),
      triangles_(start.triangles()) {}

void MeshAssembly::Append(const Mesh& part, const Matrix4x4& transform) {
    // Taken before any vertex is added: `base` is both the number of earlier vertices to pad for
    // and the offset of the part's indices.
    const std::size_t base = vertices_.size(), count = part.vertexCount();
    const bool withNormals = !normals_.empty() || !part.normals().empty();
    const bool withUV = !uv_.empty() || !part.uv().empty();
    const bool withColors = !colors_.empty() || !part.colors().empty();

    // A mesh that lacks normals gets smooth ones computed, as RecalculateNormals would.
    if (withNormals && normals_.empty()) normals_ = SmoothNormals(vertices_, triangles_);

    // Must follow the step above, whose computed normals may cover only the earlier vertices.
    for (const Vector3& v : part.vertices()) vertices_.push_back(transform.MultiplyPoint3x4(v));

    if (withNormals) {
        // The inverse transpose keeps normals perpendicular under uneven scale. Doubling x turns
        // the tangent (1, -1, 0) into (2, -1, 0), and the normal (1, 1, 0) into (0.5, 1, 0), whose
        // dot product is still 0.
        const Matrix4x4 normalMatrix = transform.inverse().transpose();
        const std::vector<Vector3> computed = part.normals().empty()
                                                  ? SmoothNormals(part.vertices(), part.triangles())
                                                  : std::vector<Vector3>{};
        for (const Vector3& n : part.normals().empty() ? computed : part.normals())
            normals_.push_back(normalMatrix.MultiplyVector(n).normalized());
    }
    if (withUV) {
        // The first resize pads only if the array was empty, the last only if the part has no uv.
        // Four vertices without uv plus three with them give four (0, 0) entries, then the part's
        // three.
        uv_.resize(base, Vector2{});
        uv_.insert(uv_.end(), part.uv().begin(), part.uv().end());
        uv_.resize(base + count, Vector2{});
    }
    if (withColors) {
        colors_.resize(base, Color::white());
        colors_.insert(colors_.end(), part.colors().begin(), part.colors().end());
        colors_.resize(base + count, Color::white());
    }

    // A mirroring transform turns clockwise into counter-clockwise: swap two corners back.
    const float det =
        transform(0, 0) * (transform(1, 1) * transform(2, 2) - transform(1, 2) * transform(2, 1)) -
        transform(0, 1) * (transform(1, 0) * transform(2, 2) - transform(1, 2) * transform(2, 0)) +
        transform(0, 2) * (transform(1, 0) * transform(2, 1) - transform(1, 1) * transform(2, 0));
    const auto& src = part.triangles();
    for (std::size_t i = 0; i + 2 < src.size(); i += 3) {
        const std::uint32_t a = src[i] + std::uint32_t(base), b = src[i + 1] + std::uint32_t(base),
                            c = src[i + 2] + std::uint32_t(base);
        // Scaling by (-1, 1, 1) gives a determinant of -1, so triangle (0, 1, 2) is stored as (0,
        // 2, 1).
        if (det < 0)
            triangles_.insert(triangles_.end(), {a, c, b});
        else
            triangles_.insert(triangles_.end(), {a, b, c});
    }
}

void MeshAssembly::CopyTo(Mesh& mesh) const {
    mesh.Assign(vertices_, normals_, uv_, colors_, triangles_);
}

void MeshAssembly::MoveTo(Mesh& mesh) {
    mesh.Assign(std::move(vertices_), std::move(normals_), std::move(uv_), std::move(colors_),
                std::move(triangles_));
    // Moved-from vectors hold unspecified contents, so clearing them is what guarantees an empty
    // assembly that can be filled again.
    vertices_.clear();
    normals_.clear();
    uv_.clear();
    colors_.clear();
    triangles_.clear();
}

}  // namespace eng
