/*
 * Checks and stores triangle geometry, and makes deferred meshes when they are first needed. Edits
 * settle a waiting builder first, check the new data against the arrays it must agree with, and
 * only then move it in and call Changed, so refused data leaves the arrays alone. Deferred meshes
 * wait in one shared list. Settle leads through MakeNow and BuildPending to that list, whose pass
 * calls MakeNow again for the single meshes.
 */
#include "engine/physics/Mesh.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/PendingAssets.h"

namespace eng {

namespace {
std::string Label(const std::string& name) {
    return "Mesh '" + name + "': ";
}
// Built on the first call, so a mesh deferred during another file's static initialisation still
// finds the list ready.
PendingAssets<Mesh>& Unmade() {
    static PendingAssets<Mesh> pending;
    return pending;
}
}  // namespace

std::shared_ptr<Mesh> Mesh::Deferred(std::string_view name, std::function<void(Mesh&)> build) {
    auto mesh = std::make_shared<Mesh>(name);
    // Without a builder this is an ordinary empty mesh: it stays at version 0 and is not put on
    // the list.
    if (!build) return mesh;
    mesh->builder_ = std::move(build);
    mesh->version_ = 1;  // as if its arrays were set
    Unmade().Add(mesh);
    return mesh;
}

void Mesh::BuildPending() {
    // Passes false because this already is the pass over the list; true would start BuildPending
    // again from inside it.
    Unmade().MakeAll([](const Mesh& m) {
        m.MakeNow(false);
        return std::string();
    });
}

void Mesh::MakeNow(bool all) const {
    if (all) BuildPending();
    // A copy of a waiting mesh carries the builder but was not added to the list, so it is still
    // unmade here and builds itself below.
    if (!builder_) return;  // made with the others
    // A moved-from std::function is left in an unspecified state, so it is nulled explicitly: an
    // empty builder_ is what marks the mesh as made.
    const std::function<void(Mesh&)> build = std::move(builder_);
    builder_ = nullptr;
    // The builder fills a scratch mesh, whose setters raise the scratch version and not this one.
    // The arrays and the bounds already worked out for them are then moved over.
    Mesh made(name_);
    build(made);
    vertices_ = std::move(made.vertices_);
    normals_ = std::move(made.normals_);
    uv_ = std::move(made.uv_);
    colors_ = std::move(made.colors_);
    triangles_ = std::move(made.triangles_);
    bounds_ = made.bounds_;
}

// The vertex count is a parameter because Assign checks against the incoming vertices, not the
// current ones. Size 0 means the array is absent and fits any mesh.
bool Mesh::CheckVertexArray(std::size_t size, std::size_t vertexCount,
                            std::string_view what) const {
    if (size == 0 || size == vertexCount) return true;
    Log::Error(Label(name_) + std::string(what) + " has " + std::to_string(size) + " entries for " +
               std::to_string(vertexCount) + " vertices; not set");
    return false;
}

bool Mesh::CheckTriangles(const std::vector<std::uint32_t>& triangles,
                          std::size_t vertexCount) const {
    if (triangles.size() % 3 != 0) {
        Log::Error(Label(name_) + "triangle index count " + std::to_string(triangles.size()) +
                   " is not a multiple of 3; not set");
        return false;
    }
    for (std::uint32_t index : triangles) {
        if (index >= vertexCount) {
            Log::Error(Label(name_) + "triangle index " + std::to_string(index) +
                       " is beyond the " + std::to_string(vertexCount) + " vertices; not set");
            return false;
        }
    }
    return true;
}

bool Mesh::SetVertices(std::vector<Vector3> vertices) {
    Settle();
    // The triangles already set must still fit: going from 8 vertices to 4 is refused while some
    // triangle names vertex 5. An equal count keeps the normals, uv and colours untouched, so
    // normals are not recomputed for moved vertices.
    if (!CheckTriangles(triangles_, vertices.size())) return false;
    if (vertices.size() != vertices_.size()) {
        normals_.clear();
        uv_.clear();
        colors_.clear();
    }
    vertices_ = std::move(vertices);
    RecalculateBounds();
    Changed();
    return true;
}

template <class T>
bool Mesh::SetVertexArray(std::vector<T>& field, std::vector<T> values, std::string_view what) {
    // Settling comes before the size check, since a waiting mesh has no vertices to count yet.
    // `field` stays valid because making the mesh replaces the member's contents, not the member.
    Settle();
    if (!CheckVertexArray(values.size(), vertices_.size(), what)) return false;
    field = std::move(values);
    Changed();
    return true;
}

bool Mesh::SetNormals(std::vector<Vector3> normals) {
    return SetVertexArray(normals_, std::move(normals), "normals");
}
bool Mesh::SetUV(std::vector<Vector2> uv) {
    return SetVertexArray(uv_, std::move(uv), "uv");
}
bool Mesh::SetColors(std::vector<Color> colors) {
    return SetVertexArray(colors_, std::move(colors), "colors");
}

bool Mesh::SetTriangles(std::vector<std::uint32_t> triangles) {
    Settle();
    if (!CheckTriangles(triangles, vertices_.size())) return false;
    triangles_ = std::move(triangles);
    Changed();
    return true;
}

bool Mesh::Assign(std::vector<Vector3> vertices, std::vector<Vector3> normals,
                  std::vector<Vector2> uv, std::vector<Color> colors,
                  std::vector<std::uint32_t> triangles) {
    Settle();
    const std::size_t n = vertices.size();
    // Everything is checked against the new count before the first move, so a failure cannot leave
    // a mix of old and new arrays.
    if (!CheckVertexArray(normals.size(), n, "normals") || !CheckVertexArray(uv.size(), n, "uv") ||
        !CheckVertexArray(colors.size(), n, "colors") || !CheckTriangles(triangles, n))
        return false;
    vertices_ = std::move(vertices);
    normals_ = std::move(normals);
    uv_ = std::move(uv);
    colors_ = std::move(colors);
    triangles_ = std::move(triangles);
    RecalculateBounds();
    Changed();
    return true;
}

void Mesh::ReleaseArrays() {
    // A second call must stop here, or it would overwrite the remembered counts with the sizes of
    // the emptied arrays, which are 0.
    if (readable_ || released_ || builder_) return;
    releasedVertices_ = vertices_.size();
    releasedIndices_ = triangles_.size();
    // Swapped out rather than cleared, so that their memory goes back.
    std::vector<Vector3>().swap(vertices_);
    std::vector<Vector3>().swap(normals_);
    std::vector<Vector2>().swap(uv_);
    std::vector<Color>().swap(colors_);
    std::vector<std::uint32_t>().swap(triangles_);
    released_ = true;
}

void Mesh::Clear() {
    // Uses up a waiting builder, which would otherwise fill the cleared mesh again on its next
    // read.
    Settle();
    vertices_.clear();
    normals_.clear();
    uv_.clear();
    colors_.clear();
    triangles_.clear();
    bounds_ = {};
    Changed();
}

void Mesh::RecalculateNormals() {
    Settle();
    std::vector<Vector3> sums(vertices_.size());
    for (std::size_t i = 0; i + 2 < triangles_.size(); i += 3) {
        const std::uint32_t a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
        // Twice the triangle's area along its normal: larger faces weigh more.
        const Vector3 n = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        sums[a] += n;
        sums[b] += n;
        sums[c] += n;
    }
    for (Vector3& n : sums) n = n.normalized();
    normals_ = std::move(sums);
    Changed();
}

// Leaves the version alone; the edits that call it follow with Changed. The range starts from the
// first vertex, not from zero, so a mesh away from the origin is not stretched to reach it: x from
// 2 to 6 gives centre 4 and extent 2.
void Mesh::RecalculateBounds() {
    Settle();
    if (vertices_.empty()) {
        bounds_ = {};
        return;
    }
    Vector3 lo = vertices_.front(), hi = vertices_.front();
    for (const Vector3& v : vertices_) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    bounds_.SetMinMax(lo, hi);
}

}  // namespace eng
