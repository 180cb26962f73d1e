#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/backends/gl/GlApi.h"
#include "engine/core/Vector3.h"

namespace eng {
class Mesh;
}

namespace eng::gl {

// GPU copies of meshes: one vertex array per mesh with interleaved position, normal, uv
// and colour, uploaded on first use and again whenever the mesh's version changes.
//
// Big meshes (a whole tunnel section, a station) are split at upload into chunks of nearby
// triangles, each with its own bounding sphere, so that the renderer can leave out the
// parts outside the view and draw the near parts first. The triangles are reordered chunk
// by chunk and the vertices in the order the triangles first use them; what is drawn is the
// same triangles.
class GlMeshCache {
public:
    struct Chunk {
        Vector3 center;  // of its bounding sphere, in the mesh's space
        float radius = 0;
        GLsizei first = 0, count = 0;  // indices
        GLuint minVertex = 0, maxVertex = 0;
    };
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
        GLuint vertexCount = 0;
        std::vector<Chunk> chunks;  // empty for a mesh small enough to draw whole
    };
    // Meshes with more triangles than twice this are chunked; a chunk has at most this
    // many, and spans at most kChunkLength along its longest side.
    static constexpr int kChunkTriangles = 256;
    static constexpr float kChunkLength = 40.0f;

    GlMeshCache() = default;
    ~GlMeshCache();
    GlMeshCache(const GlMeshCache&) = delete;
    GlMeshCache& operator=(const GlMeshCache&) = delete;

    // Null for a mesh without triangles.
    const GpuMesh* Get(const std::shared_ptr<Mesh>& mesh);
    void Purge();
    std::size_t size() const { return entries_.size(); }
    // Bytes of the vertex and index buffers held.
    std::size_t bytes() const;
    // Whether the arrays of meshes marked not readable are freed once uploaded (off by
    // default). Only for the one renderer of a run: another could not upload them again.
    void SetReleaseUnreadable(bool on) { releaseUnreadable_ = on; }
    // Whether big meshes are chunked (on by default); applies to meshes uploaded after.
    bool chunking() const { return chunking_; }
    void SetChunking(bool on) { chunking_ = on; }

private:
    struct Entry {
        std::weak_ptr<Mesh> source;
        std::uint64_t version = 0;
        GpuMesh gpu;
    };
    void Upload(Entry& e, const Mesh& mesh);
    // Splits triangles [begin, end) of order_ (indices of triangles) until each part is
    // small enough, appending the parts to `chunks` in order.
    void Split(const Mesh& mesh, std::size_t begin, std::size_t end, std::vector<Chunk>& chunks);
    static void Release(GpuMesh& gpu);

    std::unordered_map<const Mesh*, Entry> entries_;
    std::vector<float> scratch_;
    std::vector<std::uint32_t> order_, indices_, remap_;
    std::vector<Vector3> centroids_;
    bool chunking_ = true;
    bool releaseUnreadable_ = false;
};

}  // namespace eng::gl
