#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/scene/Lifetime.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiMesh.h"
#include "tests/engine/UiTestSupport.h"

using namespace eng;
using uitest::Box;
using uitest::ExpectNear;
using uitest::ScreenSize;

namespace {

using UiLayout = uitest::UiFixture;

TEST_F(UiLayout, CanvasScalesWithScreenByLogAverageOfWidthAndHeight) {
    struct Case {
        int w, h;
        float match, scale;
    };
    const Case cases[] = {
        {1280, 720, 0.5f, 1.0f},
        {2340, 1080, 0.5f, 1.6559552f},  // a tall phone held sideways
        {800, 600, 0.5f, 0.7216878f},
        {2340, 1080, 0.0f, 2340.0f / 1280.0f},  // follows the width only
        {2340, 1080, 1.0f, 1.5f},               // follows the height only
        {2560, 720, 0.5f, std::sqrt(2.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " match " << c.match);
        ScreenSize size(c.w, c.h);
        canvas.SetMatchWidthOrHeight(c.match);
        EXPECT_NEAR(canvas.scaleFactor(), c.scale, 1e-5f);
        // The canvas spans the screen in its own units.
        EXPECT_NEAR(canvas.size().x * c.scale, float(c.w), 1e-2f);
        EXPECT_NEAR(canvas.size().y * c.scale, float(c.h), 1e-2f);
        ExpectNear(canvas.GetComponent<RectTransform>()->screenRect(), 0, 0, float(c.w), float(c.h),
                   1e-2f);
    }
    canvas.SetScaleMode(Canvas::ScaleMode::ConstantPixelSize);
    canvas.SetScaleFactor(1.5f);
    EXPECT_FLOAT_EQ(canvas.scaleFactor(), 1.5f);
}

TEST_F(UiLayout, AnExpandingCanvasNeverGetsSmallerThanItsReference) {
    canvas.SetScreenMatchMode(Canvas::ScreenMatchMode::Expand);
    struct Case {
        int w, h;
        float width, height;  // the canvas in its units
    };
    const Case cases[] = {
        {1280, 720, 1280, 720},
        {2340, 1080, 1560, 720},  // wider: all the height, more width
        {1024, 768, 1280, 960},   // squarer: all the width, more height
        {640, 360, 1280, 720},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        ScreenSize size(c.w, c.h);
        EXPECT_NEAR(canvas.size().x, c.width, 1e-2f);
        EXPECT_NEAR(canvas.size().y, c.height, 1e-2f);
    }
}

// With a small-screen floor, a short screen keeps the floor's pixels per unit as long as the
// canvas keeps its room; larger screens scale as before.
TEST_F(UiLayout, ASmallScreenFloorKeepsTheScaleUpWhileThereIsRoom) {
    canvas.SetScreenMatchMode(Canvas::ScreenMatchMode::Expand);
    canvas.SetSmallScreenFloor(0.68f, {1280, 600});
    struct Case {
        int w, h;
        float scale;
    };
    const Case cases[] = {
        {1280, 720, 1.0f},      {2340, 1080, 1.5f},
        {1024, 768, 0.8f},      {844, 390, 0.65f},  // the room's height holds it under the floor
        {900, 450, 0.68f},                          // the floor itself
        {832, 390, 0.65f},                          // 1280 x 600 units: the room exactly
        {640, 360, 0.5f},  // too narrow for the room's width: as without a floor
        {390, 844, 0.3046875f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        ScreenSize size(c.w, c.h);
        EXPECT_NEAR(canvas.scaleFactor(), c.scale, 1e-4f);
        EXPECT_GE(canvas.size().x, 1280 - 0.01f);
        EXPECT_GE(canvas.size().y, 600 - 0.01f);
    }
}

TEST_F(UiLayout, NestedRectsFollowAnchorsPivotsAndTheScreen) {
    // A panel stretched over the canvas with margins left 10, bottom 20, right 30, top 40.
    RectTransform& panel = RectTransform::Create("Panel", &root);
    panel.SetAnchors({0, 0}, {1, 1});
    panel.SetOffsetMin({10, 20});
    panel.SetOffsetMax({-30, -40});
    // A badge pinned to the panel's upper-right corner, 5 units in.
    RectTransform& badge = RectTransform::Create("Badge", &panel.transform());
    badge.SetAnchors({1, 1}, {1, 1});
    badge.SetPivot({1, 1});
    badge.SetAnchoredPosition({-5, -5});
    badge.SetSizeDelta({100, 50});
    // A bar across the badge's middle, 10 shorter on each side, 8 high, pivot at its left.
    RectTransform& bar = RectTransform::Create("Bar", &badge.transform());
    bar.SetAnchors({0, 0.5f}, {1, 0.5f});
    bar.SetPivot({0, 0.5f});
    bar.SetAnchoredPosition({10, 0});
    bar.SetSizeDelta({-20, 8});

    ExpectNear(panel.rect(), -620, -330, 1240, 660);
    ExpectNear(panel.worldRect(), 10, 20, 1240, 660);
    ExpectNear(badge.rect(), -100, -50, 100, 50);
    ExpectNear(badge.worldRect(), 1145, 625, 100, 50);
    ExpectNear(bar.rect(), 0, -4, 80, 8);
    ExpectNear(bar.worldRect(), 1155, 646, 80, 8);
    EXPECT_EQ(bar.parentRect(), &badge);
    EXPECT_EQ(bar.canvas(), &canvas);

    // Twice the reference size: the same layout in canvas units, twice the pixels.
    {
        ScreenSize size(2560, 1440);
        ExpectNear(bar.worldRect(), 1155, 646, 80, 8);
        ExpectNear(bar.screenRect(), 2310, 1292, 160, 16);
    }
    // A wider screen: the stretched panel grows with the canvas, the badge keeps its size and
    // its corner.
    {
        ScreenSize size(2340, 1080);
        const Vector2 c = canvas.size();
        ExpectNear(panel.worldRect(), 10, 20, c.x - 40, c.y - 60);
        ExpectNear(badge.worldRect(), c.x - 30 - 5 - 100, c.y - 40 - 5 - 50, 100, 50);
    }

    // Offsets read back what was set; SetSizeWithCurrentAnchors keeps the pivot in place.
    EXPECT_NEAR(panel.offsetMin().x, 10, 1e-4f);
    EXPECT_NEAR(panel.offsetMax().y, -40, 1e-4f);
    bar.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 30);
    ExpectNear(bar.worldRect(), 1155, 646, 30, 8);
}

TEST_F(UiLayout, ScaleAndRotationTurnTheRectAboutItsPivot) {
    // A gauge needle 100 long, 10 wide, pivot at its left end, standing at the canvas centre.
    RectTransform& needle = RectTransform::Create("Needle", &root);
    needle.SetPivot({0, 0.5f});
    needle.SetSizeDelta({100, 10});
    Vector2 corners[4];
    needle.GetWorldCorners(corners);
    EXPECT_NEAR(corners[0].x, 640, 1e-3f);
    EXPECT_NEAR(corners[2].x, 740, 1e-3f);

    // Turned 90 degrees counter-clockwise it points straight up from the same pivot.
    needle.transform().SetLocalEulerAngles({0, 0, 90});
    ExpectNear(needle.worldRect(), 635, 360, 10, 100);
    needle.GetWorldCorners(corners);  // lower-left, upper-left, upper-right, lower-right
    EXPECT_NEAR(corners[0].x, 645, 1e-3f);
    EXPECT_NEAR(corners[0].y, 360, 1e-3f);
    EXPECT_NEAR(corners[2].x, 635, 1e-3f);
    EXPECT_NEAR(corners[2].y, 460, 1e-3f);

    // Scale doubles it about the pivot, and the parent's scale carries to the children.
    needle.transform().SetLocalRotation(Quaternion::identity());
    needle.transform().SetLocalScale({2, 2, 1});
    ExpectNear(needle.worldRect(), 640, 350, 200, 20);
    RectTransform& tip = RectTransform::Create("Tip", &needle.transform());
    tip.SetAnchors({1, 0.5f}, {1, 0.5f});
    tip.SetSizeDelta({4, 4});
    ExpectNear(tip.worldRect(), 836, 356, 8, 8);

    // A point on the rotated needle hits it; a point beside it does not.
    needle.transform().SetLocalScale({1, 1, 1});
    needle.transform().SetLocalEulerAngles({0, 0, 90});
    EXPECT_TRUE(needle.ContainsScreenPoint({640, 440}));
    EXPECT_FALSE(needle.ContainsScreenPoint({700, 365}));
    // Squashed flat, nothing can hit it.
    needle.transform().SetLocalScale({0, 1, 1});
    EXPECT_FALSE(needle.ContainsScreenPoint({640, 365}));
}

// Area and bounds of the triangles of a mesh.
struct MeshShape {
    float area = 0;
    Rect bounds;
    Rect uvBounds;
};
MeshShape ShapeOf(const UiMesh& mesh) {
    MeshShape s;
    if (mesh.vertices.empty()) return s;
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f, u0 = 1e9f, v0 = 1e9f, u1 = -1e9f,
          v1 = -1e9f;
    for (const auto& v : mesh.vertices) {
        x0 = std::min(x0, v.position.x), y0 = std::min(y0, v.position.y);
        x1 = std::max(x1, v.position.x), y1 = std::max(y1, v.position.y);
        u0 = std::min(u0, v.uv.x), v0 = std::min(v0, v.uv.y);
        u1 = std::max(u1, v.uv.x), v1 = std::max(v1, v.uv.y);
    }
    s.bounds = Rect::MinMax(x0, y0, x1, y1);
    s.uvBounds = Rect::MinMax(u0, v0, u1, v1);
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const Vector2 a = mesh.vertices[mesh.indices[i]].position;
        const Vector2 b = mesh.vertices[mesh.indices[i + 1]].position;
        const Vector2 c = mesh.vertices[mesh.indices[i + 2]].position;
        const float cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        EXPECT_GE(cross, -1e-3f) << "triangle " << i / 3 << " is wound clockwise";
        s.area += cross * 0.5f;
    }
    return s;
}

TEST_F(UiLayout, FilledImagesDrawTheirShareOfTheRect) {
    // A 200 × 100 image with its lower-left corner at (100, 100).
    Image& image = Box("Bar", root, {200, 150}, {200, 100}).gameObject().AddComponent<Image>();
    image.SetType(Image::Type::Filled);
    UiMesh mesh;
    struct Case {
        Image::FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        Rect bounds;
        float area;
    };
    using M = Image::FillMethod;
    const Case cases[] = {
        {M::Horizontal, int(Image::OriginHorizontal::Left), true, 0.25f, {100, 100, 50, 100}, 5000},
        {M::Horizontal,
         int(Image::OriginHorizontal::Right),
         true,
         0.25f,
         {250, 100, 50, 100},
         5000},
        {M::Vertical, int(Image::OriginVertical::Bottom), true, 0.3f, {100, 100, 200, 30}, 6000},
        {M::Vertical, int(Image::OriginVertical::Top), true, 0.3f, {100, 170, 200, 30}, 6000},
        // A quarter turn clockwise from the top covers the upper-right quarter.
        {M::Radial360, int(Image::Origin360::Top), true, 0.25f, {200, 150, 100, 50}, 5000},
        // Counter-clockwise from the top: the upper-left quarter.
        {M::Radial360, int(Image::Origin360::Top), false, 0.25f, {100, 150, 100, 50}, 5000},
        // Five eighths from the bottom, clockwise: through the left side and over the top.
        {M::Radial360, int(Image::Origin360::Bottom), true, 0.625f, {100, 100, 200, 100}, 12500},
        {M::Radial360, int(Image::Origin360::Right), true, 1.0f, {100, 100, 200, 100}, 20000},
        {M::Radial360, int(Image::Origin360::Left), true, 0.0f, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "method " << int(c.method) << " origin " << c.origin
                                        << " amount " << c.amount);
        image.SetFillMethod(c.method);
        image.SetFillOrigin(c.origin);
        image.SetFillClockwise(c.clockwise);
        image.SetFillAmount(c.amount);
        image.PopulateMesh(mesh);
        const MeshShape s = ShapeOf(mesh);
        EXPECT_NEAR(s.area, c.area, 0.5f);
        if (c.area > 0)
            ExpectNear(s.bounds, c.bounds.x, c.bounds.y, c.bounds.width, c.bounds.height);
    }
    image.SetFillAmount(1.7f);
    EXPECT_FLOAT_EQ(image.fillAmount(), 1.0f);
}

TEST_F(UiLayout, SpritesMapTheirTexelsAndKeepTheirShapeOrBorders) {
    const auto sprite =
        Sprite::Create(nullptr, {10, 20, 40, 80}, {0.5f, 0.5f}, 100.0f, {8, 8, 8, 8});
    Image& image = Box("Picture", root, {200, 150}, {200, 100}).gameObject().AddComponent<Image>();
    image.SetSprite(sprite);
    image.SetColor({1, 0, 0, 0.5f});
    UiMesh mesh;

    image.PopulateMesh(mesh);
    MeshShape s = ShapeOf(mesh);
    ExpectNear(s.uvBounds, 10, 20, 40, 80);
    ASSERT_FALSE(mesh.vertices.empty());
    EXPECT_EQ(mesh.vertices[0].color, Color(1, 0, 0, 0.5f));

    // A tall sprite in a wide rect: the full height, half as wide, centred by the pivot.
    image.SetPreserveAspect(true);
    image.PopulateMesh(mesh);
    ExpectNear(ShapeOf(mesh).bounds, 175, 100, 50, 100);

    // Filled halfway from the left takes the left half of the texels too.
    image.SetPreserveAspect(false);
    image.SetType(Image::Type::Filled);
    image.SetFillMethod(Image::FillMethod::Horizontal);
    image.SetFillAmount(0.5f);
    image.PopulateMesh(mesh);
    ExpectNear(ShapeOf(mesh).uvBounds, 10, 20, 20, 80);

    // Sliced: nine cells, the corners keep 8 units, the whole rect is covered.
    image.SetType(Image::Type::Sliced);
    image.PopulateMesh(mesh);
    s = ShapeOf(mesh);
    EXPECT_EQ(mesh.indices.size(), 9u * 6u);
    EXPECT_NEAR(s.area, 20000, 0.5f);
    EXPECT_NEAR(mesh.vertices[2].position.x - mesh.vertices[0].position.x, 8, 1e-3f);
    // Too small for both borders: they shrink alike and still meet.
    image.rectTransform().SetSizeDelta({10, 10});
    image.PopulateMesh(mesh);
    EXPECT_NEAR(ShapeOf(mesh).area, 100, 1e-2f);
    EXPECT_NEAR(mesh.vertices[2].position.x - mesh.vertices[0].position.x, 5, 1e-3f);
    // Without its middle, a frame.
    image.rectTransform().SetSizeDelta({100, 100});
    image.SetFillCenter(false);
    image.PopulateMesh(mesh);
    EXPECT_NEAR(ShapeOf(mesh).area, 100 * 100 - 84 * 84, 0.5f);

    image.SetSprite(nullptr);
    image.SetType(Image::Type::Simple);
    image.SetNativeSize();  // nothing to size by: unchanged
    EXPECT_EQ(image.rectTransform().sizeDelta(), Vector2(100, 100));
    image.SetSprite(sprite);
    image.SetNativeSize();
    EXPECT_EQ(image.rectTransform().sizeDelta(), Vector2(40, 80));
}

TEST_F(UiLayout, CanvasGroupAlphaMultipliesDownTheChain) {
    RectTransform& popup = RectTransform::Create("Popup", &root);
    RectTransform& frame = RectTransform::Create("Frame", &popup.transform());
    RectTransform& label = RectTransform::Create("Label", &frame.transform());
    Text& text = label.gameObject().AddComponent<Text>([](Text& t) {
        t.SetColor({1, 1, 1, 0.8f});
    });
    CanvasGroup& outer = popup.gameObject().AddComponent<CanvasGroup>();
    CanvasGroup& inner = frame.gameObject().AddComponent<CanvasGroup>();
    outer.SetAlpha(0.5f);
    inner.SetAlpha(0.5f);
    EXPECT_FLOAT_EQ(text.effectiveAlpha(), 0.25f);
    EXPECT_FLOAT_EQ(text.drawColor().a, 0.2f);

    inner.SetIgnoreParentGroups(true);
    EXPECT_FLOAT_EQ(text.effectiveAlpha(), 0.5f);
    inner.SetIgnoreParentGroups(false);
    inner.SetEnabled(false);  // a disabled group does nothing
    EXPECT_FLOAT_EQ(text.effectiveAlpha(), 0.5f);
    outer.SetAlpha(-1.0f);
    EXPECT_FLOAT_EQ(outer.alpha(), 0.0f);
    EXPECT_FLOAT_EQ(text.drawColor().a, 0.0f);

    const CanvasGroup::Effect e = CanvasGroup::EffectOn(label.gameObject());
    EXPECT_TRUE(e.interactable && e.blocksRaycasts);
    outer.SetBlocksRaycasts(false);
    EXPECT_FALSE(CanvasGroup::EffectOn(label.gameObject()).blocksRaycasts);
}

TEST_F(UiLayout, DrawOrderIsCanvasSortingThenDepthFirst) {
    Image& back = Box("Back", root, {100, 100}, {50, 50}).gameObject().AddComponent<Image>();
    RectTransform& panel = Box("Panel", root, {100, 100}, {50, 50});
    Image& panelImage = panel.gameObject().AddComponent<Image>();
    Text& caption =
        Box("Caption", panel.transform(), {0, 0}, {10, 10}).gameObject().AddComponent<Text>();
    Image& hidden =
        Box("Hidden", panel.transform(), {0, 0}, {10, 10}).gameObject().AddComponent<Image>();
    Image& front = Box("Front", root, {100, 100}, {50, 50}).gameObject().AddComponent<Image>();
    hidden.gameObject().SetActive(false);

    std::vector<Graphic*> order;
    canvas.GetGraphicsInDrawOrder(order);
    EXPECT_EQ(order, (std::vector<Graphic*>{&back, &panelImage, &caption, &front}));

    // A disabled canvas inside the canvas hides its part; a disabled graphic is not drawn.
    Canvas& nested = panel.gameObject().AddComponent<Canvas>();
    EXPECT_FALSE(nested.isRootCanvas());
    EXPECT_EQ(&nested.rootCanvas(), &canvas);
    nested.SetEnabled(false);
    front.SetEnabled(false);
    canvas.GetGraphicsInDrawOrder(order);
    EXPECT_EQ(order, (std::vector<Graphic*>{&back}));

    // Canvases: lowest sortingOrder first, ties in the order they were enabled.
    Canvas& popups =
        GameObject::Create("Popups").AddComponent<Canvas>([](Canvas& c) { c.SetSortingOrder(10); });
    Canvas& hud = GameObject::Create("Hud").AddComponent<Canvas>();
    Canvas& under =
        GameObject::Create("Under").AddComponent<Canvas>([](Canvas& c) { c.SetSortingOrder(-1); });
    std::vector<Canvas*> canvases;
    Canvas::GetCanvasesInDrawOrder(canvases);
    EXPECT_EQ(canvases, (std::vector<Canvas*>{&under, &canvas, &hud, &popups}));
    hud.gameObject().SetActive(false);
    DestroyImmediate(popups.gameObject());
    Canvas::GetCanvasesInDrawOrder(canvases);
    EXPECT_EQ(canvases, (std::vector<Canvas*>{&under, &canvas}));
}

TEST(UiText, DefaultsAndAnchors) {
    Runtime runtime;
    Text& t = GameObject::Create("Label").AddComponent<Text>();
    EXPECT_FALSE(t.raycastTarget());  // labels let taps through to their buttons
    EXPECT_NE(t.gameObject().GetComponent<RectTransform>(), nullptr);
    t.SetText("Станция\nЦентр");
    EXPECT_EQ(t.text(), "Станция\nЦентр");
    EXPECT_EQ(Text::AnchorFraction(TextAnchor::UpperLeft), Vector2(0, 1));
    EXPECT_EQ(Text::AnchorFraction(TextAnchor::MiddleCenter), Vector2(0.5f, 0.5f));
    EXPECT_EQ(Text::AnchorFraction(TextAnchor::LowerRight), Vector2(1, 0));
    UiMesh mesh;
    mesh.AddVertex({}, {}, Color::white());
    t.PopulateMesh(mesh);
    EXPECT_TRUE(mesh.vertices.empty());
}

}  // namespace
