#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/backends/gl/GlApi.h"
#include "engine/backends/gl/GlFragmentCounter.h"
#include "engine/backends/gl/GlMeshCache.h"
#include "engine/backends/gl/GlProgram.h"
#include "engine/backends/gl/GlShaders.h"
#include "engine/backends/gl/GlTextureCache.h"
#include "engine/core/Color.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Vector3.h"

namespace eng {
class Camera;
class Material;
class MeshRenderer;
}  // namespace eng

namespace eng::gl {

// Draws the 3D scene: every enabled camera in increasing depth, each over the picture of
// the ones before after its clear flags; for each camera the mesh renderers on layers in
// its culling mask that fall inside its view (of big meshes, the parts inside it), opaque
// ones first (by their materials' render queues, each near to far), see-through ones
// (material alpha below 1) after them (by queue, each far to near). Each object is lit by the
// ambient light and the (at most kMaxLights) nearest lights whose culling mask holds its layer and
// whose range reaches it: the most important point and spot lights per pixel, the next ones and
// directional lights per vertex; each chunk of a big mesh leaves out those of them that
// cannot reach it (they would add exactly nothing to its pixels). Distance fog
// comes from RenderSettings; what is wholly nearer than where it starts is drawn without. Debug
// lines are drawn with the main camera when asked (the authoring view).
class GlSceneRenderer {
public:
    struct Stats {
        int cameras = 0;
        int draws = 0;
        int culled = 0;        // outside the view
        int chunksCulled = 0;  // parts of big meshes outside the view
        int triangles = 0;
        int lines = 0;
    };

    explicit GlSceneRenderer(GlTextureCache& textures) : textures_(textures) {}
    ~GlSceneRenderer();
    GlSceneRenderer(const GlSceneRenderer&) = delete;
    GlSceneRenderer& operator=(const GlSceneRenderer&) = delete;

    bool Initialize(GlslDialect dialect, std::string& error);
    void Render(int width, int height, bool debugLines);
    const Stats& stats() const { return stats_; }
    // How many of an object's lights are evaluated per pixel (0..kMaxPixelLights, the most
    // important ones); up to kMaxVertexLights more are evaluated per vertex.
    int pixelLightCount() const { return pixelLightCount_; }
    void SetPixelLightCount(int count);
    // Compiles one of the lit variants without fog that the current light settings and the
    // scene's lights can use, if any is still missing; true while there are more.
    bool WarmUp();
    GlMeshCache& meshes() { return meshes_; }
    const GlMeshCache& meshes() const { return meshes_; }
    // Called right after each camera clears the depth buffer, with the viewport set: what it
    // writes to the depth buffer hides the scene there (the interface's opaque panels, which
    // will cover it). Null for none.
    using DepthPass = void (*)(void* context);
    void SetDepthPass(DepthPass pass, void* context) {
        depthPass_ = pass;
        depthPassContext_ = context;
    }
    // Counts each draw's fragments (pass 0, weighted by its per-pixel lights) and the depth
    // pass's (kOccluderPass); null for none.
    static constexpr int kOccluderPass = 2;
    void SetFragmentCounter(GlFragmentCounter* counter) { counter_ = counter; }

private:
    // Bit i: the object's i-th selected light.
    using LightSet = std::uint32_t;
    static_assert(kMaxLights <= 32);
    struct LightData {
        Vector3 position;   // or, for a directional light, the direction toward it
        Vector3 direction;  // where a spot shines
        float range = 0;
        float type = 0;  // 0 directional, 1 point, 2 spot
        Color color;     // × intensity
        float cosOuter = 0, invSpan = 0;
        std::uint32_t mask = 0;
    };
    struct Visible {
        MeshRenderer* renderer = nullptr;
        Matrix4x4 model;
        Vector3 center;
        float radius = 0;
        float scale = 1;  // the model's largest scale
        float distance = 0;
        int queue = 0;  // the material's render queue
        bool transparent = false;
    };
    struct ChunkOrder {
        float distance;
        int chunk;
        LightSet lights;  // which of the object's lights reach the chunk
        bool fogged;      // whether any of it is as far as the fog
    };
    struct LightUniforms {
        GLint pos = -1, dir = -1, color = -1, spot = -1;
    };
    struct Uniforms {
        GLint model, normalMatrix, viewProjection, uvTransform, color, emission, texture, ambient,
            cameraPos, fogColor, fog;
        LightUniforms pixel, vertex;
    };
    // One compiled form of the lit program (a light count, with or without a texture), made
    // the first time a draw needs it, with what was last given to it.
    struct LitVariant {
        GlProgram program;
        Uniforms u{};
        bool built = false;
        bool failed = false;            // does not compile here: never tried again
        int cameraStamp = -1;           // the camera whose view it has
        std::uint64_t objectStamp = 0;  // the object whose transform and material it has
        std::array<int, kMaxLights> lights{};
        bool lightsValid = false;
    };

    void GatherLights();
    void RenderCamera(const Camera& camera, int width, int height);
    bool Cull(MeshRenderer& renderer, const Vector3& cameraPos, Visible& item);
    void Draw(const Visible& item);
    // Draws the mesh's chunks in the view, nearest first (or the whole mesh if it has none),
    // each chunk with only those of the object's lights that reach it.
    void DrawTriangles(const GlMeshCache::GpuMesh& gpu, const Visible& item);
    bool InView(const Vector3& center, float radius) const;
    static std::size_t VariantIndex(int pixelLights, int vertexLights, bool textured, bool fogged);
    LitVariant* Variant(int pixelLights, int vertexLights, bool textured, bool fogged);
    void UseCamera(LitVariant& v);
    // Makes the lit program for the current object with the given subset of its lights, and
    // fog or none, the one in use, with everything it needs; false if there is none.
    bool UseLights(LightSet lights, bool fogged);
    // Whether any of a sphere (in world space) is far enough from the camera to be fogged.
    bool Fogged(Vector3 center, float radius) const;
    void SelectLights(int layer, Vector3 center, float radius);
    // Which of the object's selected lights reach a sphere (in world space).
    LightSet Reaching(Vector3 center, float radius) const;
    // How far a sphere's nearest point is from a point or spot light (0 when the light is
    // inside it), or -1 when the light cannot reach it: beyond its range or, for a spot,
    // wholly outside its cone.
    static float Gap(const LightData& light, Vector3 center, float radius);
    // Moves the selected directional lights after the others, keeping each group's order;
    // returns how many others there are.
    int DirectionalLast();
    void DrawLines(int width, int height);

    GlTextureCache& textures_;
    GlMeshCache meshes_;
    GlslDialect dialect_ = GlslDialect::Desktop330;
    std::string lastError_;
    std::array<LitVariant, 4 * (kMaxPixelLights + 1) * (kMaxVertexLights + 1)> lit_;
    int pixelLightCount_ = kMaxPixelLights;
    LitVariant* current_ = nullptr;
    int cameraStamp_ = 0;
    Matrix4x4 viewProjection_;
    Vector3 cameraPos_;
    GlProgram line_;
    GLint lineViewProjection_ = -1;
    GLuint lineVao_ = 0, lineVbo_ = 0;
    std::vector<float> lineScratch_;
    std::vector<Camera*> cameras_;
    std::vector<LightData> lights_;
    std::vector<Visible> opaque_;
    std::vector<Visible> transparent_;
    std::vector<ChunkOrder> chunkOrder_;
    std::array<Vector3, 6> planeNormals_{};
    std::array<float, 6> planeOffsets_{};
    // The lights of the current object: selected_[0, pixelLights_) per pixel, the rest per
    // vertex.
    std::array<int, kMaxLights> selected_{};
    int selectedCount_ = 0;
    int pixelLights_ = 0;
    // The object being drawn and its material.
    const Visible* item_ = nullptr;
    const Material* material_ = nullptr;
    Matrix4x4 normal_;
    std::uint64_t objectStamp_ = 0;
    LightSet inUse_ = 0;  // the subset of its lights the program in use has
    bool inUseFogged_ = true;
    // A subset of the object's lights, packed as the shader takes them.
    std::array<int, kMaxLights> subset_{};
    std::array<float, kMaxLights * 4> packPos_{}, packDir_{}, packColor_{}, packSpot_{};
    GlFragmentCounter* counter_ = nullptr;
    int countedWeight_ = -1;  // of the counter's open span; -1 for none
    DepthPass depthPass_ = nullptr;
    void* depthPassContext_ = nullptr;
    Stats stats_;
};

}  // namespace eng::gl
