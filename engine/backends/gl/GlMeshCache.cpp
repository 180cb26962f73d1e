#include "engine/backends/gl/GlMeshCache.h"

#include "engine/backends/gl/GlShaders.h"
#include "engine/physics/Mesh.h"

namespace eng::gl {

namespace {
constexpr int kFloatsPerVertex = 3 + 3 + 2 + 4;
}

GlMeshCache::~GlMeshCache() {
    if (!Loaded()) return;
    for (auto& [ptr, e] : entries_) Release(e.gpu);
}

void GlMeshCache::Release(GpuMesh& gpu) {
    if (gpu.vao) glDeleteVertexArrays(1, &gpu.vao);
    if (gpu.vbo) glDeleteBuffers(1, &gpu.vbo);
    if (gpu.ibo) glDeleteBuffers(1, &gpu.ibo);
    gpu = {};
}

void GlMeshCache::Upload(Entry& e, const Mesh& mesh) {
    const auto& v = mesh.vertices();
    const auto& n = mesh.normals();
    const auto& uv = mesh.uv();
    const auto& c = mesh.colors();
    scratch_.resize(v.size() * kFloatsPerVertex);
    float* out = scratch_.data();
    for (std::size_t i = 0; i < v.size(); ++i) {
        const Vector3 nn = n.empty() ? Vector3{0, 1, 0} : n[i];
        const Vector2 t = uv.empty() ? Vector2{} : uv[i];
        const Color cc = c.empty() ? Color::white() : c[i];
        *out++ = v[i].x, *out++ = v[i].y, *out++ = v[i].z;
        *out++ = nn.x, *out++ = nn.y, *out++ = nn.z;
        *out++ = t.x, *out++ = t.y;
        *out++ = cc.r, *out++ = cc.g, *out++ = cc.b, *out++ = cc.a;
    }
    if (!e.gpu.vao) {
        glGenVertexArrays(1, &e.gpu.vao);
        glGenBuffers(1, &e.gpu.vbo);
        glGenBuffers(1, &e.gpu.ibo);
    }
    glBindVertexArray(e.gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, e.gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(scratch_.size() * sizeof(float)), scratch_.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.gpu.ibo);
    const auto& tri = mesh.triangles();
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(tri.size() * sizeof(std::uint32_t)),
                 tri.data(), GL_STATIC_DRAW);
    const int stride = kFloatsPerVertex * sizeof(float);
    VertexAttribute(kAttribPosition, 3, GL_FLOAT, false, stride, 0);
    VertexAttribute(kAttribNormal, 3, GL_FLOAT, false, stride, 3 * sizeof(float));
    VertexAttribute(kAttribUv, 2, GL_FLOAT, false, stride, 6 * sizeof(float));
    VertexAttribute(kAttribColor, 4, GL_FLOAT, false, stride, 8 * sizeof(float));
    glBindVertexArray(0);
    e.gpu.indexCount = GLsizei(tri.size());
    e.version = mesh.version();
}

const GlMeshCache::GpuMesh* GlMeshCache::Get(const std::shared_ptr<Mesh>& mesh) {
    if (!mesh || mesh->triangles().empty()) return nullptr;
    auto it = entries_.find(mesh.get());
    if (it != entries_.end() && it->second.source.lock() != mesh) {
        Release(it->second.gpu);
        entries_.erase(it);
        it = entries_.end();
    }
    if (it == entries_.end()) {
        Entry e;
        e.source = mesh;
        it = entries_.emplace(mesh.get(), e).first;
        Upload(it->second, *mesh);
    } else if (it->second.version != mesh->version()) {
        Upload(it->second, *mesh);
    }
    return &it->second.gpu;
}

void GlMeshCache::Purge() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.source.expired()) {
            Release(it->second.gpu);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace eng::gl
