// The OpenGL renderer drawing small scenes into an offscreen picture, read back pixel by
// pixel: layers and culling masks of cameras and lights, spot cones, fog, see-through and
// mirrored objects, debug lines only in the authoring view, and the interface on top
// (solid shapes, canvas-group alpha, rotated rectangles, text), whose opaque panels keep the
// scene under them from being shaded without changing the picture. Needs a display (CI runs
// it under Xvfb); skips without one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/backends/gl/GlApi.h"
#include "engine/backends/gl/GlFragmentCounter.h"
#include "engine/backends/gl/GlFramebuffer.h"
#include "engine/backends/gl/GlMeshCache.h"
#include "engine/backends/gl/GlProgram.h"
#include "engine/backends/gl/GlRenderer.h"
#include "engine/backends/gl/GlSceneRenderer.h"
#include "engine/backends/gl/GlTextureCache.h"
#include "engine/backends/gl/GlUiRenderer.h"
#include "engine/backends/glfw/GlfwWindow.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/DebugDraw.h"
#include "engine/gfx/LayerMask.h"
#include "engine/gfx/Light.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/MeshFilter.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/gfx/RenderSettings.h"
#include "engine/physics/MeshBuilder.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace {

using namespace eng;

constexpr int kW = 320, kH = 180;

struct Rgb {
    int r, g, b;
    int sum() const { return r + g + b; }
};

class GlRendererTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (!GlfwWindow::DisplayAvailable()) GTEST_SKIP() << "no display (run under xvfb-run)";
        WindowSettings s;
        s.visible = false;
        s.width = kW;
        s.height = kH;
        s.gles = GetParam();
        std::string error;
        window_ = GlfwWindow::Open(s, error);
        if (!window_) GTEST_SKIP() << error;
        ASSERT_TRUE(gl::LoadGl(&GlfwWindow::GetProcAddress, error)) << error;
        ASSERT_TRUE(target_.Create(kW, kH, error)) << error;
        renderer_ = std::make_unique<gl::GlRenderer>();
        ASSERT_TRUE(renderer_->Initialize({}, error)) << error;
        renderer_->SetPixelLightCount(gl::kMaxPixelLights);
        Screen::SetSize(kW, kH);
        RenderSettings::Reset();
        RenderSettings::SetAmbientLight(Color::black());
        DebugDraw::Clear();
    }
    void TearDown() override {
        renderer_.reset();
        Screen::SetSize(1280, 720);
        RenderSettings::Reset();
        DebugDraw::Clear();
    }

    void Draw() {
        runtime.Step();
        target_.Bind();
        renderer_->Render(kW, kH);
        renderer_->ReadPixels(kW, kH, pixels_);
    }
    // x from the left, y from the top.
    Rgb At(int x, int y) const {
        const std::uint8_t* p = &pixels_[(std::size_t(y) * kW + std::size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }

    // A white wall filling the view (blue background) and a canvas over it (scale 1/4).
    Canvas& WallAndCanvas() {
        MakeCamera(Color(0, 0, 1));
        RenderSettings::SetAmbientLight(Color::white());
        Square(0, 0, 5).transform().SetLocalScale({10, 10, 1});
        return GameObject::Create("canvas").AddComponent<Canvas>();
    }
    Camera& MakeCamera(Color clear = Color::black()) {
        GameObject& g = GameObject::Create("camera");
        Camera& c = g.AddComponent<Camera>();
        c.SetClearColor(clear);
        c.SetFieldOfView(60);
        return c;
    }
    // A white 2x2 square at (x, y, z) facing the camera at the origin.
    GameObject& Square(float x, float y, float z, int layer = 0, Color color = Color::white()) {
        GameObject& g = GameObject::Create("square");
        g.transform().SetPosition({x, y, z});
        g.SetLayer(layer);
        g.AddComponent<MeshFilter>().SetSharedMesh(square_);
        g.AddComponent<MeshRenderer>().SetSharedMaterial(std::make_shared<Material>("m", color));
        return g;
    }
    Light& Spot(float angle, std::uint32_t mask = LayerMask::Everything) {
        Light& l = GameObject::Create("spot").AddComponent<Light>();
        l.SetType(LightType::Spot);
        l.SetRange(30);
        l.SetSpotAngle(angle);
        l.SetIntensity(1.5f);
        l.SetCullingMask(mask);
        return l;
    }
    // Screen column of a point at x, z = 5 (the squares' distance).
    static int Column(float x) {
        const float ndc = x / 5.0f / 0.57735f / (float(kW) / float(kH));
        return int((ndc * 0.5f + 0.5f) * kW);
    }

    Runtime runtime;
    std::shared_ptr<Mesh> square_ = std::make_shared<Mesh>(MeshBuilder::Quad({2, 2}));
    std::unique_ptr<GlfwWindow> window_;
    gl::GlFramebuffer target_;
    std::unique_ptr<gl::GlRenderer> renderer_;
    std::vector<std::uint8_t> pixels_;
};

TEST_P(GlRendererTest, CamerasAndLightsHonourLayersAndMasks) {
    Camera& camera = MakeCamera(Color(0, 0, 1));
    camera.SetCullingMask(LayerMask::Everything & ~LayerMask::Bit(10));
    Square(-1.2f, 0, 5, 0);
    Square(1.2f, 0, 5, 9);
    Square(0, 1.6f, 4.9f, 10);  // the camera does not draw layer 10
    Spot(120, LayerMask::Everything & ~LayerMask::Bit(9));
    Draw();
    const Rgb lit = At(Column(-1.2f), kH / 2), unlit = At(Column(1.2f), kH / 2);
    EXPECT_GT(lit.sum(), 300) << "the spot lights layer 0";
    EXPECT_LT(unlit.sum(), 10) << "its mask leaves out layer 9 (no ambient light here)";
    const Rgb background = At(kW / 2, 10);
    EXPECT_EQ(background.b, 255) << "layer 10 is not drawn: the clear colour shows";
    EXPECT_LT(background.r, 5);
}

TEST_P(GlRendererTest, ASpotLightsOnlyInsideItsConeAndAmbientLightsEverything) {
    MakeCamera();
    Square(-1.2f, 0, 5);
    Square(1.2f, 0, 5);
    Light& spot = Spot(10);  // a narrow cone straight ahead: between the squares
    spot.transform().SetPosition({-1.2f, 0, 0});
    Draw();
    EXPECT_GT(At(Column(-1.2f), kH / 2).sum(), 300);
    EXPECT_LT(At(Column(1.2f), kH / 2).sum(), 10);

    RenderSettings::SetAmbientLight(Color(0.2f, 0.2f, 0.2f));
    Draw();
    const Rgb ambient = At(Column(1.2f), kH / 2);
    EXPECT_NEAR(ambient.r, 51, 3);
}

TEST_P(GlRendererTest, ASpotTakesThePixelSlotBeforeADirectionalLight) {
    // A big wall of two triangles, a narrow spot on its middle and a dim directional light:
    // the spot's pool falls between the wall's corners, so it shows only when shaded per
    // pixel, while the directional light is the same per vertex.
    MakeCamera();
    GameObject& wall = Square(0, 0, 5);
    wall.transform().SetLocalScale({10, 10, 1});
    Spot(10);
    Light& sun = GameObject::Create("sun").AddComponent<Light>();
    sun.SetType(LightType::Directional);
    sun.SetIntensity(0.3f);
    for (int pixelLights : {1, 2}) {
        renderer_->SetPixelLightCount(pixelLights);
        Draw();
        const Rgb middle = At(kW / 2, kH / 2), side = At(kW / 10, kH / 2);
        EXPECT_GT(middle.r, 200) << pixelLights << " pixel light(s): the spot's pool";
        EXPECT_NEAR(side.r, 77, 3) << pixelLights << " pixel light(s): the directional light";
    }
}

TEST_P(GlRendererTest, FogFadesDistantSurfacesIntoTheFogColour) {
    MakeCamera();
    RenderSettings::SetAmbientLight(Color::white());
    RenderSettings::SetFog(true);
    RenderSettings::SetFogColor(Color(1, 0, 0));
    RenderSettings::SetFogStartDistance(1);
    RenderSettings::SetFogEndDistance(20);
    GameObject& near = Square(-1.2f, 0, 5, 0, Color(0, 1, 0));
    GameObject& far = Square(12, 0, 50, 0, Color(0, 1, 0));  // past the fog's end
    (void)near;
    (void)far;
    Draw();
    const Rgb n = At(Column(-1.2f), kH / 2), f = At(Column(1.2f), kH / 2);
    EXPECT_GT(n.g, 150) << "near: mostly its own green";
    EXPECT_GT(n.r, 20) << "with some fog";
    EXPECT_EQ(f.r, 255) << "beyond the end: all fog";
    EXPECT_LT(f.g, 5);
}

TEST_P(GlRendererTest, SeeThroughAndMirroredObjectsDraw) {
    MakeCamera();
    RenderSettings::SetAmbientLight(Color::white());
    Square(-1.2f, 0, 6, 0, Color(1, 0, 0));
    Square(-1.2f, 0, 5, 0, Color(0, 0, 1, 0.5f));  // half see-through, in front
    GameObject& mirrored = Square(1.2f, 0, 5, 0, Color(0, 1, 0));
    mirrored.transform().SetLocalScale({-1, 1, 1});  // winding turned around: still faces us
    Draw();
    const Rgb mix = At(Column(-1.2f), kH / 2);
    EXPECT_NEAR(mix.r, 128, 4);
    EXPECT_NEAR(mix.b, 128, 4);
    EXPECT_GT(At(Column(1.2f), kH / 2).g, 250);
}

// Where two opaque surfaces meet at equal depth, the one in the later render queue shows,
// whichever is given which.
TEST_P(GlRendererTest, OpaqueSurfacesAreDrawnQueueByQueue) {
    MakeCamera();
    RenderSettings::SetAmbientLight(Color::white());
    Material& red =
        *Square(0, 0, 5, 0, Color(1, 0, 0)).GetComponent<MeshRenderer>()->sharedMaterial();
    Material& green =
        *Square(0, 0, 5, 0, Color(0, 1, 0)).GetComponent<MeshRenderer>()->sharedMaterial();
    for (bool redLast : {true, false}) {
        red.SetRenderQueue(redLast ? Material::kEnclosureQueue : Material::kGeometryQueue);
        green.SetRenderQueue(redLast ? Material::kGeometryQueue : Material::kEnclosureQueue);
        Draw();
        const Rgb middle = At(kW / 2, kH / 2);
        EXPECT_EQ(middle.r > 200, redLast) << "red drawn last: " << redLast;
        EXPECT_EQ(middle.g > 200, !redLast) << "red drawn last: " << redLast;
    }
}

// A shell round the camera: a wall filling the view 8 m ahead and another 8 m behind, so
// that its middle is nearer the camera than anything standing in front of the wall.
std::shared_ptr<Mesh> ShellRoundTheOrigin() {
    const Mesh quad = MeshBuilder::Quad({40, 40});
    std::vector<Vector3> v;
    std::vector<std::uint32_t> t;
    for (float z : {8.0f, -8.0f}) {
        const auto base = std::uint32_t(v.size());
        for (const Vector3& p : quad.vertices()) v.push_back({p.x, p.y, z});
        for (std::uint32_t i : quad.triangles()) t.push_back(base + i);
    }
    auto mesh = std::make_shared<Mesh>();
    EXPECT_TRUE(mesh->Assign(std::move(v), {}, {}, {}, std::move(t)));
    return mesh;
}

// A shell in the enclosure queue is drawn after what stands in it, though its middle is
// nearer: the same picture, without shading the shell behind what hides it.
TEST_P(GlRendererTest, AShellInTheEnclosureQueueIsNotShadedBehindWhatStandsInIt) {
    MakeCamera();
    RenderSettings::SetAmbientLight(Color::white());
    Square(0, 0, 5, 0, Color(1, 0, 0));  // covers kW / 5 x kH / 3 or so of the view
    GameObject& shell = GameObject::Create("shell");
    shell.AddComponent<MeshFilter>().SetSharedMesh(ShellRoundTheOrigin());
    auto wall = std::make_shared<Material>("wall", Color(0, 0, 1));
    shell.AddComponent<MeshRenderer>().SetSharedMaterial(wall);
    renderer_->SetWorkCounting(true);
    std::vector<std::uint8_t> nearFirst;
    std::uint64_t fragments[2] = {};
    for (int queue : {Material::kGeometryQueue, Material::kEnclosureQueue}) {
        wall->SetRenderQueue(queue);
        Draw();
        fragments[queue == Material::kEnclosureQueue] = renderer_->workCounts().sceneFragments;
        if (queue == Material::kGeometryQueue) nearFirst = pixels_;
    }
    renderer_->SetWorkCounting(false);
    EXPECT_EQ(pixels_, nearFirst) << "the same picture";
    EXPECT_GT(At(kW / 2, kH / 2).r, 200) << "the square in front";
    EXPECT_GT(At(10, 10).b, 200) << "the wall round it";
    if (fragments[0] > 0) {  // fragments are counted on desktop OpenGL
        EXPECT_EQ(fragments[1], std::uint64_t(kW * kH)) << "each pixel shaded once";
        EXPECT_GT(fragments[0], fragments[1] + kW * kH / 20) << "the wall under the square too";
    }
}

TEST_P(GlRendererTest, DebugLinesShowOnlyInTheAuthoringView) {
    Camera& camera = MakeCamera();
    camera.gameObject().SetTag("MainCamera");
    const auto line = [] { DebugDraw::Line({-5, 0, 5}, {5, 0, 5}, Color(1, 1, 0), 10.0f); };
    line();
    Draw();
    int yellow = 0;
    for (int x = 0; x < kW; ++x) yellow += At(x, kH / 2).sum() > 400;
    EXPECT_EQ(yellow, 0);
    renderer_->SetAuthoringView(true);
    Draw();
    for (int x = 0; x < kW; ++x)
        yellow += At(x, kH / 2).sum() > 400 || At(x, kH / 2 - 1).sum() > 400;
    EXPECT_GT(yellow, kW / 2);
}

TEST_P(GlRendererTest, TheInterfaceDrawsOverTheSceneWithGroupAlphaRotationAndText) {
    MakeCamera(Color(0, 0, 0));
    Canvas& canvas = GameObject::Create("canvas").AddComponent<Canvas>();  // 320x180: scale 1/4
    const auto box = [&](const char* name, Vector2 center, Vector2 size, Color c) -> Image& {
        RectTransform& rt = RectTransform::Create(name, &canvas.transform());
        rt.SetAnchors({0, 0}, {0, 0});
        rt.SetAnchoredPosition(center);
        rt.SetSizeDelta(size);
        Image& i = rt.gameObject().AddComponent<Image>();
        i.SetColor(c);
        return i;
    };
    box("solid", {200, 600}, {200, 120},
        Color(1, 0, 0));  // pixels 25..75 x 135..165 from the top... see below
    Image& faded = box("faded", {600, 600}, {200, 120}, Color(0, 1, 0));
    faded.gameObject().AddComponent<CanvasGroup>().SetAlpha(0.5f);
    Image& bar = box("needle", {1000, 360}, {400, 20}, Color(1, 1, 1));
    bar.transform().SetLocalEulerAngles({0, 0, 90});  // a horizontal bar turned upright
    RectTransform& label = RectTransform::Create("label", &canvas.transform());
    label.SetAnchors({0, 0}, {0, 0});
    label.SetAnchoredPosition({640, 200});
    label.SetSizeDelta({600, 200});
    Text& text = label.gameObject().AddComponent<Text>();
    text.SetText("Gare Été\nÝ");
    text.SetFontSize(60);
    text.SetColor(Color::white());
    text.SetAlignment(TextAnchor::MiddleCenter);
    Draw();
    // Canvas (x, y) from the bottom-left maps to pixel (x / 4, 180 - y / 4).
    const Rgb solid = At(50, 180 - 150);
    EXPECT_EQ(solid.r, 255);
    EXPECT_EQ(solid.g, 0);
    EXPECT_NEAR(At(150, 180 - 150).g, 128, 3) << "alpha halved by the group";
    EXPECT_GT(At(250, 180 - 90 - 40).sum(), 700) << "the turned bar reaches up";
    EXPECT_LT(At(250 + 40, 180 - 90).sum(), 10) << "and no longer sideways";
    int textPixels = 0, tinted = 0;
    for (int y = 180 - 75; y < 180 - 25; ++y)
        for (int x = 85; x < 235; ++x) {
            const Rgb p = At(x, y);
            textPixels += p.sum() > 300;
            tinted += p.r != p.g || p.g != p.b;  // white text over black stays grey
        }
    EXPECT_EQ(tinted, 0) << "the atlas' coverage is drawn as white";
    EXPECT_GT(textPixels, 100) << "glyphs drawn inside the label";
    EXPECT_LT(textPixels, 150 * 50 / 2) << "but not a filled box";
}

// A 4x4 picture of one colour; `holeAlpha` for its first texel.
std::shared_ptr<Texture2D> Picture(std::uint8_t holeAlpha = 255) {
    std::vector<std::uint8_t> px(4 * 4 * 4, 200);
    for (std::size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    px[3] = holeAlpha;
    auto t = std::make_shared<Texture2D>();
    t->SetPixels(4, 4, px);
    return t;
}

TEST_P(GlRendererTest, TheTextureCacheKnowsWhichPicturesAreOpaque) {
    gl::GlTextureCache cache;
    const struct {
        const char* name;
        std::uint8_t holeAlpha;
        bool opaque;
    } cases[] = {{"every texel opaque", 255, true},
                 {"one texel slightly see-through", 254, false},
                 {"one texel clear", 0, false}};
    for (const auto& c : cases) {
        const auto picture = Picture(c.holeAlpha);
        EXPECT_FALSE(cache.opaque(picture.get())) << c.name << ": not uploaded yet";
        cache.Get(picture);
        EXPECT_EQ(cache.opaque(picture.get()), c.opaque) << c.name;
    }
    // A picture that changes is judged again when it is uploaded again.
    auto picture = Picture();
    cache.Get(picture);
    std::vector<std::uint8_t> clear(4 * 4 * 4, 0);
    picture->SetPixels(4, 4, clear);
    cache.Get(picture);
    EXPECT_FALSE(cache.opaque(picture.get()));
}

// The bytes the caches report follow what they hold: a picture with its smaller copies, a
// mesh's vertex and index buffers, and nothing once the sources are gone and purged.
TEST_P(GlRendererTest, TheCachesCountTheBytesTheyHold) {
    gl::GlTextureCache textures;
    EXPECT_EQ(textures.bytes(), 0u);
    {
        auto picture = std::make_shared<Texture2D>();
        picture->SetPixels(64, 32, std::vector<std::uint8_t>(64 * 32 * 4, 200));
        textures.Get(picture);
        EXPECT_EQ(textures.bytes(), 64u * 32 * 4 + 64u * 32 * 4 / 3);
        picture->SetPixels(8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 200));
        textures.Get(picture);
        EXPECT_EQ(textures.bytes(), 8u * 8 * 4 + 8u * 8 * 4 / 3) << "a smaller picture again";
    }
    textures.Purge();
    EXPECT_EQ(textures.bytes(), 0u);

    gl::GlMeshCache meshes;
    {
        auto quad = std::make_shared<Mesh>(MeshBuilder::Quad({2, 2}));
        ASSERT_NE(meshes.Get(quad), nullptr);
        const gl::GlMeshCache::GpuMesh& gpu = *meshes.Get(quad);
        // Position, normal, uv and colour as floats per vertex; 32-bit indices.
        EXPECT_EQ(meshes.bytes(), std::size_t(gpu.vertexCount) * 12 * sizeof(float) +
                                      std::size_t(gpu.indexCount) * sizeof(std::uint32_t));
        EXPECT_GT(meshes.bytes(), 0u);
    }
    meshes.Purge();
    EXPECT_EQ(meshes.bytes(), 0u);
}

// With the renderer dropping uploaded copies, scenery marked not readable keeps only what
// its GPU copy needs (counts, bounds) and draws on as before; readable meshes and pictures
// are left whole, and nothing is dropped while the renderer keeps copies (the default).
TEST_P(GlRendererTest, UnreadableMeshesAndPicturesLoseTheirCopiesOnceUploadedAndStillDraw) {
    RenderSettings::SetAmbientLight(Color::white());
    MakeCamera();
    auto scenery = std::make_shared<Mesh>(MeshBuilder::Quad({2, 2}));
    scenery->SetReadable(false);
    auto picture = Picture();
    picture->SetReadable(false);
    auto readable = std::make_shared<Mesh>(MeshBuilder::Quad({2, 2}));
    const std::size_t vertices = scenery->vertexCount(), triangles = scenery->triangleCount();
    GameObject& left = Square(-1.5f, 0, 5);
    left.GetComponent<MeshFilter>()->SetSharedMesh(scenery);
    left.GetComponent<MeshRenderer>()->sharedMaterial()->SetMainTexture(picture);
    Square(1.5f, 0, 5).GetComponent<MeshFilter>()->SetSharedMesh(readable);

    Draw();
    EXPECT_FALSE(scenery->arraysReleased()) << "kept while the renderer keeps copies";
    EXPECT_FALSE(picture->pixelsReleased());

    renderer_->SetReleaseUploadedCopies(true);
    scenery->SetVertices(std::vector<Vector3>(scenery->vertices()));  // due for upload again
    Draw();
    const Rgb leftBefore = At(Column(-1.5f), kH / 2), rightBefore = At(Column(1.5f), kH / 2);
    EXPECT_GT(leftBefore.sum(), 300) << "the textured square is drawn";
    EXPECT_TRUE(scenery->arraysReleased());
    EXPECT_TRUE(scenery->vertices().empty());
    EXPECT_TRUE(scenery->triangles().empty());
    EXPECT_EQ(scenery->vertexCount(), vertices);
    EXPECT_EQ(scenery->triangleCount(), triangles);
    EXPECT_GT(scenery->bounds().extents.magnitude(), 1.0f);
    EXPECT_FALSE(readable->arraysReleased());
    EXPECT_EQ(readable->vertexCount(), vertices);
    // The picture is re-uploaded only when it changes, so it is dropped on its next change.
    std::vector<std::uint8_t> grey(4 * 4 * 4, 200);
    picture->SetPixels(4, 4, grey);
    Draw();
    EXPECT_TRUE(picture->pixelsReleased());
    EXPECT_TRUE(picture->pixels().empty());
    EXPECT_EQ(picture->width(), 4);

    Draw();
    const Rgb leftAfter = At(Column(-1.5f), kH / 2), rightAfter = At(Column(1.5f), kH / 2);
    EXPECT_EQ(leftAfter.sum(), leftBefore.sum()) << "drawn from the GPU copies alone";
    EXPECT_EQ(rightAfter.sum(), rightBefore.sum());
    // Another cache cannot upload what is gone: it draws nothing rather than garbage.
    gl::GlMeshCache other;
    EXPECT_EQ(other.Get(scenery), nullptr);
    gl::GlTextureCache otherTextures;
    EXPECT_EQ(otherTextures.Get(picture), otherTextures.white());
    // Given its arrays again, the mesh is whole again.
    ASSERT_TRUE(scenery->Assign(readable->vertices(), readable->normals(), readable->uv(),
                                readable->colors(), readable->triangles()));
    EXPECT_FALSE(scenery->arraysReleased());
    EXPECT_EQ(scenery->vertices().size(), vertices);
}

// A picture drawn smaller than it is: mildly shrunk it is sampled from the full-size picture
// and keeps its detail; strongly shrunk it comes from the smaller copies and averages out
// instead of flickering between texels. A checkerboard of single black and white texels
// shows which: its smaller copies are plain grey.
TEST_P(GlRendererTest, ShrunkPicturesKeepDetailUntilTheyNeedTheirSmallerCopies) {
    MakeCamera(Color(0, 0, 0));
    constexpr int kTexels = 64;
    std::vector<std::uint8_t> px(std::size_t(kTexels) * kTexels * 4, 255);
    for (int y = 0; y < kTexels; ++y)
        for (int x = 0; x < kTexels; ++x)
            if ((x + y) % 2 == 1)
                for (int k = 0; k < 3; ++k)
                    px[(std::size_t(y) * kTexels + std::size_t(x)) * 4 + std::size_t(k)] = 0;
    auto checker = std::make_shared<Texture2D>();
    checker->SetPixels(kTexels, kTexels, px);
    const auto sprite = Sprite::Create(checker, Rect(0, 0, kTexels, kTexels));
    Canvas& canvas = GameObject::Create("canvas").AddComponent<Canvas>();  // scale 1/4
    RectTransform& rt = RectTransform::Create("picture", &canvas.transform());
    rt.SetAnchors({0, 0}, {0, 0});
    rt.SetPivot({0, 1});
    rt.SetAnchoredPosition({40, 680});  // its top-left corner at pixel (10, 10)
    rt.gameObject().AddComponent<Image>().SetSprite(sprite);
    const struct {
        const char* name;
        int pixels;  // drawn width and height
        int minContrast, maxContrast;
    } cases[] = {
        {"at its own size: every texel", 64, 250, 255},
        {"1.6 texels a pixel: still sharp", 40, 150, 255},
        {"5 texels a pixel: even grey", 12, 0, 40},
    };
    for (const auto& c : cases) {
        rt.SetSizeDelta({float(c.pixels) * 4, float(c.pixels) * 4});
        Draw();
        int lo = 255, hi = 0;
        for (int y = 11; y < 10 + c.pixels - 1; ++y)
            for (int x = 11; x < 10 + c.pixels - 1; ++x) {
                lo = std::min(lo, At(x, y).g);
                hi = std::max(hi, At(x, y).g);
            }
        EXPECT_GE(hi - lo, c.minContrast) << c.name;
        EXPECT_LE(hi - lo, c.maxContrast) << c.name;
    }
}

// A picture `size` texels square, transparent outside a rounded rectangle `inset` texels in
// from its edges with corners of radius `radius` and a soft rim (a disc when the radius is
// half the rectangle's side), with colours that change from texel to texel (or one colour
// throughout).
std::shared_ptr<Texture2D> RoundedPicture(int size, float inset, float radius,
                                          bool oneColour = false) {
    std::vector<std::uint8_t> px(std::size_t(size) * std::size_t(size) * 4);
    const float lo = inset + radius, hi = float(size) - inset - radius;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float cx = std::clamp(float(x) + 0.5f, lo, hi);
            const float cy = std::clamp(float(y) + 0.5f, lo, hi);
            const float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy);
            std::uint8_t* p = &px[(std::size_t(y) * std::size_t(size) + std::size_t(x)) * 4];
            p[0] = std::uint8_t(oneColour ? 200 : x * 255 / size);
            p[1] = std::uint8_t(oneColour ? 60 : y * 255 / size), p[2] = 90;
            p[3] = std::uint8_t(255.0f * std::clamp(radius - d, 0.0f, 1.0f));
        }
    auto t = std::make_shared<Texture2D>();
    t->SetPixels(size, size, px);
    return t;
}

// An image of `picture` under the canvas (scale 1/4), its place and size in pixels.
Image& AddSprite(Canvas& canvas, const std::shared_ptr<Texture2D>& picture, Vector2 topLeft,
                 Vector2 size, float angle, Color color, SpriteBorder border = {}) {
    RectTransform& rt = RectTransform::Create("sprite", &canvas.transform());
    rt.SetAnchors({0, 0}, {0, 0});
    rt.SetPivot({0, 1});
    rt.SetAnchoredPosition({topLeft.x * 4, 720 - topLeft.y * 4});
    rt.SetSizeDelta(size * 4);
    rt.gameObject().transform().SetLocalEulerAngles({0, 0, angle});
    Image& i = rt.gameObject().AddComponent<Image>();
    const float side = float(picture->width());
    i.SetSprite(Sprite::Create(picture, Rect(0, 0, side, side), {0.5f, 0.5f}, 100.0f, border));
    i.SetColor(color);
    if (border.left > 0) i.SetType(Image::Type::Sliced);
    return i;
}

// Sprites drawn in parts along their pictures' coverage: their transparent parts left out,
// their opaque parts unblended and hiding the scene. The picture is the one drawing them
// whole gives, but for a unit of colour in a few pixels along the seams: a disc at full size,
// half and a quarter (from the smaller copies), turned and see-through, and nine-sliced
// plates whose corners and edges come from a smaller copy, one of them of one colour inside
// its rim, which is sampled without filtering there.
TEST_P(GlRendererTest, SpritesDrawnInPartsGiveThePictureTheyGiveWhole) {
    Canvas& canvas = WallAndCanvas();
    const auto disc = RoundedPicture(128, 10, 54);
    const auto plate = RoundedPicture(64, 1, 12);
    // Sizes and places in pixels.
    const auto image = [&](const std::shared_ptr<Texture2D>& picture, Vector2 topLeft, Vector2 size,
                           float angle, Color color, SpriteBorder border = {}) {
        AddSprite(canvas, picture, topLeft, size, angle, color, border);
    };
    image(disc, {4, 4}, {128, 128}, 0, Color::white());
    image(disc, {136, 4}, {64, 64}, 0, Color::white());
    image(disc, {204, 4}, {32, 32}, 0, Color::white());
    image(disc, {244, 4}, {64, 64}, 0, Color(1, 1, 1, 0.5f));
    image(disc, {150, 90}, {64, 64}, 30, Color::white());
    image(plate, {4, 136}, {200, 40}, 0, Color::white(), {16, 16, 16, 16});
    image(RoundedPicture(64, 1, 12, true), {210, 152}, {104, 28}, 0, Color::white(),
          {16, 16, 16, 16});
    // Opaque solid rectangles, filled by clearing: on whole pixels, between them, and with
    // edges through pixel centres (drawn as before).
    const Rect solids[] = {
        {220, 100, 30, 20}, {220.3f, 130.6f, 30.4f, 17.7f}, {260.5f, 100, 20, 30.5f}};
    for (const Rect& r : solids) {
        RectTransform& rt = RectTransform::Create("solid", &canvas.transform());
        rt.SetAnchors({0, 0}, {0, 0});
        rt.SetPivot({0, 1});
        rt.SetAnchoredPosition({r.x * 4, 720 - r.y * 4});
        rt.SetSizeDelta({r.width * 4, r.height * 4});
        rt.gameObject().AddComponent<Image>().SetColor(Color(0.2f, 0.7f, 0.4f));
    }

    renderer_->SetInterfaceShortcuts(false);
    renderer_->SetWorkCounting(true);
    Draw();
    const std::vector<std::uint8_t> whole = pixels_;
    const gl::GlUiRenderer::Stats wholeStats = renderer_->uiStats();
    const auto wholeWork = renderer_->workCounts();
    renderer_->SetInterfaceShortcuts(true);
    Draw();
    renderer_->SetWorkCounting(false);
    int differing = 0, worst = 0;
    for (std::size_t i = 0; i < pixels_.size(); i += 4) {
        int d = 0;
        for (std::size_t k = 0; k < 3; ++k)
            d = std::max(d, std::abs(pixels_[i + k] - whole[i + k]));
        differing += d > 0;
        worst = std::max(worst, d);
    }
    EXPECT_LE(worst, 1);
    EXPECT_LE(differing, kW * kH / 500) << "at most 0.2 % of the pixels, by a unit";
    EXPECT_EQ(renderer_->uiStats().clears, 2) << "the rectangles clear of pixel centres";
    for (int y = 96; y < 152; ++y)  // round the solid rectangles: exactly the same
        for (int x = 216; x < 285; ++x)
            for (std::size_t k = 0; k < 3; ++k) {
                const std::size_t at = (std::size_t(y) * kW + std::size_t(x)) * 4 + k;
                ASSERT_EQ(pixels_[at], whole[at]) << "at " << x << ", " << y;
            }
    EXPECT_EQ(At(68, 68).b, 90) << "the disc is drawn";
    EXPECT_EQ(At(6, 6).sum(), 3 * 255) << "the wall round it";
    EXPECT_EQ(At(100, 156).b, 90) << "the plate is drawn";
    EXPECT_EQ(At(262, 164).r, 200) << "the plate of one colour";
    // Unfiltered: the solid rectangle drawn (20 × 30.5 pixels) and the one-coloured plate's
    // inside.
    EXPECT_GT(renderer_->uiStats().unfilteredPixels, 20 * 30.5 + 60 * 10);
    EXPECT_LT(renderer_->uiStats().blendedPixels, 0.7 * wholeStats.blendedPixels)
        << "the turned and the see-through disc blend all over, the others at their rims";
    EXPECT_GT(renderer_->uiStats().occluders, wholeStats.occluders);
    if (!GetParam()) {  // OpenGL ES counts no fragments
        EXPECT_LT(renderer_->workCounts().sceneFragments, wholeWork.sceneFragments)
            << "the wall is not shaded under the opaque parts";
        EXPECT_LT(renderer_->workCounts().uiFragments, wholeWork.uiFragments)
            << "the transparent parts are left out";
    }
}

// Sprites sampled shrunk or stretched are baked once they stay the same for two frames and
// then drawn from their layer: every frame the very picture a renderer without baking draws,
// while they settle, once baked, when one moves (it draws as before until it settles again)
// and where sprites overlap (each layer holds sprites that do not). A turned one is never
// baked.
TEST_P(GlRendererTest, BakedSpritesGiveThePictureSampledEveryFrame) {
    Canvas& canvas = WallAndCanvas();
    const auto disc = RoundedPicture(128, 10, 54);
    const auto plate = RoundedPicture(64, 1, 12);
    Image& moving = AddSprite(canvas, disc, {4, 4}, {50, 50}, 0, Color::white());
    AddSprite(canvas, disc, {30.5f, 20.25f}, {41.3f, 37.9f}, 0, Color::white());  // over it
    AddSprite(canvas, disc, {60, 10}, {90, 90}, 0, Color(1, 0.8f, 0.6f, 0.7f));
    AddSprite(canvas, disc, {150, 4}, {170, 170}, 0, Color::white());  // stretched: bilinear
    AddSprite(canvas, plate, {4, 120}, {140, 50}, 0, Color::white(), {16, 16, 16, 16});
    AddSprite(canvas, disc, {200, 100}, {60, 60}, 25, Color::white());
    constexpr int kBakeable = 5;

    gl::GlRenderer plain;
    std::string error;
    ASSERT_TRUE(plain.Initialize({}, error)) << error;
    plain.SetPixelLightCount(gl::kMaxPixelLights);
    plain.SetInterfaceBaking(false);
    renderer_->SetInterfaceBaking(true);
    const struct {
        const char* what;
        int baked, bakedNow;
    } frames[] = {
        {"first seen", 0, 0},
        {"the same again: baked", kBakeable, kBakeable},
        {"drawn from the layers", kBakeable, 0},
        {"one moved", kBakeable - 1, 0},
        {"it settles", kBakeable, 1},
        {"all steady", kBakeable, 0},
    };
    for (const auto& f : frames) {
        SCOPED_TRACE(f.what);
        if (std::string_view(f.what) == "one moved")
            moving.rectTransform().SetAnchoredPosition({4.25f * 4, 720 - 5.5f * 4});
        runtime.Step();
        target_.Bind();
        plain.Render(kW, kH);
        plain.ReadPixels(kW, kH, pixels_);
        const std::vector<std::uint8_t> sampled = pixels_;
        renderer_->Render(kW, kH);
        renderer_->ReadPixels(kW, kH, pixels_);
        int differing = 0;
        for (std::size_t i = 0; i < pixels_.size(); ++i) differing += pixels_[i] != sampled[i];
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(renderer_->uiStats().baked, f.baked);
        EXPECT_EQ(renderer_->uiStats().bakedNow, f.bakedNow);
        EXPECT_EQ(plain.uiStats().baked, 0);
    }
    EXPECT_EQ(At(28, 28).b, 90) << "the discs are drawn";
    EXPECT_EQ(At(2, 2).sum(), 3 * 255) << "the wall round them";
}

// Batches drawn the same way join the last such batch before them, past batches that leave
// their pixels alone, never past one under or over them: a red square, a green one over its
// corner, a red one over the green one's corner, and a red one apart draw in three batches,
// each on top where it should be.
TEST_P(GlRendererTest, BatchesJoinOnlyPastBatchesTheyDoNotTouch) {
    Canvas& canvas = WallAndCanvas();
    const auto plain = [](std::uint8_t r, std::uint8_t g) {
        std::vector<std::uint8_t> px(4 * 4 * 4, 255);
        for (std::size_t i = 0; i < px.size(); i += 4) px[i] = r, px[i + 1] = g, px[i + 2] = 0;
        auto t = std::make_shared<Texture2D>();
        t->SetPixels(4, 4, px);
        return t;
    };
    const auto red = plain(255, 0), green = plain(0, 255);
    AddSprite(canvas, red, {10, 10}, {30, 30}, 0, Color::white());
    AddSprite(canvas, green, {30, 30}, {30, 30}, 0, Color::white());
    AddSprite(canvas, red, {50, 50}, {30, 30}, 0, Color::white());
    AddSprite(canvas, red, {200, 10}, {30, 30}, 0, Color::white());
    renderer_->SetInterfaceBaking(false);
    Draw();
    EXPECT_EQ(renderer_->uiStats().batches, 3);
    EXPECT_EQ(At(35, 35).g, 255) << "the green square over the first red one";
    EXPECT_EQ(At(55, 55).r, 255) << "the second red square over the green one";
    EXPECT_EQ(At(55, 55).g, 0);
    EXPECT_EQ(At(215, 25).r, 255) << "the red square apart";
}

// A floor 20 m wide and 300 m long (z 0..300, 1 m below the camera) of 1 m cells in three
// colours, seen from both sides: big enough to be split into chunks.
std::shared_ptr<Mesh> LongFloor() {
    std::vector<Vector3> v;
    std::vector<Color> c;
    std::vector<std::uint32_t> t;
    const Color colours[] = {Color(1, 0, 0), Color(0, 1, 0), Color(0, 0, 1)};
    for (int z = 0; z < 300; ++z)
        for (int x = -10; x < 10; x += 5) {
            const auto base = std::uint32_t(v.size());
            const float x0 = float(x), x1 = float(x + 5), z0 = float(z), z1 = float(z + 1);
            v.insert(v.end(), {{x0, -1, z0}, {x1, -1, z0}, {x1, -1, z1}, {x0, -1, z1}});
            c.insert(c.end(), 4, colours[(z + x + 10) % 3]);
            for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u, 0u, 2u, 1u, 0u, 3u, 2u})
                t.push_back(base + i);
        }
    auto mesh = std::make_shared<Mesh>();
    EXPECT_TRUE(mesh->Assign(std::move(v), {}, {}, std::move(c), std::move(t)));
    return mesh;
}

// Two scene renderers: one that draws big meshes whole, one chunk by chunk.
struct WholeAndChunked {
    gl::GlTextureCache textures;
    gl::GlSceneRenderer whole{textures}, chunked{textures};
    bool Initialize(std::string& error) {
        if (!whole.Initialize(gl::CurrentDialect(), error) ||
            !chunked.Initialize(gl::CurrentDialect(), error))
            return false;
        whole.meshes().SetChunking(false);
        return true;
    }
};

// Big meshes are drawn chunk by chunk, leaving out the chunks outside the view: the same
// picture as drawing them whole, with fewer triangles.
TEST_P(GlRendererTest, BigMeshesDrawOnlyTheirChunksInTheViewWithTheSamePixels) {
    Camera& camera = MakeCamera(Color(0.2f, 0.2f, 0.2f));
    RenderSettings::SetAmbientLight(Color::white());
    const auto floor = LongFloor();
    GameObject& g = GameObject::Create("floor");
    g.AddComponent<MeshFilter>().SetSharedMesh(floor);
    g.AddComponent<MeshRenderer>().SetSharedMaterial(
        std::make_shared<Material>("m", Color::white()));
    const int total = int(floor->triangleCount());
    const struct {
        const char* name;
        float z, yaw, far;
        bool partlyCulled;
    } cases[] = {
        {"before it, all of it ahead", -5, 0, 1000, false},
        {"in its middle looking ahead", 150, 0, 1000, true},
        {"in its middle looking back", 150, 180, 1000, true},
        {"before it, the far plane short of its end", -5, 0, 60, true},
        {"across it", 100, 90, 1000, true},
    };
    WholeAndChunked renderers;
    std::string error;
    ASSERT_TRUE(renderers.Initialize(error)) << error;
    gl::GlSceneRenderer &whole = renderers.whole, &chunked = renderers.chunked;
    for (const auto& c : cases) {
        camera.transform().SetPosition({0, 0, c.z});
        camera.transform().SetLocalEulerAngles({0, c.yaw, 0});
        camera.SetFarClipPlane(c.far);
        runtime.Step();
        target_.Bind();
        whole.Render(kW, kH, false);
        std::vector<std::uint8_t> reference;
        renderer_->ReadPixels(kW, kH, reference);
        chunked.Render(kW, kH, false);
        renderer_->ReadPixels(kW, kH, pixels_);
        int differing = 0, floorPixels = 0;
        for (std::size_t i = 0; i < pixels_.size(); i += 4) {
            differing += pixels_[i] != reference[i] || pixels_[i + 1] != reference[i + 1] ||
                         pixels_[i + 2] != reference[i + 2];
            floorPixels += pixels_[i] != pixels_[i + 1] || pixels_[i + 1] != pixels_[i + 2];
        }
        EXPECT_EQ(differing, 0) << c.name;
        EXPECT_GT(floorPixels, kW * kH / 10) << c.name << ": the floor is in the picture";
        EXPECT_EQ(whole.stats().triangles, total) << c.name;
        EXPECT_EQ(whole.stats().chunksCulled, 0) << c.name;
        if (c.partlyCulled) {
            EXPECT_GT(chunked.stats().chunksCulled, 0) << c.name;
            EXPECT_LT(chunked.stats().triangles, total * 3 / 4) << c.name;
        } else {
            EXPECT_EQ(chunked.stats().triangles, total) << c.name;
        }
    }
    // Every triangle is in one chunk, the chunks one after another, none too big; small
    // meshes stay whole.
    const gl::GlMeshCache::GpuMesh* gpu = chunked.meshes().Get(floor);
    ASSERT_NE(gpu, nullptr);
    ASSERT_FALSE(gpu->chunks.empty());
    GLsizei next = 0;
    for (const gl::GlMeshCache::Chunk& ch : gpu->chunks) {
        EXPECT_EQ(ch.first, next);
        EXPECT_LE(ch.count, 3 * gl::GlMeshCache::kChunkTriangles);
        EXPECT_LE(ch.radius, gl::GlMeshCache::kChunkLength);
        next += ch.count;
    }
    EXPECT_EQ(next, gpu->indexCount);
    EXPECT_TRUE(chunked.meshes().Get(square_)->chunks.empty());
}

// Each chunk of a big mesh is drawn with only those of its lights that reach it (a light out
// of range or with the chunk outside its cone adds nothing there), and without fog when it
// is wholly nearer than where the fog starts: the same pixels as the whole mesh lit by all
// of them and fogged, with fewer lights evaluated per pixel.
TEST_P(GlRendererTest, BigMeshesLightAndFogEachChunkOnlyWithWhatReachesIt) {
    Camera& camera = MakeCamera(Color(0.2f, 0.2f, 0.2f));
    camera.SetFarClipPlane(1000);
    camera.transform().SetPosition({0, 0, -5});
    RenderSettings::SetAmbientLight(Color(0.1f, 0.1f, 0.1f));
    RenderSettings::SetFog(true);
    RenderSettings::SetFogColor(Color(0.2f, 0.2f, 0.2f));
    RenderSettings::SetFogStartDistance(40);
    RenderSettings::SetFogEndDistance(150);
    const auto floor = LongFloor();
    GameObject& g = GameObject::Create("floor");
    g.AddComponent<MeshFilter>().SetSharedMesh(floor);
    g.AddComponent<MeshRenderer>().SetSharedMaterial(
        std::make_shared<Material>("m", Color::white()));
    // A lamp over the near end, a spot further on shining ahead along the floor and a
    // directional light over all of it.
    Light& lamp = GameObject::Create("lamp").AddComponent<Light>();
    lamp.SetType(LightType::Point);
    lamp.SetRange(12);
    lamp.transform().SetPosition({0, 0, 15});
    Light& spot = Spot(40);
    spot.SetRange(60);
    spot.transform().SetPosition({0, 0.5f, 60});
    Light& sun = GameObject::Create("sun").AddComponent<Light>();
    sun.SetType(LightType::Directional);
    sun.SetIntensity(0.3f);
    sun.transform().SetEulerAngles({60, 0, 0});

    WholeAndChunked renderers;
    std::string error;
    ASSERT_TRUE(renderers.Initialize(error)) << error;
    gl::GlSceneRenderer &whole = renderers.whole, &chunked = renderers.chunked;
    gl::GlFragmentCounter counter;
    runtime.Step();
    target_.Bind();
    const auto render = [&](gl::GlSceneRenderer& r, std::vector<std::uint8_t>& out) {
        r.SetPixelLightCount(2);
        r.SetFragmentCounter(&counter);
        r.Render(kW, kH, false);
        r.SetFragmentCounter(nullptr);
        renderer_->ReadPixels(kW, kH, out);
        return counter.Read();
    };
    std::vector<std::uint8_t> reference;
    const gl::GlFragmentCounter::Counts all = render(whole, reference);
    const gl::GlFragmentCounter::Counts some = render(chunked, pixels_);
    ASSERT_FALSE(chunked.meshes().Get(floor)->chunks.empty());
    int differing = 0, farOff = 0, pooled = 0;
    for (std::size_t i = 0; i < pixels_.size(); ++i) {
        const int d = std::abs(int(pixels_[i]) - int(reference[i]));
        differing += d > 0;
        farOff += d > 1;
        if (i % 4 == 0) pooled += std::max({pixels_[i], pixels_[i + 1], pixels_[i + 2]}) > 150;
    }
    // Where the fog starts a fogged pixel may round a unit the other way.
    EXPECT_EQ(farOff, 0);
    EXPECT_LE(differing, kW * kH / 1000);
    EXPECT_GT(pooled, 100) << "the lamp's and the spot's pools are in the picture";
    // Fragment counts exist on desktop OpenGL only.
    if (all.fragments[0] > 0) {
        EXPECT_EQ(some.fragments[0], all.fragments[0]);
        EXPECT_EQ(all.weighted, 2 * all.fragments[0]) << "both pixel lights on every pixel";
        EXPECT_LT(some.weighted, all.weighted / 2) << "each pool's chunks only";
        EXPECT_GT(some.weighted, 0u);
    }
}

// A white wall filling the view (blue background), and over it a row of interface panels
// of every kind: which of them hide the wall from the scene pass, and the picture that is
// the same with and without that.
class GlInterfaceOcclusionTest : public GlRendererTest {
protected:
    struct Panel {
        const char* name;
        bool hidesScene;
    };
    void Build() {
        Camera& camera = MakeCamera(Color(0, 0, 1));
        (void)camera;
        RenderSettings::SetAmbientLight(Color::white());
        GameObject& wall = Square(0, 0, 5);
        wall.transform().SetLocalScale({10, 10, 1});
        Canvas& canvas = GameObject::Create("canvas").AddComponent<Canvas>();  // scale 1/4
        // Panels 120x400 canvas units (30x100 pixels) 40 pixels apart from x = 40 pixels,
        // rows 10..110 from the top.
        const auto panel = [&](int slot, Color color) -> Image& {
            RectTransform& rt = RectTransform::Create(kPanels[slot].name, &canvas.transform());
            rt.SetAnchors({0, 0}, {0, 0});
            rt.SetAnchoredPosition({160.0f + 160.0f * float(slot) + 60.0f, 480});
            rt.SetSizeDelta({120, 400});
            Image& i = rt.gameObject().AddComponent<Image>();
            i.SetColor(color);
            return i;
        };
        panel(0, Color(1, 0, 0));
        panel(1, Color(0, 1, 0, 0.5f));
        panel(2, Color(0, 1, 0)).gameObject().AddComponent<CanvasGroup>().SetAlpha(0.5f);
        panel(3, Color(1, 1, 1, 0));
        panel(4, Color::white()).SetSprite(Sprite::Create(Picture(255), Rect(0, 0, 4, 4)));
        panel(5, Color::white()).SetSprite(Sprite::Create(Picture(0), Rect(0, 0, 4, 4)));
        panel(6, Color(1, 1, 1, 0.99f)).SetSprite(Sprite::Create(Picture(255), Rect(0, 0, 4, 4)));
    }
    // Pixel column in the middle of panel `slot`.
    static int PanelColumn(int slot) { return 40 + 40 * slot + 15; }
    static constexpr int kRow = 40;  // a row through the panels

    static constexpr Panel kPanels[] = {
        {"solid", true},
        {"half see-through colour", false},
        {"half see-through group", false},
        {"invisible", false},
        {"opaque picture", true},
        {"picture with a see-through texel", false},
        {"opaque picture, colour 0.99 alpha", false},
    };
};

TEST_P(GlInterfaceOcclusionTest, OnlyOpaquePanelsHideTheSceneUnderThem) {
    Build();
    runtime.Step();
    // The scene pass alone, with the panels' depth written after its clear.
    gl::GlTextureCache textures;
    gl::GlSceneRenderer scene(textures);
    gl::GlUiRenderer ui(textures);
    std::string error;
    ASSERT_TRUE(scene.Initialize(gl::CurrentDialect(), error)) << error;
    ASSERT_TRUE(ui.Initialize(gl::CurrentDialect(), {}, error)) << error;
    target_.Bind();
    ui.Prepare(kW, kH);
    scene.SetDepthPass([](void* u) { static_cast<gl::GlUiRenderer*>(u)->DrawOccluders(); }, &ui);
    scene.Render(kW, kH, false);
    renderer_->ReadPixels(kW, kH, pixels_);
    int hiding = 0;
    for (int slot = 0; slot < int(std::size(kPanels)); ++slot) {
        const Rgb under = At(PanelColumn(slot), kRow);
        if (kPanels[slot].hidesScene) {
            ++hiding;
            EXPECT_EQ(under.sum(), 255) << kPanels[slot].name << ": only the clear colour";
        } else {
            EXPECT_EQ(under.sum(), 3 * 255) << kPanels[slot].name << ": the wall is drawn";
        }
    }
    EXPECT_EQ(At(PanelColumn(0), 150).sum(), 3 * 255) << "below the panels: the wall";
    EXPECT_EQ(ui.stats().occluders, 2 * hiding) << "two triangles a panel";
    EXPECT_EQ(ui.stats().graphics, int(std::size(kPanels)) - 1) << "the invisible one is left out";
}

TEST_P(GlInterfaceOcclusionTest, ThePictureIsTheSameWithAndWithoutIt) {
    Build();
    renderer_->SetInterfaceOcclusion(false);
    Draw();
    const std::vector<std::uint8_t> reference = pixels_;
    renderer_->SetInterfaceOcclusion(true);
    Draw();
    ASSERT_EQ(pixels_.size(), reference.size());
    int differing = 0;
    for (std::size_t i = 0; i < pixels_.size(); ++i) differing += pixels_[i] != reference[i];
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(At(PanelColumn(0), kRow).r, 255) << "the solid panel is drawn";
    EXPECT_EQ(At(PanelColumn(0), kRow).b, 0);
}

// A bar across the whole width at the bottom, half a solid colour and half an opaque picture:
// the scene is not drawn in its rows at all (not even the occluders' depth), the picture is
// the same as without occlusion, and drawing is not left limited to the rows above it.
TEST_P(GlInterfaceOcclusionTest, RowsCoveredFromEdgeToEdgeAreLeftOutOfTheScene) {
    Build();
    std::vector<Canvas*> canvases;
    Canvas::GetCanvasesInDrawOrder(canvases);
    ASSERT_EQ(canvases.size(), 1u);
    Canvas& canvas = *canvases.front();
    constexpr int kBarRows = 20;
    for (int half = 0; half < 2; ++half) {
        RectTransform& rt = RectTransform::Create("bar", &canvas.transform());
        rt.SetAnchors({0, 0}, {0, 0});
        rt.SetAnchoredPosition({320.0f + 640.0f * float(half), 4.0f * kBarRows / 2});
        rt.SetSizeDelta({640, 4.0f * kBarRows});
        Image& i = rt.gameObject().AddComponent<Image>();
        i.SetColor(Color(1, 0, 0));
        if (half == 1) i.SetSprite(Sprite::Create(Picture(255), Rect(0, 0, 4, 4)));
    }
    // With the shortcuts the solid half is filled by clearing; without them it is drawn.
    for (bool shortcuts : {true, false}) {
        SCOPED_TRACE(shortcuts ? "with shortcuts" : "without shortcuts");
        renderer_->SetInterfaceShortcuts(shortcuts);
        renderer_->SetInterfaceOcclusion(false);
        Draw();
        const std::vector<std::uint8_t> reference = pixels_;
        renderer_->SetInterfaceOcclusion(true);
        const bool counting = !GetParam();  // fragments are counted on desktop OpenGL
        renderer_->SetWorkCounting(counting);
        Draw();
        renderer_->SetWorkCounting(false);
        int differing = 0;
        for (std::size_t i = 0; i < pixels_.size(); ++i) differing += pixels_[i] != reference[i];
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(At(10, kH - 5).r, 255) << "the bar is drawn";
        EXPECT_EQ(At(10, kH - kBarRows - 1).sum(), 3 * 255) << "the wall just above it";
        if (counting) {
            EXPECT_EQ(renderer_->workCounts().occluderFragments, 2u * 30u * 100u)
                << "the two opaque panels' depth, none of the bar's";
        }
        // Whatever draws next reaches every row.
        target_.Bind();
        gl::glClearColor(0, 1, 0, 1);
        gl::glClear(GL_COLOR_BUFFER_BIT);
        renderer_->ReadPixels(kW, kH, pixels_);
        EXPECT_EQ(At(10, kH - 5).g, 255) << "a clear after the frame reaches the bar's rows";
    }
}

INSTANTIATE_TEST_SUITE_P(Contexts, GlInterfaceOcclusionTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "OpenGLES3" : "Desktop33"; });

INSTANTIATE_TEST_SUITE_P(Contexts, GlRendererTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "OpenGLES3" : "Desktop33"; });

}  // namespace
