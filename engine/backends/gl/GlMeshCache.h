#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/backends/gl/GlApi.h"

namespace eng {
class Mesh;
}

namespace eng::gl {

// GPU copies of meshes: one vertex array per mesh with interleaved position, normal, uv
// and colour, uploaded on first use and again whenever the mesh's version changes.
class GlMeshCache {
public:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
    };

    GlMeshCache() = default;
    ~GlMeshCache();
    GlMeshCache(const GlMeshCache&) = delete;
    GlMeshCache& operator=(const GlMeshCache&) = delete;

    // Null for a mesh without triangles.
    const GpuMesh* Get(const std::shared_ptr<Mesh>& mesh);
    void Purge();
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::weak_ptr<Mesh> source;
        std::uint64_t version = 0;
        GpuMesh gpu;
    };
    void Upload(Entry& e, const Mesh& mesh);
    static void Release(GpuMesh& gpu);

    std::unordered_map<const Mesh*, Entry> entries_;
    std::vector<float> scratch_;
};

}  // namespace eng::gl
