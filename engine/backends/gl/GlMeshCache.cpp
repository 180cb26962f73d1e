/*
 * Turns meshes into GPU buffers on demand and keeps them keyed by the mesh's address. A draw asks
 * Get, which returns the stored copy or runs Upload first when the mesh is new or its version has
 * moved on. Upload settles a triangle order, through Split for big meshes, then renumbers the
 * vertices to follow it and fills the buffers. The working vectors are members shared by Upload
 * and Split, so their contents mean something only during one upload. Purge, called now and then
 * between frames, drops copies whose mesh is gone. All but the size queries need the GL context
 * current.
 */
#include "engine/backends/gl/GlMeshCache.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/backends/gl/GlShaders.h"
#include "engine/physics/Mesh.h"

namespace eng::gl {

namespace {
// Position, normal, uv and colour: 12 floats, so 48 bytes a vertex. The copy loop and the
// attribute offsets in Upload must keep to this order.
constexpr int kFloatsPerVertex = 3 + 3 + 2 + 4;
// Marks a vertex in remap_ that no triangle has used yet.
constexpr std::uint32_t kUnused = std::numeric_limits<std::uint32_t>::max();
constexpr std::size_t kKeptUploadFloats = std::size_t(1) << 16;  // 256 KB

float Axis(const Vector3& v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}
Vector3 Min(const Vector3& a, const Vector3& b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}
Vector3 Max(const Vector3& a, const Vector3& b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}
}  // namespace

// Without loaded GL functions there is nothing to call, so the names are simply dropped.
GlMeshCache::~GlMeshCache() {
    if (!Loaded()) return;
    for (auto& [ptr, e] : entries_) Release(e.gpu);
}

// Resetting the struct zeroes the names and empties the chunks, so a second call does nothing.
void GlMeshCache::Release(GpuMesh& gpu) {
    if (gpu.vao) glDeleteVertexArrays(1, &gpu.vao);
    if (gpu.vbo) glDeleteBuffers(1, &gpu.vbo);
    if (gpu.ibo) glDeleteBuffers(1, &gpu.ibo);
    gpu = {};
}

// Recursive halving. 600 triangles become 300 and 300, then four chunks of 150, if none of those
// is too long. The left half is finished first, so chunks are appended in the order of their index
// ranges, which lets the scene renderer merge neighbours into one draw. Expects order_ and
// centroids_ to be filled.
void GlMeshCache::Split(const Mesh& mesh, std::size_t begin, std::size_t end,
                        std::vector<Chunk>& chunks) {
    const auto& v = mesh.vertices();
    const auto& tri = mesh.triangles();
    Vector3 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
               std::numeric_limits<float>::max()};
    // An inverted box, which the first corner replaces on both sides.
    Vector3 hi = lo * -1.0f;
    for (std::size_t i = begin; i < end; ++i)
        for (int k = 0; k < 3; ++k) {
            const Vector3& p = v[tri[std::size_t(order_[i]) * 3 + std::size_t(k)]];
            lo = Min(lo, p);
            hi = Max(hi, p);
        }
    const Vector3 size = hi - lo;
    const int axis = size.x >= size.y && size.x >= size.z ? 0 : size.y >= size.z ? 1 : 2;
    const std::size_t n = end - begin;
    // A single triangle longer than kChunkLength stays a chunk of its own: with n = 1 the middle
    // equals begin, and the right half would be the same range again without end.
    if (n > std::size_t(kChunkTriangles) || (Axis(size, axis) > kChunkLength && n > 1)) {
        // Halves by the triangles' middles along the longest side.
        const std::size_t mid = begin + n / 2;
        // Only which half a triangle falls into matters, so a partial sort is enough.
        std::nth_element(order_.begin() + std::ptrdiff_t(begin),
                         order_.begin() + std::ptrdiff_t(mid), order_.begin() + std::ptrdiff_t(end),
                         [&](std::uint32_t a, std::uint32_t b) {
                             return Axis(centroids_[a], axis) < Axis(centroids_[b], axis);
                         });
        Split(mesh, begin, mid, chunks);
        Split(mesh, mid, end, chunks);
        return;
    }
    Chunk c;
    c.center = (lo + hi) * 0.5f;
    // The radius reaches the farthest actual corner, which is never beyond the box's own corner
    // and often nearer.
    for (std::size_t i = begin; i < end; ++i)
        for (int k = 0; k < 3; ++k) {
            const Vector3& p = v[tri[std::size_t(order_[i]) * 3 + std::size_t(k)]];
            c.radius = std::max(c.radius, (p - c.center).magnitude());
        }
    // Upload writes triangle t of order_ at indices 3t to 3t + 2, so triangle positions times
    // three are index positions.
    c.first = GLsizei(begin * 3);
    c.count = GLsizei(n * 3);
    chunks.push_back(c);
}

// Fills the entry's buffers from the mesh's arrays, for a first upload and a repeated one alike.
void GlMeshCache::Upload(Entry& e, const Mesh& mesh) {
    const auto& v = mesh.vertices();
    const auto& n = mesh.normals();
    const auto& uv = mesh.uv();
    const auto& c = mesh.colors();
    const auto& tri = mesh.triangles();
    const std::size_t triangles = tri.size() / 3;

    // The triangles in chunk order (as they are, unless the mesh is big), and the vertices
    // in the order those first use them.
    e.gpu.chunks.clear();
    order_.resize(triangles);
    for (std::size_t i = 0; i < triangles; ++i) order_[i] = std::uint32_t(i);
    // Split reads the centroids, so they come first. A mesh of 512 triangles or fewer keeps its
    // order and an empty chunk list, which means it is drawn whole.
    if (chunking_ && triangles > 2 * std::size_t(kChunkTriangles)) {
        centroids_.resize(triangles);
        for (std::size_t i = 0; i < triangles; ++i)
            centroids_[i] = (v[tri[i * 3]] + v[tri[i * 3 + 1]] + v[tri[i * 3 + 2]]) / 3.0f;
        Split(mesh, 0, triangles, e.gpu.chunks);
    }
    // Old vertex number to new one, given out at first use: indices 7, 3, 7 become 0, 1, 0.
    // Vertices that no triangle uses get no number and are not uploaded.
    remap_.assign(v.size(), kUnused);
    indices_.resize(triangles * 3);
    std::uint32_t used = 0;
    // Room for the case where every vertex is used; only the first `used` are sent.
    scratch_.resize(v.size() * kFloatsPerVertex);
    for (std::size_t t = 0; t < triangles; ++t)
        for (std::size_t k = 0; k < 3; ++k) {
            const std::uint32_t i = tri[std::size_t(order_[t]) * 3 + k];
            if (remap_[i] == kUnused) {
                remap_[i] = used;
                float* out = scratch_.data() + std::size_t(used) * kFloatsPerVertex;
                // Missing arrays get neutral values: an upward normal, a zero uv, white.
                const Vector3 nn = n.empty() ? Vector3{0, 1, 0} : n[i];
                const Vector2 uvi = uv.empty() ? Vector2{} : uv[i];
                const Color cc = c.empty() ? Color::white() : c[i];
                *out++ = v[i].x, *out++ = v[i].y, *out++ = v[i].z;
                *out++ = nn.x, *out++ = nn.y, *out++ = nn.z;
                *out++ = uvi.x, *out++ = uvi.y;
                *out++ = cc.r, *out++ = cc.g, *out++ = cc.b, *out++ = cc.a;
                ++used;
            }
            indices_[t * 3 + k] = remap_[i];
        }
    // The vertex range can be taken only now, from the renumbered indices. Both ends are
    // inclusive, as glDrawRangeElements expects.
    for (Chunk& ch : e.gpu.chunks) {
        const auto first = indices_.begin() + ch.first;
        const auto [lo, hi] = std::minmax_element(first, first + ch.count);
        ch.minVertex = *lo;
        ch.maxVertex = *hi;
    }

    // A repeated upload keeps its names and only replaces the buffers' contents.
    if (!e.gpu.vao) {
        glGenVertexArrays(1, &e.gpu.vao);
        glGenBuffers(1, &e.gpu.vbo);
        glGenBuffers(1, &e.gpu.ibo);
    }
    glBindVertexArray(e.gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, e.gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(std::size_t(used) * kFloatsPerVertex * sizeof(float)),
                 scratch_.data(), GL_STATIC_DRAW);
    // The vertex array records this binding, so it must be bound already; draws then need only the
    // vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.gpu.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices_.size() * sizeof(std::uint32_t)),
                 indices_.data(), GL_STATIC_DRAW);
    const int stride = kFloatsPerVertex * sizeof(float);
    // Each call records the buffer now bound to GL_ARRAY_BUFFER. Byte offsets are 0, 12, 24 and
    // 32.
    VertexAttribute(kAttribPosition, 3, GL_FLOAT, false, stride, 0);
    VertexAttribute(kAttribNormal, 3, GL_FLOAT, false, stride, 3 * sizeof(float));
    VertexAttribute(kAttribUv, 2, GL_FLOAT, false, stride, 6 * sizeof(float));
    VertexAttribute(kAttribColor, 4, GL_FLOAT, false, stride, 8 * sizeof(float));
    glBindVertexArray(0);
    e.gpu.indexCount = GLsizei(indices_.size());
    e.gpu.vertexCount = used;
    e.version = mesh.version();
}

// The pointer stays good while other meshes are added, since map nodes do not move, but not once
// this entry is purged or replaced.
const GlMeshCache::GpuMesh* GlMeshCache::Get(const std::shared_ptr<Mesh>& mesh) {
    if (!mesh || mesh->triangleCount() == 0) return nullptr;
    auto it = entries_.find(mesh.get());
    // A new mesh can be allocated at a destroyed one's address. The weak pointer tells them apart,
    // where the key and perhaps the version would not.
    if (it != entries_.end() && it->second.source.lock() != mesh) {
        Release(it->second.gpu);
        entries_.erase(it);
        it = entries_.end();
    }
    if (it == entries_.end()) {
        if (mesh->arraysReleased()) return nullptr;  // uploaded by another renderer
        Entry e;
        e.source = mesh;
        // Uploading into the stored entry, not the local one, puts the GL names where they will be
        // released.
        it = entries_.emplace(mesh.get(), e).first;
        Upload(it->second, *mesh);
    } else if (it->second.version != mesh->version()) {
        Upload(it->second, *mesh);
    } else {
        return &it->second.gpu;
    }
    // Reached only after an upload, which has finished reading the arrays.
    if (releaseUnreadable_) mesh->ReleaseArrays();
    return &it->second.gpu;
}

// Four vertices and six indices count as 4 * 48 + 6 * 4 = 216 bytes.
std::size_t GlMeshCache::bytes() const {
    std::size_t total = 0;
    for (const auto& [ptr, e] : entries_)
        total += std::size_t(e.gpu.vertexCount) * kFloatsPerVertex * sizeof(float) +
                 std::size_t(e.gpu.indexCount) * sizeof(std::uint32_t);
    return total;
}

void GlMeshCache::Purge() {
    // The upload buffers grow to the biggest mesh uploaded. Big uploads come in bursts (a
    // ride's start, a new section in view), so big buffers go back between them; small ones,
    // which meshes changed every frame would only allocate again, stay.
    if (scratch_.capacity() > kKeptUploadFloats) {
        // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
        // The next upload sizes them all again.
        for (auto* v : {&order_, &indices_, &remap_}) std::vector<std::uint32_t>().swap(*v);
        std::vector<float>().swap(scratch_);
        std::vector<Vector3>().swap(centroids_);
    }
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.source.expired()) {
            Release(it->second.gpu);
            // Erasing invalidates this iterator, so the loop goes on from the one returned.
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace eng::gl
