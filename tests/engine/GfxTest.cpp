/*
 * Checks the engine's rendering data without drawing: which lights, renderers and cameras are
 * listed, which camera is main, camera matrices, layer names and bits, and how long debug lines
 * last. Tests that need a scene create a Runtime first, build objects under it and advance frames
 * with Step, while the results are read through static calls. Since those lists outlive a single
 * Runtime object, two tests end one in an inner block and then check that nothing stays behind.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/DebugDraw.h"
#include "engine/gfx/LayerMask.h"
#include "engine/gfx/Light.h"
#include "engine/gfx/MeshFilter.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/gfx/RenderRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifetime.h"
#include "engine/scene/Runtime.h"
#include "tests/engine/ExpectVector.h"

using namespace eng;
using eng::test::ExpectNear;

namespace {

// Keeps the registry's order instead of sorting, so each comparison checks order as well as
// membership.
std::vector<std::string> LightNames() {
    std::vector<std::string> names;
    for (Light* l : RenderRegistry::lights()) names.push_back(l->gameObject().name());
    return names;
}

// The tag is set before the camera is added, and the depth in the callback handed to AddComponent.
Camera& MakeCamera(const char* name, float depth, const char* tag = "") {
    GameObject& g = GameObject::Create(name);
    g.SetTag(tag);
    return g.AddComponent<Camera>([&](Camera& c) { c.SetDepth(depth); });
}

using Names = std::vector<std::string>;

}  // namespace

TEST(RenderRegistry, ListsActiveEnabledComponentsInCreationOrder) {
    Runtime runtime;
    GameObject& group = GameObject::Create("group");
    Light& a = GameObject::Create("a", &group.transform()).AddComponent<Light>();
    GameObject::Create("b").AddComponent<Light>();
    Light& c = GameObject::Create("c").AddComponent<Light>();
    EXPECT_EQ(LightNames(), (Names{"a", "b", "c"}));

    // Two ways out of the list: a is disabled as a component, while c stays enabled but its object
    // goes inactive.
    a.SetEnabled(false);
    c.gameObject().SetActive(false);
    EXPECT_EQ(LightNames(), (Names{"b"}));
    c.gameObject().SetActive(true);
    a.SetEnabled(true);
    EXPECT_EQ(LightNames(), (Names{"a", "b", "c"})) << "back in creation order, not enabling order";

    // Only a is a child of group, so it drops out though neither its own object nor its component
    // was switched off.
    group.SetActive(false);
    EXPECT_EQ(LightNames(), (Names{"b", "c"}));
    group.SetActive(true);
    Light& copy = Instantiate(a);  // a copy is made later than everything else
    copy.gameObject().SetName("copy");
    EXPECT_EQ(LightNames(), (Names{"a", "b", "c", "copy"}));
    // One removal takes a whole object at once, the other just a component. The list is read after
    // a Step, so the test does not rely on Destroy acting immediately.
    DestroyImmediate(a.gameObject());
    Destroy(c);
    runtime.Step();
    EXPECT_EQ(LightNames(), (Names{"b", "copy"}));

    // Renderers and cameras are kept the same way; a renderer finds its mesh beside it.
    GameObject& shape = GameObject::Create("shape");
    auto mesh = std::make_shared<Mesh>("m");
    shape.AddComponent<MeshFilter>().SetSharedMesh(mesh);
    MeshRenderer& r = shape.AddComponent<MeshRenderer>();
    // ASSERT rather than EXPECT, because the next line indexes element 0.
    ASSERT_EQ(RenderRegistry::renderers().size(), 1u);
    EXPECT_EQ(RenderRegistry::renderers()[0]->meshFilter()->sharedMesh(), mesh);
    r.SetEnabled(false);
    EXPECT_TRUE(RenderRegistry::renderers().empty());
    MakeCamera("cam", 0);
    EXPECT_EQ(RenderRegistry::cameras().size(), 1u);
}

TEST(RenderRegistry, EmptiesWhenTheRuntimeEnds) {
    {
        Runtime runtime;
        GameObject::Create("l").AddComponent<Light>();
        GameObject::Create("r").AddComponent<MeshRenderer>();
        MakeCamera("cam", 0);
    }
    // Read after the inner block has destroyed the Runtime, with its objects never destroyed by
    // hand.
    EXPECT_TRUE(RenderRegistry::lights().empty());
    EXPECT_TRUE(RenderRegistry::renderers().empty());
    EXPECT_TRUE(RenderRegistry::cameras().empty());
}

TEST(Camera, MainIsTheTaggedCameraElseTheDeepest) {
    Runtime runtime;
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& low = MakeCamera("low", -1);
    Camera& high = MakeCamera("high", 5);
    MakeCamera("alsoHigh", 5);
    EXPECT_EQ(Camera::main(), &high) << "deepest, first made among equals";
    // Depth -3 is the lowest of the four, so only the tag can make this camera win.
    Camera& tagged = MakeCamera("tagged", -3, "MainCamera");
    EXPECT_EQ(Camera::main(), &tagged);
    tagged.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &high);
    // With tagged disabled and high inactive, low (-1) and alsoHigh (5) remain, so the greater
    // depth decides.
    high.gameObject().SetActive(false);
    EXPECT_EQ(Camera::main()->gameObject().name(), "alsoHigh");
    (void)low;
}

TEST(Camera, MatricesAndScreenPointsFollowTheTransform) {
    Runtime runtime;
    Camera& cam = MakeCamera("cam", 0);
    cam.SetFieldOfView(90);
    cam.SetNearClipPlane(0.5f);
    cam.SetFarClipPlane(100);
    cam.transform().SetPosition({10, 2, 0});
    cam.transform().SetRotation(Quaternion::Euler(0, 90, 0));  // looking along +X
    const Vector2 screen{1280, 720};

    // Straight ahead lands in the middle of the screen at its distance.
    ExpectNear(cam.WorldToScreenPoint({30, 2, 0}, screen), {640, 360, 20}, 1e-3f);
    // At fov 90 the top edge at distance d is d above the axis; +Z is to the camera's left.
    ExpectNear(cam.WorldToScreenPoint({20, 12, 0}, screen), {640, 720, 10}, 1e-3f);
    // At fov 90 half the view's height at distance 10 is 10, and half its width is 10 * 1280 / 720
    // = 17.78, so this point lies on the left edge, x = 0.
    ExpectNear(cam.WorldToScreenPoint({20, 2, 10 * 1280.0f / 720.0f}, screen), {0, 360, 10}, 1e-3f);
    // An off-axis point, 7 ahead, 3 down and 3 left, which lands near pixel (485.7, 205.7) at
    // depth 7. The way back needs that depth to recover the distance.
    const Vector3 world{17, -1, 3};
    ExpectNear(cam.ScreenToWorldPoint(cam.WorldToScreenPoint(world, screen), screen), world, 1e-3f);

    // The projection puts the near plane at clip depth -1 and the far plane at +1.
    const Matrix4x4 pv = cam.projectionMatrix(screen.x / screen.y) * cam.worldToCameraMatrix();
    // The camera stands at x = 10 looking along +X, so the near plane is at 10 + 0.5 and the far
    // plane at 10 + 100.
    EXPECT_NEAR(pv.MultiplyPoint({10.5f, 2, 0}).z, -1.0f, 1e-4f);
    EXPECT_NEAR(pv.MultiplyPoint({110, 2, 0}).z, 1.0f, 1e-4f);
    EXPECT_NEAR(pv.MultiplyPoint({20, 12, 0}).y, 1.0f, 1e-4f);
}

TEST(LayerMask, FixedAndNamedLayers) {
    struct Case {
        const char* name;
        int layer;
    } fixed[] = {
        {"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4}, {"UI", 5}};
    for (const auto& c : fixed) {
        EXPECT_EQ(LayerMask::NameToLayer(c.name), c.layer);
        EXPECT_EQ(LayerMask::LayerToName(c.layer), c.name);
    }
    // Lookups that fail return -1 for a layer and an empty string for a name. An empty name must
    // not match a layer that has none.
    EXPECT_EQ(LayerMask::NameToLayer("Nowhere"), -1);
    EXPECT_EQ(LayerMask::NameToLayer(""), -1);
    EXPECT_EQ(LayerMask::LayerToName(40), "");
    // Bit 31 is the highest of the 32-bit mask. Layers outside 0 to 31 give an empty mask, where a
    // plain shift by 32 or -1 would be undefined.
    EXPECT_EQ(LayerMask::Bit(31), 0x80000000u);
    EXPECT_EQ(LayerMask::Bit(32), 0u);
    EXPECT_EQ(LayerMask::Bit(-1), 0u);

    LogCapture log;
    ASSERT_TRUE(LayerMask::SetLayerName(9, "Headlit"));
    EXPECT_EQ(LayerMask::NameToLayer("Headlit"), 9);
    // An unknown name adds no bit: layers 0 and 9 give 1 + 512 = 513.
    EXPECT_EQ(LayerMask::GetMask({"Default", "Headlit", "Unknown"}), (1u << 0) | (1u << 9));
    EXPECT_FALSE(LayerMask::SetLayerName(10, "Headlit")) << "name taken";
    EXPECT_FALSE(LayerMask::SetLayerName(4, "Lake")) << "fixed layer";
    EXPECT_FALSE(LayerMask::SetLayerName(32, "Beyond"));
    // Counts everything since the capture began: the three refused names, with nothing added by
    // the unknown name in GetMask.
    EXPECT_EQ(log.Count(LogLevel::Warning), 3);
    EXPECT_EQ(LayerMask::LayerToName(4), "Water");
    // An empty name frees the layer, which also keeps "Headlit" from lingering for tests that run
    // later in the same process.
    ASSERT_TRUE(LayerMask::SetLayerName(9, ""));
    EXPECT_EQ(LayerMask::NameToLayer("Headlit"), -1);
}

TEST(DebugDraw, LinesLastTheirGameTimeAndAtLeastOneFrame) {
    Runtime runtime;
    // Each line gets its own red value, so the list of reds tells which lines are left and in what
    // order.
    auto colours = [] {
        std::vector<float> reds;
        for (const auto& s : DebugDraw::Lines()) reds.push_back(s.color.r);
        return reds;
    };
    DebugDraw::Line({0, 0, 0}, {1, 0, 0}, Color(0.1f, 0, 0));
    DebugDraw::Line({0, 0, 0}, {0, 1, 0}, Color(0.5f, 0, 0), 0.5f);
    DebugDraw::Ray({1, 1, 1}, {0, 0, 2}, Color(0.9f, 0, 0), 1.0f);
    ASSERT_EQ(DebugDraw::Lines().size(), 3u);
    // Ray takes a start and an offset, not an end point: (1, 1, 1) + (0, 0, 2) = (1, 1, 3).
    ExpectNear(DebugDraw::Lines()[2].end, {1, 1, 3}, 1e-3f);

    runtime.Step();
    EXPECT_EQ(colours(), (std::vector<float>{0.5f, 0.9f})) << "a 0 s line lasts one frame";
    // With frames of 1/60 s, 1 + 28 frames make 0.483 s, and the next Step reaches 0.5 s.
    runtime.Steps(28);
    EXPECT_EQ(DebugDraw::Lines().size(), 2u) << "29 frames are less than 0.5 s";
    runtime.Step();
    EXPECT_EQ(colours(), (std::vector<float>{0.9f}));

    // While the clock stands, timed lines stay and 0 s lines still go after a frame.
    Time::SetTimeScale(0);
    DebugDraw::Line({0, 0, 0}, {1, 0, 0}, Color(0.2f, 0, 0));
    runtime.Steps(100);
    EXPECT_EQ(colours(), (std::vector<float>{0.9f}));
    Time::SetTimeScale(1);
    // The 30 frames before the pause and these 30 make up the last line's 1 s; the 100 frames at
    // time scale 0 count for nothing.
    runtime.Steps(30);
    EXPECT_TRUE(DebugDraw::Lines().empty());
}

TEST(DebugDraw, BufferIsBoundedAndForgottenWithTheRuntime) {
    {
        Runtime runtime;
        LogCapture log;
        // Ten lines too many, each lasting 60 s with no Step between, so the limit alone keeps the
        // count down. The ten extra lines share one warning.
        for (std::size_t i = 0; i < DebugDraw::MaxLines + 10; ++i)
            DebugDraw::Line({}, {1, 1, 1}, Color::red(), 60);
        EXPECT_EQ(DebugDraw::Lines().size(), DebugDraw::MaxLines);
        EXPECT_EQ(log.Count(LogLevel::Warning, "DebugDraw"), 1);
    }
    EXPECT_TRUE(DebugDraw::Lines().empty());
    // A new runtime's lines expire on its own clock.
    Runtime runtime;
    DebugDraw::Line({}, {1, 0, 0});
    runtime.Step();
    EXPECT_TRUE(DebugDraw::Lines().empty());
}
