// The digest that tells the frame loop whether the next picture differs from the one on
// screen: every kind of change that shows must change it, and a scene nobody touches keeps it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/Camera.h"
#include "engine/gfx/DebugDraw.h"
#include "engine/gfx/Light.h"
#include "engine/gfx/MeshFilter.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/gfx/PictureFingerprint.h"
#include "engine/gfx/RenderSettings.h"
#include "engine/platform/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "tests/engine/UiTestSupport.h"

using namespace eng;

namespace {

// A small cab: a camera, a lamp and a lit box, and over them a panel with a picture, a gauge
// fill and a label.
struct Picture {
    // Members are built in the order written and destroyed in reverse, so the runtime is there
    // before the first object is created and goes after the other members. Keep it first.
    Runtime runtime;
    uitest::ScreenSize screen{1280, 720};
    Camera& camera = GameObject::Create("camera").AddComponent<Camera>();
    Light& lamp = GameObject::Create("lamp").AddComponent<Light>();
    // Mesh, material and texture are shared with the components that use them, so a change can
    // edit them in place without handing the component a new one. The digest then has to look at
    // their contents, because the same object is still attached.
    std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>();
    std::shared_ptr<Material> material = std::make_shared<Material>("paint");
    GameObject& box = GameObject::Create("box");
    MeshRenderer& boxRenderer = box.AddComponent<MeshRenderer>();
    Canvas& canvas = GameObject::Create("Canvas").AddComponent<Canvas>();
    RectTransform& panel = uitest::Box("panel", canvas.transform(), {640, 360}, {400, 200});
    CanvasGroup& group = panel.gameObject().AddComponent<CanvasGroup>();
    std::shared_ptr<Texture2D> texture = std::make_shared<Texture2D>(8, 8);
    Image& picture = uitest::Box("picture", panel.transform(), {100, 100}, {64, 64})
                         .gameObject()
                         .AddComponent<Image>();
    Image& gauge = uitest::Box("gauge", panel.transform(), {300, 100}, {64, 64})
                       .gameObject()
                       .AddComponent<Image>();
    Text& label = uitest::Box("label", panel.transform(), {200, 30}, {300, 40})
                      .gameObject()
                      .AddComponent<Text>();

    // Fills the scene and runs one frame, so that a digest taken right after construction already
    // describes a stepped scene. The values set here are the starting point that each change has
    // to leave.
    Picture() {
        mesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
        mesh->SetTriangles({0, 1, 2});
        box.AddComponent<MeshFilter>().SetSharedMesh(mesh);
        boxRenderer.SetSharedMaterial(material);
        box.transform().SetLocalPosition({0, 0, 5});
        picture.SetSprite(Sprite::Create(texture, Rect(0, 0, 8, 8)));
        gauge.SetType(Image::Type::Filled);
        gauge.SetFillAmount(0.5f);
        label.SetText("KM/H 40");
        runtime.Step();
    }
};

// One row of the table: `apply` alters a freshly built scene, and `what` is printed when the
// digest fails to notice.
struct Change {
    const char* what;
    std::function<void(Picture&)> apply;
};

}  // namespace

TEST(PictureFingerprint, AnUntouchedPictureKeepsItsDigestFrameAfterFrame) {
    Picture p;
    PictureFingerprint fingerprint;
    const std::uint64_t first = fingerprint.Picture();
    // Ten frames with no edits: anything that advances per frame, such as a frame count, must stay
    // out of the digest.
    p.runtime.Steps(10);
    EXPECT_EQ(fingerprint.Picture(), first);
    // Setting a value to what it already is changes nothing on screen.
    p.label.SetText("KM/H 40");
    p.box.transform().SetLocalPosition({0, 0, 5});
    p.group.SetAlpha(1.0f);
    EXPECT_EQ(fingerprint.Picture(), first);
    // A brand new object agrees with one that was already asked three times, so earlier calls
    // leave no trace in the result.
    EXPECT_EQ(PictureFingerprint().Picture(), first) << "the digest depends on nothing kept";
}

TEST(PictureFingerprint, EveryKindOfVisibleChangeChangesTheDigest) {
    // Each row must set something other than what the constructor left, or the digests would
    // rightly be equal: the gauge goes from 0.5 to 0.6, the label from KM/H 40 to KM/H 41. The
    // comparison only shows that the digest moved, not which part of the scene moved it.
    const std::vector<Change> changes = {
        // the interface
        {"an image's colour",
         [](Picture& p) {
             p.picture.SetColor({1, 0, 0, 1});
         }},
        {"an image's sprite",
         [](Picture& p) { p.picture.SetSprite(Sprite::Create(p.texture, Rect(0, 0, 4, 4))); }},
        {"the pixels of a sprite's picture",
         [](Picture& p) { p.texture->SetPixels(8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 9)); }},
        {"a gauge's fill", [](Picture& p) { p.gauge.SetFillAmount(0.6f); }},
        {"a box moved",
         [](Picture& p) {
             p.gauge.rectTransform().SetAnchoredPosition({301, 100});
         }},
        {"a box turned",
         [](Picture& p) {
             p.gauge.transform().SetLocalEulerAngles({0, 0, 10});
         }},
        {"a panel faded", [](Picture& p) { p.group.SetAlpha(0.5f); }},
        {"a text's string", [](Picture& p) { p.label.SetText("KM/H 41"); }},
        {"a text's size", [](Picture& p) { p.label.SetFontSize(20); }},
        {"a text's style", [](Picture& p) { p.label.SetFontStyle(FontStyle::Bold); }},
        {"a text's alignment", [](Picture& p) { p.label.SetAlignment(TextAnchor::MiddleCenter); }},
        {"a text's colour",
         [](Picture& p) {
             p.label.SetColor({0, 0, 0, 1});
         }},
        {"a graphic switched off", [](Picture& p) { p.picture.SetEnabled(false); }},
        {"an object hidden", [](Picture& p) { p.panel.gameObject().SetActive(false); }},
        {"a canvas switched off", [](Picture& p) { p.canvas.SetEnabled(false); }},
        {"a new graphic",
         [](Picture& p) {
             uitest::Box("new", p.panel.transform(), {10, 10}, {5, 5})
                 .gameObject()
                 .AddComponent<Image>();
         }},
        {"the drawing order", [](Picture& p) { p.picture.transform().SetAsLastSibling(); }},
        // the scene
        {"the camera moved",
         [](Picture& p) {
             // A shift of 0.01 must still register, so positions cannot be rounded coarsely before
             // they enter the digest.
             p.camera.transform().SetLocalPosition({0, 0.01f, 0});
         }},
        {"the camera's field of view", [](Picture& p) { p.camera.SetFieldOfView(50); }},
        {"the camera's clear colour",
         [](Picture& p) {
             p.camera.SetClearColor({0, 0, 1, 1});
         }},
        {"a lamp dimmed", [](Picture& p) { p.lamp.SetIntensity(0.5f); }},
        {"a lamp switched off", [](Picture& p) { p.lamp.SetEnabled(false); }},
        {"a box moved in the scene",
         [](Picture& p) {
             p.box.transform().SetLocalPosition({0, 0, 5.5f});
         }},
        {"a box's layer", [](Picture& p) { p.box.SetLayer(5); }},
        {"a mesh edited",
         [](Picture& p) {
             // Only the second vertex moves, its x going from 1 to 2. The mesh object is the same
             // and still has three vertices, so neither its identity nor the count gives the
             // change away.
             p.mesh->SetVertices({{0, 0, 0}, {2, 0, 0}, {0, 1, 0}});
         }},
        {"a material's colour",
         [](Picture& p) {
             p.material->SetColor({0, 1, 0, 1});
         }},
        {"a material's picture", [](Picture& p) { p.material->SetMainTexture(p.texture); }},
        {"a renderer switched off", [](Picture& p) { p.boxRenderer.SetEnabled(false); }},
        {"fog", [](Picture&) { RenderSettings::SetFog(true); }},
        {"the window's size", [](Picture&) { Screen::SetSize(1000, 700); }},
        {"the authoring view's lines",
         [](Picture&) {
             // The line alone would leave the digest as it was; it has to be shown as well.
             DebugDraw::Line({0, 0, 0}, {1, 1, 1}, Color::white(), 10.0f);
             DebugDraw::SetShown(true);
         }},
    };
    for (const Change& change : changes) {
        // A new scene for every row keeps one change from carrying over into the next comparison.
        Picture p;
        PictureFingerprint fingerprint;
        const std::uint64_t before = fingerprint.Picture();
        change.apply(p);
        // The change gets one frame to work its way through before the second digest; the first
        // was likewise taken after the constructor's frame.
        p.runtime.Step();
        EXPECT_NE(fingerprint.Picture(), before) << change.what;
        // Fog and the debug lines are set through static calls and do not belong to the Picture,
        // so they outlive it. Without this the next row would start with fog or lines already on.
        RenderSettings::Reset();
        DebugDraw::SetShown(false);
        DebugDraw::Clear();
    }
}

TEST(PictureFingerprint, TheAuthoringViewsLinesCountOnlyWhileShown) {
    Picture p;
    PictureFingerprint fingerprint;
    const std::uint64_t hidden = fingerprint.Picture();
    DebugDraw::Line({0, 0, 0}, {1, 1, 1}, Color::white(), 10.0f);
    EXPECT_EQ(fingerprint.Picture(), hidden) << "the game's picture never shows the lines";
    DebugDraw::SetShown(true);
    const std::uint64_t shown = fingerprint.Picture();
    DebugDraw::Line({0, 0, 0}, {2, 1, 1}, Color::white(), 10.0f);
    EXPECT_NE(fingerprint.Picture(), shown);
    // Static state again: left shown, the lines would reach the digests of whichever test runs
    // next.
    DebugDraw::SetShown(false);
    DebugDraw::Clear();
}
