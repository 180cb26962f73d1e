#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/physics/Bounds.h"

namespace eng {

// Triangle geometry in an object's local space, shared between objects (and between the
// copies Instantiate makes) as std::shared_ptr<Mesh>.
//
// Front faces wind clockwise when seen from the front: for a triangle (a, b, c) the outward
// normal is Cross(b - a, c - a) in our left-handed axes. Per-vertex arrays (normals, uv,
// colours) are either empty or exactly as long as the vertex array; triangle indices always
// name existing vertices. A setter given data that would break this logs an error and leaves
// the mesh as it was. Setting the vertices first and the other arrays after is the natural
// order; setting vertices of a new count drops per-vertex arrays of the old count.
//
// The bounds always enclose the vertices (every setter recalculates them). `version()`
// changes with every edit, so a renderer knows when to upload the mesh again.
//
// Scenery may be made only once something reads it (a headless ride never draws it): see
// Deferred. Such a mesh reads exactly as if it had been made at once.
class Mesh {
public:
    Mesh() = default;
    explicit Mesh(std::string_view name) : name_(name) {}

    // A mesh that `build` makes (through the setters of the mesh it is given) on the first
    // read of its geometry, counts or bounds, or on its first edit. The first read makes every
    // mesh still waiting (BuildPending), so that a renderer's first picture of a scene makes
    // them all at once, side by side on several threads: `build` works from what it captured
    // alone and must give valid arrays. Making it is not an edit: its version stays.
    static std::shared_ptr<Mesh> Deferred(std::string_view name, std::function<void(Mesh&)> build);
    // Makes every deferred mesh still waiting.
    static void BuildPending();
    bool contentPending() const { return static_cast<bool>(builder_); }

    const std::string& name() const { return name_; }
    void SetName(std::string_view name) { name_ = name; }

    const std::vector<Vector3>& vertices() const {
        Settle();
        return vertices_;
    }
    const std::vector<Vector3>& normals() const {
        Settle();
        return normals_;
    }
    const std::vector<Vector2>& uv() const {
        Settle();
        return uv_;
    }
    const std::vector<Color>& colors() const {
        Settle();
        return colors_;
    }
    // Three vertex indices per triangle.
    const std::vector<std::uint32_t>& triangles() const {
        Settle();
        return triangles_;
    }

    // Each returns false (and logs why) when the data does not fit the mesh.
    bool SetVertices(std::vector<Vector3> vertices);
    bool SetNormals(std::vector<Vector3> normals);
    bool SetUV(std::vector<Vector2> uv);
    bool SetColors(std::vector<Color> colors);
    bool SetTriangles(std::vector<std::uint32_t> triangles);
    // Every array at once, checked together; per-vertex arrays may be empty.
    bool Assign(std::vector<Vector3> vertices, std::vector<Vector3> normals,
                std::vector<Vector2> uv, std::vector<Color> colors,
                std::vector<std::uint32_t> triangles);
    void Clear();

    std::size_t vertexCount() const {
        Settle();
        return released_ ? releasedVertices_ : vertices_.size();
    }
    std::size_t triangleCount() const {
        Settle();
        return (released_ ? releasedIndices_ : triangles_.size()) / 3;
    }

    // A mesh nothing reads back (scenery: no collider, no picking) can be marked not
    // readable; a renderer that drops uploaded copies then frees its arrays once the GPU
    // has them (ReleaseArrays). Counts, bounds and version stay; the arrays read empty until
    // they are set again, which makes the mesh whole (and due for upload) again.
    bool isReadable() const { return readable_; }
    void SetReadable(bool readable) { readable_ = readable; }
    bool arraysReleased() const { return released_; }
    // Frees the arrays of a mesh that is not readable; a readable mesh keeps them.
    void ReleaseArrays();
    const Bounds& bounds() const {
        Settle();
        return bounds_;
    }
    std::uint64_t version() const { return version_; }

    // Smooth normals: each vertex gets the area-weighted average of the faces around it.
    // Vertices that are not shared between faces keep those faces hard.
    void RecalculateNormals();
    void RecalculateBounds();

private:
    // Makes a deferred mesh not made yet, with every other one waiting.
    void Settle() const {
        if (builder_) MakeNow(true);
    }
    // Runs the builder, if it has not run yet (with every other waiting one when `all`).
    void MakeNow(bool all) const;
    bool CheckVertexArray(std::size_t size, std::size_t vertexCount, std::string_view what) const;
    bool CheckTriangles(const std::vector<std::uint32_t>& triangles, std::size_t vertexCount) const;
    template <class T>
    bool SetVertexArray(std::vector<T>& field, std::vector<T> values, std::string_view what);
    void Changed() {
        ++version_;
        released_ = false;
    }

    std::string name_;
    // Mutable only so that a deferred mesh can be made on its first read.
    mutable std::vector<Vector3> vertices_;
    mutable std::vector<Vector3> normals_;
    mutable std::vector<Vector2> uv_;
    mutable std::vector<Color> colors_;
    mutable std::vector<std::uint32_t> triangles_;
    mutable Bounds bounds_;
    mutable std::function<void(Mesh&)> builder_;
    std::uint64_t version_ = 0;
    bool readable_ = true;
    bool released_ = false;
    std::size_t releasedVertices_ = 0, releasedIndices_ = 0;
};

}  // namespace eng
