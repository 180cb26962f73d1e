#include "engine/backends/gl/GlSceneRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/DebugDraw.h"
#include "engine/gfx/LayerMask.h"
#include "engine/gfx/Light.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/MeshFilter.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/gfx/RenderRegistry.h"
#include "engine/gfx/RenderSettings.h"
#include "engine/physics/Mesh.h"
#include "engine/scene/GameObject.h"

namespace eng::gl {

namespace {

const Material& DefaultMaterial() {
    static const Material m("Default", Color::white());
    return m;
}

// Softness of a spot light's edge: full strength inside this fraction of the half angle.
constexpr float kSpotInner = 0.75f;
// A directional light sits this far from each object it lights, against its direction.
constexpr float kDirectionalDistance = 1.0e5f;

float MaxScale(const Matrix4x4& m) {
    float best = 0;
    for (int col = 0; col < 3; ++col) {
        const float len =
            std::sqrt(m(0, col) * m(0, col) + m(1, col) * m(1, col) + m(2, col) * m(2, col));
        best = std::max(best, len);
    }
    return best;
}

float Determinant3(const Matrix4x4& m) {
    return m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) -
           m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
           m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
}

// Whether a sphere (seen from the cone's apex at `offset`, `distance` away) reaches into a
// cone along `axis` with the given cosine of its half angle.
bool InsideCone(Vector3 offset, float distance, float radius, Vector3 axis, float cosHalf) {
    const float cosToCenter = Vector3::Dot(offset, axis) / distance;
    const float sinHalf = std::sqrt(std::max(0.0f, 1.0f - cosHalf * cosHalf));
    // The sphere's angular radius as seen from the apex, added to the cone's half angle.
    const float sinR = std::min(radius / distance, 1.0f);
    const float cosR = std::sqrt(std::max(0.0f, 1.0f - sinR * sinR));
    const float cosWidened = cosHalf * cosR - sinHalf * sinR;  // cos(half + angular radius)
    return sinR >= 1.0f || cosToCenter >= cosWidened;
}

}  // namespace

GlSceneRenderer::~GlSceneRenderer() {
    if (!Loaded()) return;
    if (lineVao_) glDeleteVertexArrays(1, &lineVao_);
    if (lineVbo_) glDeleteBuffers(1, &lineVbo_);
}

bool GlSceneRenderer::Initialize(GlslDialect dialect, std::string& error) {
    dialect_ = dialect;
    // The variants every scene needs at once; the others come when first drawn.
    if (!Variant(0, 0, false, true) || !Variant(1, 0, false, true) || !Variant(1, 0, true, true) ||
        !Variant(1, 0, false, false)) {
        error = lastError_;
        return false;
    }
    if (!line_.Build(dialect, ShaderProgram(ShaderProgramId::Line), error)) return false;
    lineViewProjection_ = line_.Uniform("uViewProjection");

    glGenVertexArrays(1, &lineVao_);
    glGenBuffers(1, &lineVbo_);
    glBindVertexArray(lineVao_);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    const int stride = 7 * sizeof(float);
    VertexAttribute(kAttribPosition, 3, GL_FLOAT, false, stride, 0);
    VertexAttribute(kAttribColor, 4, GL_FLOAT, false, stride, 3 * sizeof(float));
    glBindVertexArray(0);

    cameras_.reserve(8);
    lights_.reserve(64);
    opaque_.reserve(1024);
    transparent_.reserve(256);
    chunkOrder_.reserve(1024);
    return true;
}

void GlSceneRenderer::SetPixelLightCount(int count) {
    pixelLightCount_ = std::clamp(count, 0, kMaxPixelLights);
}

std::size_t GlSceneRenderer::VariantIndex(int pixelLights, int vertexLights, bool textured,
                                          bool fogged) {
    return ((std::size_t(pixelLights) * (kMaxVertexLights + 1) + std::size_t(vertexLights)) * 2 +
            (textured ? 1 : 0)) *
               2 +
           (fogged ? 1 : 0);
}

bool GlSceneRenderer::WarmUp() {
    // Only the forms without fog, which draw most of the view, and with no more lights than
    // the scene has: each form held costs memory. The others come when first drawn.
    const int lights = int(lights_.size());
    for (int p = 0; p <= std::min(pixelLightCount_, lights); ++p)
        for (int v = 0; v <= std::min(kMaxVertexLights, lights - p); ++v)
            for (bool textured : {false, true}) {
                LitVariant& variant = lit_[VariantIndex(p, v, textured, false)];
                if (variant.built || variant.failed) continue;
                if (!Variant(p, v, textured, false)) variant.failed = true;
                current_ = nullptr;  // the program in use may have changed
                return true;
            }
    return false;
}

GlSceneRenderer::LitVariant* GlSceneRenderer::Variant(int pixelLights, int vertexLights,
                                                      bool textured, bool fogged) {
    LitVariant& v = lit_[VariantIndex(pixelLights, vertexLights, textured, fogged)];
    if (v.built) return &v;
    if (v.failed) return nullptr;
    if (!v.program.Build(dialect_, ShaderProgram(ShaderProgramId::Lit), lastError_,
                         LitDefines(pixelLights, vertexLights, textured, fogged))) {
        v.failed = true;
        return nullptr;
    }
    const GlProgram& p = v.program;
    v.u.model = p.Uniform("uModel");
    v.u.normalMatrix = p.Uniform("uNormalMatrix");
    v.u.viewProjection = p.Uniform("uViewProjection");
    v.u.uvTransform = p.Uniform("uUvTransform");
    v.u.color = p.Uniform("uColor");
    v.u.emission = p.Uniform("uEmission");
    v.u.texture = p.Uniform("uTexture");
    v.u.ambient = p.Uniform("uAmbient");
    v.u.cameraPos = p.Uniform("uCameraPos");
    v.u.fogColor = p.Uniform("uFogColor");
    v.u.fog = p.Uniform("uFog");
    v.u.pixel = {p.Uniform("uPixelLightPos"), p.Uniform("uPixelLightDir"),
                 p.Uniform("uPixelLightColor"), p.Uniform("uPixelLightSpot")};
    v.u.vertex = {p.Uniform("uVertexLightPos"), p.Uniform("uVertexLightDir"),
                  p.Uniform("uVertexLightColor"), p.Uniform("uVertexLightSpot")};
    v.built = true;
    return &v;
}

// Gives the variant the current camera's view, fog and ambient light once per camera.
void GlSceneRenderer::UseCamera(LitVariant& v) {
    if (current_ != &v) {
        glUseProgram(v.program.id());
        current_ = &v;
    }
    if (v.cameraStamp == cameraStamp_) return;
    v.cameraStamp = cameraStamp_;
    glUniformMatrix4fv(v.u.viewProjection, 1, GL_FALSE, viewProjection_.m.data());
    const Color ambient = RenderSettings::ambientLight();
    glUniform3f(v.u.ambient, ambient.r, ambient.g, ambient.b);
    glUniform3f(v.u.cameraPos, cameraPos_.x, cameraPos_.y, cameraPos_.z);
    const Color fog = RenderSettings::fogColor();
    glUniform4f(v.u.fogColor, fog.r, fog.g, fog.b, 1.0f);
    glUniform3f(v.u.fog, RenderSettings::fogStartDistance(), RenderSettings::fogEndDistance(),
                RenderSettings::fog() ? 1.0f : 0.0f);
    if (v.u.texture >= 0) glUniform1i(v.u.texture, 0);
}

void GlSceneRenderer::GatherLights() {
    lights_.clear();
    for (Light* light : RenderRegistry::lights()) {
        LightData d;
        const Transform& t = light->transform();
        const Color c = light->color() * light->intensity();
        d.color = Color(c.r, c.g, c.b, 1.0f);
        d.mask = light->cullingMask();
        d.range = std::max(light->range(), 0.001f);
        d.direction = t.forward();
        // Cones that take in every direction unless the light is a spot.
        d.cosOuter = -2.0f;
        d.invSpan = 1.0f;
        switch (light->type()) {
            case LightType::Directional:
                // Far enough away that its rays are parallel over the scene, with a range so
                // long that it does not fade over that distance (1 - 1e-6 of its strength).
                d.type = 0;
                d.range = kDirectionalDistance * 1000.0f;
                break;
            case LightType::Point:
                d.type = 1;
                d.position = t.position();
                break;
            case LightType::Spot: {
                d.type = 2;
                d.position = t.position();
                const float half = light->spotAngle() * 0.5f * Mathf::Deg2Rad;
                d.cosOuter = std::cos(half);
                const float cosInner = std::cos(half * kSpotInner);
                d.invSpan = 1.0f / std::max(cosInner - d.cosOuter, 1e-4f);
                break;
            }
        }
        lights_.push_back(d);
    }
}

void GlSceneRenderer::Render(int width, int height, bool debugLines) {
    stats_ = {};
    current_ = nullptr;
    countedWeight_ = -1;
    for (LitVariant& v : lit_) v.lightsValid = false;  // the lights moved
    cameras_.assign(RenderRegistry::cameras().begin(), RenderRegistry::cameras().end());
    // Increasing depth, equal depths in creation order. An insertion sort: there are few
    // cameras, and std::stable_sort would take a buffer from the heap every frame.
    for (std::size_t i = 1; i < cameras_.size(); ++i)
        for (std::size_t k = i; k > 0 && cameras_[k]->depth() < cameras_[k - 1]->depth(); --k)
            std::swap(cameras_[k], cameras_[k - 1]);
    GatherLights();

    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (cameras_.empty()) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (const Camera* camera : cameras_) RenderCamera(*camera, width, height);
    stats_.cameras = int(cameras_.size());
    if (debugLines) DrawLines(width, height);
    glBindVertexArray(0);
}

void GlSceneRenderer::RenderCamera(const Camera& camera, int width, int height) {
    glDepthMask(GL_TRUE);
    switch (camera.clearFlags()) {
        case Camera::ClearFlags::SolidColor: {
            const Color c = camera.clearColor();
            glClearColor(c.r, c.g, c.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        case Camera::ClearFlags::Depth:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case Camera::ClearFlags::Nothing:
            break;
    }
    if (depthPass_ && camera.clearFlags() != Camera::ClearFlags::Nothing) {
        if (counter_) counter_->Begin(kOccluderPass);
        depthPass_(depthPassContext_);
        if (counter_) counter_->Begin(0);
        countedWeight_ = 0;
        current_ = nullptr;  // it used a program of its own
    }

    const float aspect = height > 0 ? float(width) / float(height) : 1.0f;
    const Matrix4x4 vp = camera.projectionMatrix(aspect) * camera.worldToCameraMatrix();
    // Frustum planes (inside where n·p + d >= 0) from the clip-space inequalities.
    for (int i = 0; i < 3; ++i) {
        for (int s = 0; s < 2; ++s) {
            const float sign = s == 0 ? 1.0f : -1.0f;
            Vector3 n{vp(3, 0) + sign * vp(i, 0), vp(3, 1) + sign * vp(i, 1),
                      vp(3, 2) + sign * vp(i, 2)};
            float d = vp(3, 3) + sign * vp(i, 3);
            const float len = n.magnitude();
            if (len > 0) n = n / len, d /= len;
            planeNormals_[std::size_t(i * 2 + s)] = n;
            planeOffsets_[std::size_t(i * 2 + s)] = d;
        }
    }

    const Vector3 cameraPos = camera.transform().position();
    // Every variant takes the new view when it is next used.
    ++cameraStamp_;
    viewProjection_ = vp;
    cameraPos_ = cameraPos;
    glActiveTexture(GL_TEXTURE0);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);

    // Opaque objects near to far within their materials' queues, so that hidden pixels fail
    // the depth test before they are shaded; see-through ones far to near over them, without
    // writing depth.
    opaque_.clear();
    transparent_.clear();
    const std::uint32_t mask = camera.cullingMask();
    for (MeshRenderer* r : RenderRegistry::renderers()) {
        if (!LayerMask::Contains(mask, r->gameObject().layer())) continue;
        Visible item;
        if (!Cull(*r, cameraPos, item)) continue;
        (item.transparent ? transparent_ : opaque_).push_back(item);
    }
    std::sort(opaque_.begin(), opaque_.end(), [](const Visible& a, const Visible& b) {
        return a.queue != b.queue ? a.queue < b.queue : a.distance < b.distance;
    });
    for (const Visible& item : opaque_) Draw(item);
    if (!transparent_.empty()) {
        std::sort(transparent_.begin(), transparent_.end(), [](const Visible& a, const Visible& b) {
            return a.queue != b.queue ? a.queue < b.queue : a.distance > b.distance;
        });
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (const Visible& item : transparent_) Draw(item);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    if (counter_ && countedWeight_ != 0) {
        counter_->Begin(0);
        countedWeight_ = 0;
    }
    glFrontFace(GL_CW);
}

// Whether the renderer is in the camera's view, and what drawing it needs.
bool GlSceneRenderer::Cull(MeshRenderer& renderer, const Vector3& cameraPos, Visible& item) {
    const MeshFilter* filter = renderer.meshFilter();
    if (!filter || !filter->sharedMesh()) return false;
    const Mesh& mesh = *filter->sharedMesh();
    if (mesh.triangleCount() == 0) return false;
    item.renderer = &renderer;
    item.model = renderer.transform().localToWorldMatrix();
    item.center = item.model.MultiplyPoint3x4(mesh.bounds().center);
    item.scale = MaxScale(item.model);
    item.radius = mesh.bounds().extents.magnitude() * item.scale;
    if (!InView(item.center, item.radius)) {
        ++stats_.culled;
        return false;
    }
    item.distance = (item.center - cameraPos).magnitude();
    const auto& material = renderer.sharedMaterial();
    item.transparent = material && material->color().a < 0.999f;
    item.queue = material ? material->renderQueue() : Material::kGeometryQueue;
    return true;
}

void GlSceneRenderer::Draw(const Visible& item) {
    MeshRenderer& renderer = *item.renderer;
    const MeshFilter* filter = renderer.meshFilter();
    const Material& material =
        renderer.sharedMaterial() ? *renderer.sharedMaterial() : DefaultMaterial();
    const GlMeshCache::GpuMesh* gpu = meshes_.Get(filter->sharedMesh());
    if (!gpu) return;

    SelectLights(renderer.gameObject().layer(), item.center, item.radius);
    // Point and spot lights take the pixel slots; directional lights, whose light changes
    // only with the surface's direction, are as good per vertex and come after them.
    const int local = DirectionalLast();
    int pixelLights = std::min(local, pixelLightCount_);
    const int vertexLights = std::min(selectedCount_ - pixelLights, kMaxVertexLights);
    // More directional lights than vertex slots: the spare pixel slots take the rest.
    pixelLights = std::max(pixelLights, std::min(pixelLightCount_, selectedCount_ - vertexLights));
    selectedCount_ = pixelLights + vertexLights;
    pixelLights_ = pixelLights;

    item_ = &item;
    material_ = &material;
    ++objectStamp_;
    normal_ = item.model.inverse().transpose();
    // Front faces wind clockwise on screen; a mirroring transform turns them around.
    glFrontFace(Determinant3(item.model) < 0 ? GL_CCW : GL_CW);
    if (material.mainTexture()) glBindTexture(GL_TEXTURE_2D, textures_.Get(material.mainTexture()));
    glBindVertexArray(gpu->vao);
    DrawTriangles(*gpu, item);
}

bool GlSceneRenderer::UseLights(LightSet lights, bool fogged) {
    const Visible& item = *item_;
    const Material& material = *material_;
    // The subset in the object's order: its pixel lights stay pixel lights, its vertex
    // lights vertex lights.
    int pixelLights = 0, vertexLights = 0;
    for (int i = 0; i < selectedCount_; ++i) {
        if (!(lights & (LightSet(1) << i))) continue;
        subset_[std::size_t(pixelLights + vertexLights)] = selected_[std::size_t(i)];
        ++(i < pixelLights_ ? pixelLights : vertexLights);
    }
    int count = pixelLights + vertexLights;
    LitVariant* v = Variant(pixelLights, vertexLights, bool(material.mainTexture()), fogged);
    if (!v) {
        // A variant that does not compile here (logged once) falls back to fewer lights.
        static bool warned = false;
        if (!warned) Log::Error("renderer: " + lastError_);
        warned = true;
        v = Variant(0, 0, false, true);
        if (!v) return false;
        pixelLights = vertexLights = count = 0;
    }
    UseCamera(*v);
    inUse_ = lights;
    inUseFogged_ = fogged;
    const Uniforms& u = v->u;
    if (v->objectStamp != objectStamp_) {
        v->objectStamp = objectStamp_;
        glUniformMatrix4fv(u.model, 1, GL_FALSE, item.model.m.data());
        glUniformMatrix4fv(u.normalMatrix, 1, GL_FALSE, normal_.m.data());
        const Vector2 scale = material.mainTextureScale(), offset = material.mainTextureOffset();
        glUniform4f(u.uvTransform, scale.x, scale.y, offset.x, offset.y);
        const Color color = material.color();
        glUniform4f(u.color, color.r, color.g, color.b, color.a);
        const Color e = material.emissionColor();
        glUniform3f(u.emission, e.r, e.g, e.b);
    }

    if (count > 0 && (!v->lightsValid ||
                      !std::equal(subset_.begin(), subset_.begin() + count, v->lights.begin()))) {
        for (int i = 0; i < count; ++i) {
            const LightData& l = lights_[std::size_t(subset_[std::size_t(i)])];
            const Vector3 at =
                l.type == 0 ? item.center - l.direction * kDirectionalDistance : l.position;
            float* p = &packPos_[std::size_t(i) * 4];
            p[0] = at.x, p[1] = at.y, p[2] = at.z, p[3] = 1.0f / (l.range * l.range);
            float* d = &packDir_[std::size_t(i) * 4];
            d[0] = l.direction.x, d[1] = l.direction.y, d[2] = l.direction.z, d[3] = 0.0f;
            float* c = &packColor_[std::size_t(i) * 4];
            c[0] = l.color.r, c[1] = l.color.g, c[2] = l.color.b, c[3] = 1.0f;
            float* sp = &packSpot_[std::size_t(i) * 4];
            sp[0] = l.cosOuter, sp[1] = l.invSpan, sp[2] = 0, sp[3] = 0;
        }
        const auto upload = [&](const LightUniforms& at, int first, int n) {
            if (n <= 0) return;
            const std::size_t o = std::size_t(first) * 4;
            glUniform4fv(at.pos, n, packPos_.data() + o);
            glUniform4fv(at.dir, n, packDir_.data() + o);
            glUniform4fv(at.color, n, packColor_.data() + o);
            glUniform4fv(at.spot, n, packSpot_.data() + o);
        };
        upload(u.pixel, 0, pixelLights);
        upload(u.vertex, pixelLights, vertexLights);
        v->lights = subset_;
        // A directional light's stand-in position follows the object: upload again.
        v->lightsValid = true;
        for (int i = 0; i < count; ++i)
            if (lights_[std::size_t(subset_[std::size_t(i)])].type == 0) v->lightsValid = false;
    }
    // A span per change of weight: each costs the software renderer some work of its own.
    if (counter_ && countedWeight_ != pixelLights) {
        counter_->Begin(0, pixelLights);
        countedWeight_ = pixelLights;
    }
    return true;
}

bool GlSceneRenderer::InView(const Vector3& center, float radius) const {
    for (std::size_t i = 0; i < planeNormals_.size(); ++i)
        if (Vector3::Dot(planeNormals_[i], center) + planeOffsets_[i] < -radius) return false;
    return true;
}

void GlSceneRenderer::DrawTriangles(const GlMeshCache::GpuMesh& gpu, const Visible& item) {
    const LightSet all = (LightSet(1) << selectedCount_) - 1;
    if (gpu.chunks.empty()) {
        if (!UseLights(all, Fogged(item.center, item.radius))) return;
        glDrawElements(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats_.draws;
        stats_.triangles += gpu.indexCount / 3;
        return;
    }
    chunkOrder_.clear();
    for (std::size_t i = 0; i < gpu.chunks.size(); ++i) {
        const GlMeshCache::Chunk& c = gpu.chunks[i];
        const Vector3 center = item.model.MultiplyPoint3x4(c.center);
        const float radius = c.radius * item.scale;
        if (!InView(center, radius)) {
            ++stats_.chunksCulled;
            continue;
        }
        chunkOrder_.push_back({(center - cameraPos_).magnitude(), int(i), Reaching(center, radius),
                               Fogged(center, radius)});
    }
    // In the objects' order: opaque near to far, see-through far to near.
    const float sign = item.transparent ? -1.0f : 1.0f;
    std::sort(chunkOrder_.begin(), chunkOrder_.end(),
              [sign](const ChunkOrder& a, const ChunkOrder& b) {
                  return sign * a.distance < sign * b.distance;
              });
    // Chunks next to each other in the index buffer and with the same lights go in one draw.
    bool bound = false;
    for (std::size_t i = 0; i < chunkOrder_.size();) {
        const GlMeshCache::Chunk& c = gpu.chunks[std::size_t(chunkOrder_[i].chunk)];
        const LightSet lights = chunkOrder_[i].lights;
        const bool fogged = chunkOrder_[i].fogged;
        GLsizei count = c.count;
        GLuint lo = c.minVertex, hi = c.maxVertex;
        std::size_t k = i + 1;
        for (; k < chunkOrder_.size(); ++k) {
            const GlMeshCache::Chunk& next = gpu.chunks[std::size_t(chunkOrder_[k].chunk)];
            if (next.first != c.first + count || chunkOrder_[k].lights != lights ||
                chunkOrder_[k].fogged != fogged)
                break;
            count += next.count;
            lo = std::min(lo, next.minVertex);
            hi = std::max(hi, next.maxVertex);
        }
        if (!bound || lights != inUse_ || fogged != inUseFogged_) {
            if (!UseLights(lights, fogged)) return;
            bound = true;
        }
        glDrawRangeElements(
            GL_TRIANGLES, lo, hi, count, GL_UNSIGNED_INT,
            reinterpret_cast<const void*>(std::size_t(c.first) * sizeof(std::uint32_t)));
        ++stats_.draws;
        stats_.triangles += count / 3;
        i = k;
    }
}

float GlSceneRenderer::Gap(const LightData& l, Vector3 center, float radius) {
    const Vector3 toObject = center - l.position;
    const float distance = toObject.magnitude();
    const float gap = distance - radius;
    if (gap > l.range) return -1.0f;
    // A spot light leaves out objects wholly outside its cone.
    if (l.type == 2 && gap > 0 && !InsideCone(toObject, distance, radius, l.direction, l.cosOuter))
        return -1.0f;
    return std::max(gap, 0.0f);
}

int GlSceneRenderer::DirectionalLast() {
    // By hand: std::stable_partition may take a buffer from the heap.
    std::array<int, kMaxLights> directional{};
    int local = 0, far = 0;
    for (int k = 0; k < selectedCount_; ++k) {
        const int i = selected_[std::size_t(k)];
        if (lights_[std::size_t(i)].type == 0) {
            directional[std::size_t(far++)] = i;
        } else {
            selected_[std::size_t(local++)] = i;
        }
    }
    for (int k = 0; k < far; ++k) selected_[std::size_t(local + k)] = directional[std::size_t(k)];
    return local;
}

bool GlSceneRenderer::Fogged(Vector3 center, float radius) const {
    // Each vertex's fog factor is clamp((end - d) / max(end - start, 1e-4), 0, 1) at its
    // distance d: exactly 1 (no fog) up to `clear`. A little margin for rounding.
    const float start = RenderSettings::fogStartDistance(), end = RenderSettings::fogEndDistance();
    const float clear = end - std::max(end - start, 1e-4f);
    const float farthest = ((center - cameraPos_).magnitude() + radius) * 1.001f + 0.01f;
    return RenderSettings::fog() && farthest > clear;
}

GlSceneRenderer::LightSet GlSceneRenderer::Reaching(Vector3 center, float radius) const {
    // A little wider than the chunk, so that rounding never leaves out a light that adds
    // anything to it: a light left out adds exactly nothing to any of its pixels.
    radius = radius * 1.01f + 0.01f;
    LightSet reach = 0;
    for (int i = 0; i < selectedCount_; ++i) {
        const LightData& l = lights_[std::size_t(selected_[std::size_t(i)])];
        if (l.type == 0 || Gap(l, center, radius) >= 0) reach |= LightSet(1) << i;
    }
    return reach;
}

void GlSceneRenderer::SelectLights(int layer, Vector3 center, float radius) {
    // The kMaxLights most important lights, most important first: how bright each is at the
    // object's nearest point; directional lights before all others.
    std::array<float, kMaxLights> importance{};
    selectedCount_ = 0;
    for (std::size_t i = 0; i < lights_.size(); ++i) {
        const LightData& l = lights_[i];
        if (!LayerMask::Contains(l.mask, layer)) continue;
        const float brightness = 0.3f * l.color.r + 0.59f * l.color.g + 0.11f * l.color.b;
        float score = 1e6f + brightness;
        if (l.type != 0) {
            const float gap = Gap(l, center, radius);
            if (gap < 0) continue;
            const float f = gap / l.range;
            const float falloff = (1.0f - f * f) * (1.0f - f * f);
            score = brightness * falloff;
        }
        int at = selectedCount_;
        while (at > 0 && importance[std::size_t(at - 1)] < score) --at;
        if (at >= kMaxLights) continue;
        const int last = std::min(selectedCount_, kMaxLights - 1);
        for (int k = last; k > at; --k) {
            importance[std::size_t(k)] = importance[std::size_t(k - 1)];
            selected_[std::size_t(k)] = selected_[std::size_t(k - 1)];
        }
        importance[std::size_t(at)] = score;
        selected_[std::size_t(at)] = int(i);
        selectedCount_ = std::min(selectedCount_ + 1, kMaxLights);
    }
}

void GlSceneRenderer::DrawLines(int width, int height) {
    const Camera* camera = Camera::main();
    const auto lines = DebugDraw::Lines();
    if (!camera || lines.empty()) return;
    lineScratch_.clear();
    for (const DebugDraw::Segment& s : lines) {
        for (const Vector3& p : {s.start, s.end}) {
            lineScratch_.insert(lineScratch_.end(),
                                {p.x, p.y, p.z, s.color.r, s.color.g, s.color.b, s.color.a});
        }
    }
    const float aspect = height > 0 ? float(width) / float(height) : 1.0f;
    const Matrix4x4 vp = camera->projectionMatrix(aspect) * camera->worldToCameraMatrix();
    glUseProgram(line_.id());
    glUniformMatrix4fv(lineViewProjection_, 1, GL_FALSE, vp.m.data());
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(lineVao_);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(lineScratch_.size() * sizeof(float)),
                 lineScratch_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_LINES, 0, GLsizei(lines.size() * 2));
    glDisable(GL_BLEND);
    stats_.lines = int(lines.size());
}

}  // namespace eng::gl
