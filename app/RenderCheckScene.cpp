/*
 * Builds a scene wholly from code, with its meshes, textures and sprites made in memory.
 * Registering it only hands the build function to the scene manager. When that function runs, it
 * resets the render settings, builds the tunnel, and passes the ride component from there to the
 * interface builder, which fills in the ride's references to its widgets. From then on the ride's
 * update reads the lever each frame, moves the camera and writes the dial, needle and speed text.
 * The button and the H key share one toggle for the headlight.
 */
#include "app/RenderCheckScene.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/DebugDraw.h"
#include "engine/gfx/LayerMask.h"
#include "engine/gfx/Light.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/MeshFilter.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/gfx/RenderSettings.h"
#include "engine/physics/MeshBuilder.h"
#include "engine/platform/Input.h"
#include "engine/platform/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace metro {

namespace {

using namespace eng;

constexpr float kTunnelLength = 160.0f;
// Length of one tunnel piece along z. It divides the tunnel length evenly, 160 / 8 = 20 pieces, so
// the last piece ends exactly at the tunnel's end.
constexpr float kSegment = 8.0f;
constexpr int kSignalLayer = 9;  // lit by the tunnel lamps, never by the headlight

// Rides the camera along the tunnel at the lever's speed, sways the needle and the dial
// with it, and switches the headlight.
class RenderCheckRide final : public Behaviour {
public:
    // These references are filled in by the build functions after the component is added. Update
    // checks each one before use, so a missing widget is skipped, and a missing lever means speed
    // 0.
    Ref<Light> headlight;
    Ref<Slider> lever;
    Ref<Image> dial;
    Ref<RectTransform> needle;
    Ref<Text> speedText;
    // Distance along the tunnel in metres, and the only state the ride itself carries from frame
    // to frame.
    float position = 4.0f;

    void ToggleHeadlight() {
        if (Light* l = headlight.get()) l->SetEnabled(!l->enabled());
    }
    void Update() override {
        if (Input::GetKeyDown(KeyCode::H)) ToggleHeadlight();
        const float speed = lever ? lever->value() : 0.0f;  // metres per second
        // Scaled by the frame time, so the ride covers the same distance per second at any frame
        // rate.
        position += speed * Time::deltaTime();
        // Jumps back to the start at 130 m, so the camera has at least 30 m of tunnel ahead of it.
        if (position > kTunnelLength - 30.0f) position = 4.0f;
        transform().SetPosition({-1.8f, 2.2f, position});
        // Looks 2 degrees down and sways up to 3 degrees to either side, one full sway taking
        // about 16 seconds (2 pi / 0.4).
        transform().SetEulerAngles({2.0f, std::sin(Time::time() * 0.4f) * 3.0f, 0.0f});
        // The ring fills clockwise from the bottom; the needle points at the end of the fill.
        const float fill = (lever ? lever->normalizedValue() : 0.0f) * 0.75f;
        // A full lever fills three quarters of the ring. At the starting 8 of 20 the lever stands
        // at 0.4, so the fill is 0.3 and the needle's angle is 180 - 108 = 72 degrees; at rest it
        // is 180, straight down, where the fill begins.
        if (Image* d = dial.get()) d->SetFillAmount(fill);
        if (RectTransform* n = needle.get())
            n->transform().SetLocalEulerAngles({0.0f, 0.0f, 180.0f - 360.0f * fill});
        if (Text* t = speedText.get()) {
            // Rounded to the nearest whole number: 8 m/s is 28.8 and shows as 29 km/h.
            const int kmh = int(std::lround(speed * 3.6f));
            // A fixed buffer: no allocation per frame once the string has its capacity.
            char buf[32];
            std::snprintf(buf, sizeof buf, "%d km/h", kmh);
            t->SetText(buf);
        }
        // The track's centre line, only in the authoring view.
        DebugDraw::Line({-1.8f, 0.2f, 0.0f}, {-1.8f, 0.2f, kTunnelLength}, Color::yellow());
    }
};

// Takes the mesh by value and moves it into shared ownership, so many objects can use one mesh
// instead of each building its own.
std::shared_ptr<Mesh> Shared(Mesh m) {
    return std::make_shared<Mesh>(std::move(m));
}

// Makes one drawable object under the parent; the position is relative to that parent. The layer
// is set on every call, so a child of an object on another layer must be given that layer too, or
// it lands on layer 0.
GameObject& Solid(const char* name, Transform* parent, const std::shared_ptr<Mesh>& mesh,
                  const std::shared_ptr<Material>& material, Vector3 position, int layer = 0) {
    GameObject& g = GameObject::Create(name, parent);
    g.transform().SetLocalPosition(position);
    g.SetLayer(layer);
    g.AddComponent<MeshFilter>().SetSharedMesh(mesh);
    g.AddComponent<MeshRenderer>().SetSharedMaterial(material);
    return g;
}

// Square tiles with dark joints, the tunnel's and the platform's finish.
std::shared_ptr<const Texture2D> Tiles(Color tile, Color joint) {
    constexpr int n = 64;
    std::vector<std::uint8_t> px(n * n * 4);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // Each tile is 32 texels with its joint on the two low edges only, which gives two by
            // two tiles per texture. When the texture repeats, the joint at the seam stays 2
            // texels wide instead of doubling.
            const bool j = x % 32 < 2 || y % 32 < 2;
            const Color c = j ? joint : tile;
            std::uint8_t* p = &px[std::size_t(y * n + x) * 4];
            p[0] = std::uint8_t(c.r * 255), p[1] = std::uint8_t(c.g * 255),
            p[2] = std::uint8_t(c.b * 255);
            p[3] = 255;
        }
    }
    auto t = std::make_shared<Texture2D>(n, n);
    t->SetPixels(n, n, px);
    return t;
}

// A white ring (inner radius as a fraction of the outer one; 0 makes a disc) with soft
// edges, for round dials.
std::shared_ptr<const Sprite> Ring(float inner) {
    constexpr int n = 128;
    // Every byte starts at 255, so the picture is white throughout and the loop only has to write
    // alpha. The colour comes from the image that shows the sprite.
    std::vector<std::uint8_t> px(n * n * 4, 255);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // Texel centres mapped to -1..1, so the outer radius is 1 and touches the sides of the
            // square; the corners lie beyond it and get alpha 0.
            const float dx = (float(x) + 0.5f) / n * 2 - 1, dy = (float(y) + 0.5f) / n * 2 - 1;
            const float r = std::sqrt(dx * dx + dy * dy);
            // One texel is 2/128 wide on the -1..1 scale, so this is 1.5 texels, about 0.023.
            const float edge = 1.5f / n * 2;  // about a texel and a half of softness
            const float outer = Mathf::Clamp01((1.0f - r) / edge);
            // A disc needs its own case: with an inner radius of 0 the ramp would start at the
            // centre and leave a small faded spot there.
            const float in = inner > 0 ? Mathf::Clamp01((r - inner) / edge) : 1.0f;
            px[std::size_t(y * n + x) * 4 + 3] = std::uint8_t(outer * in * 255);
        }
    }
    auto t = std::make_shared<Texture2D>(n, n);
    t->SetPixels(n, n, px);
    return Sprite::Create(t, Rect(0, 0, n, n));
}

// Both anchors sit on the same point of the parent, so the size is the box's own and the position
// is an offset from that point: anchor {0.5, 1} with {0, -60} lies 60 below the middle of the top
// edge.
RectTransform& Box(const char* name, Transform& parent, Vector2 anchor, Vector2 position,
                   Vector2 size) {
    RectTransform& rt = RectTransform::Create(name, &parent);
    rt.SetAnchors(anchor, anchor);
    rt.SetAnchoredPosition(position);
    rt.SetSizeDelta(size);
    return rt;
}

// Adds an image to the box and returns it, so that callers can go on to give it a sprite or a fill
// type. Without a sprite it serves as a plain coloured rectangle.
Image& Fill(RectTransform& rt, Color c) {
    Image& i = rt.gameObject().AddComponent<Image>();
    i.SetColor(c);
    return i;
}

Text& Label(RectTransform& rt, const char* text, int size, Color c, TextAnchor anchor) {
    Text& t = rt.gameObject().AddComponent<Text>();
    t.SetText(text);
    t.SetFontSize(size);
    t.SetColor(c);
    t.SetAlignment(anchor);
    return t;
}

// The tunnel, its lights and the camera with its headlight; the ride goes on the camera.
RenderCheckRide& BuildTunnel() {
    RenderSettings::SetAmbientLight(Color(0.18f, 0.18f, 0.2f));
    RenderSettings::SetFog(true);
    RenderSettings::SetFogColor(Color(0.02f, 0.02f, 0.03f));
    RenderSettings::SetFogStartDistance(20.0f);
    // Fog is complete at 110 m, short of the camera's far plane at 140, so geometry has faded out
    // before it is clipped.
    RenderSettings::SetFogEndDistance(110.0f);

    auto wall = std::make_shared<Material>("wall", Color(0.8f, 0.78f, 0.7f));
    wall->SetMainTexture(Tiles(Color(0.85f, 0.85f, 0.8f), Color(0.3f, 0.3f, 0.3f)));
    wall->SetMainTextureScale({4.0f, 2.0f});
    auto floor = std::make_shared<Material>("ballast", Color(0.35f, 0.33f, 0.3f));
    auto rail = std::make_shared<Material>("rail", Color(0.75f, 0.75f, 0.8f));
    auto sleeper = std::make_shared<Material>("sleeper", Color(0.3f, 0.22f, 0.15f));
    auto lamp = std::make_shared<Material>("lamp", Color(1, 1, 1));
    // Emission makes the fitting look lit by itself; the light it seems to cast comes from the
    // separate point light placed below it.
    lamp->SetEmissionColor(Color(1.0f, 0.9f, 0.6f));
    auto red = std::make_shared<Material>("signal red", Color(0.2f, 0.0f, 0.0f));
    // The base colour is nearly black, so the red comes from emission. The lens is out of the
    // headlight's reach and has to show without it.
    red->SetEmissionColor(Color(0.9f, 0.05f, 0.05f));
    auto housing = std::make_shared<Material>("signal housing", Color(0.15f, 0.15f, 0.15f));
    // Alpha 0.35 makes this the see-through material, used for the pane.
    auto glass = std::make_shared<Material>("glass", Color(0.4f, 0.7f, 1.0f, 0.35f));

    // Meshes are built once here and shared by the repeated pieces below.
    auto wallMesh = Shared(MeshBuilder::Box({0.4f, 5.0f, kSegment}));
    auto ceilingMesh = Shared(MeshBuilder::Box({9.0f, 0.4f, kSegment}));
    auto floorMesh = Shared(MeshBuilder::Box({9.0f, 0.2f, kSegment}));
    auto railMesh = Shared(MeshBuilder::Box({0.08f, 0.15f, kSegment}));
    auto sleeperMesh = Shared(MeshBuilder::Box({2.4f, 0.1f, 0.25f}));
    auto lampMesh = Shared(MeshBuilder::Box({0.6f, 0.12f, 0.3f}));
    auto lensMesh = Shared(MeshBuilder::Cylinder(0.15f, 0.05f, 12));

    GameObject& tunnel = GameObject::Create("Tunnel");
    Transform* t = &tunnel.transform();
    // Pieces are placed by their centres, at 4, 12 and so on up to 156, so neighbours meet without
    // a gap or an overlap.
    for (float z = kSegment * 0.5f; z < kTunnelLength; z += kSegment) {
        Solid("wall L", t, wallMesh, wall, {-4.5f, 2.5f, z});
        Solid("wall R", t, wallMesh, wall, {4.5f, 2.5f, z});
        Solid("ceiling", t, ceilingMesh, wall, {0.0f, 5.2f, z});
        Solid("floor", t, floorMesh, floor, {0.0f, -0.1f, z});
        for (float track : {-1.8f, 1.8f}) {  // two tracks, two rails each
            // Rails lie 0.72 to each side of the track's centre, 1.44 m apart.
            Solid("rail", t, railMesh, rail, {track - 0.72f, 0.15f, z});
            Solid("rail", t, railMesh, rail, {track + 0.72f, 0.15f, z});
            // Eight sleepers per piece, from -3.5 to 3.5 around its centre. The half-metre inset
            // keeps the 1 m spacing across pieces: the first piece ends with one at 7.5 and the
            // next begins at 8.5.
            for (float s = -kSegment * 0.5f + 0.5f; s < kSegment * 0.5f; s += 1.0f)
                Solid("sleeper", t, sleeperMesh, sleeper, {track, 0.05f, z + s});
        }
    }
    // Tunnel lamps: warm point lights under emissive fittings.
    for (float z = 10.0f; z < kTunnelLength; z += 16.0f) {
        Solid("lamp", t, lampMesh, lamp, {0.0f, 4.9f, z});
        GameObject& l = GameObject::Create("lamp light", t);
        // Placed 0.4 m below the middle of the fitting, so the light's origin is in the open and
        // not inside the box.
        l.transform().SetLocalPosition({0.0f, 4.5f, z});
        Light& light = l.AddComponent<Light>();
        light.SetType(LightType::Point);
        light.SetColor(Color(1.0f, 0.85f, 0.6f));
        light.SetIntensity(0.9f);
        // Lamps stand 16 m apart, so with a range of 9 m neighbouring lights just overlap midway
        // under the ceiling, while the floor there, about 9.2 m from either, is out of range.
        light.SetRange(9.0f);
    }
    // A signal on its own layer, which the headlight's culling mask leaves out.
    GameObject& signal = Solid("signal", t, Shared(MeshBuilder::Box({0.4f, 1.0f, 0.3f})), housing,
                               {-3.6f, 2.0f, 60.0f}, kSignalLayer);
    GameObject& lens =
        Solid("red lamp", &signal.transform(), lensMesh, red, {0.0f, 0.25f, -0.17f}, kSignalLayer);
    lens.transform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
    // Stands across the other track, from x 0.3 to 3.3, so the camera at -1.8 passes beside it.
    Solid("pane", t, Shared(MeshBuilder::Quad({3.0f, 2.0f})), glass, {1.8f, 1.5f, 30.0f});

    // The ride: camera and headlight (a spot light riding with it).
    GameObject& cam = GameObject::Create("Main Camera");
    cam.SetTag("MainCamera");
    Camera& camera = cam.AddComponent<Camera>();
    camera.SetFieldOfView(60.0f);
    camera.SetNearClipPlane(0.1f);
    camera.SetFarClipPlane(140.0f);
    // Same colour as the fog, so whatever has faded out merges with the background. This reads the
    // setting, so the fog colour must be set before it.
    camera.SetClearColor(RenderSettings::fogColor());
    // A child of the camera, so it follows the ride's movement and sway without code of its own.
    GameObject& head = GameObject::Create("Headlight", &cam.transform());
    head.transform().SetLocalPosition({0.0f, -1.0f, 0.5f});
    head.transform().SetLocalEulerAngles({4.0f, 0.0f, 0.0f});
    Light& headlight = head.AddComponent<Light>();
    headlight.SetType(LightType::Spot);
    headlight.SetColor(Color(1.0f, 0.97f, 0.9f));
    headlight.SetIntensity(1.6f);
    headlight.SetRange(70.0f);
    headlight.SetSpotAngle(50.0f);
    // Everything but the signal's layer: the housing and lens are lit by the tunnel lamps alone,
    // which keep their default mask.
    headlight.SetCullingMask(LayerMask::Everything & ~LayerMask::Bit(kSignalLayer));
    RenderCheckRide& ride = cam.AddComponent<RenderCheckRide>();
    ride.headlight = &headlight;
    return ride;
}

// Needs the ride to exist already, since it stores the dial, needle, text and lever in it and
// binds the button to its toggle.
void BuildInterface(RenderCheckRide& ride) {
    GameObject::Create("EventSystem").AddComponent<EventSystem>();
    Canvas& canvas = GameObject::Create("Cab").AddComponent<Canvas>();
    Transform& root = canvas.transform();

    // Strip map panel with the next station's name (accents and a line break).
    RectTransform& panel = Box("strip map", root, {0.5f, 1.0f}, {0, -60}, {560, 96});
    Fill(panel, Color(0, 0, 0, 0.55f));
    Label(Box("station", panel.transform(), {0.5f, 0.5f}, {0, 0}, {540, 90}),
          "Prochaine station : Gare de l'Est — Ÿ\nNächster Halt · Été", 26, Color(1, 1, 1),
          TextAnchor::MiddleCenter);

    // Speedometer: a dark disc, a ring filled with the speed, a rotated needle on a hub.
    const auto disc = Ring(0.0f);
    RectTransform& gauge = Box("speedometer", root, {0.0f, 0.0f}, {170, 170}, {240, 240});
    Fill(gauge, Color(0.08f, 0.08f, 0.1f, 0.9f)).SetSprite(disc);
    Image& arc = Fill(Box("dial", gauge.transform(), {0.5f, 0.5f}, {0, 0}, {210, 210}),
                      Color(0.1f, 0.8f, 0.3f));
    // The ring's inner radius is 0.8 of the outer one, so at 210 across the band is 21 wide.
    arc.SetSprite(Ring(0.8f));
    arc.SetType(Image::Type::Filled);
    arc.SetFillMethod(Image::FillMethod::Radial360);
    arc.SetFillOrigin(Image::Origin360::Bottom);
    // The value the ride computes for the lever's starting position, 8 / 20 * 0.75, so the dial
    // does not jump on the first update.
    arc.SetFillAmount(0.3f);
    ride.dial = &arc;
    RectTransform& needle = Box("needle", gauge.transform(), {0.5f, 0.5f}, {0, 0}, {6, 92});
    // The pivot is the middle of the needle's lower end. Placed at the gauge's centre, the needle
    // turns about the hub and not about its own middle.
    needle.SetPivot({0.5f, 0.0f});
    Fill(needle, Color(1.0f, 0.35f, 0.1f));
    ride.needle = &needle;
    Fill(Box("hub", gauge.transform(), {0.5f, 0.5f}, {0, 0}, {22, 22}), Color(0.9f, 0.9f, 0.9f))
        .SetSprite(disc);
    ride.speedText = &Label(Box("speed", gauge.transform(), {0.5f, 0.5f}, {0, -50}, {200, 40}),
                            "0 km/h", 24, Color(1, 1, 1), TextAnchor::MiddleCenter);

    // The speed lever: a vertical slider with a track, a fill and a handle.
    RectTransform& lever = Box("speed lever", root, {1.0f, 0.0f}, {-120, 200}, {60, 300});
    Fill(lever, Color(0.15f, 0.15f, 0.18f, 0.9f));
    RectTransform& fillArea = Box("fill area", lever.transform(), {0.5f, 0.5f}, {0, 0}, {20, 280});
    RectTransform& fill = RectTransform::Create("fill", &fillArea.transform());
    fill.SetSizeDelta({0, 0});
    Fill(fill, Color(0.2f, 0.6f, 1.0f));
    RectTransform& handleArea =
        Box("handle area", lever.transform(), {0.5f, 0.5f}, {0, 0}, {60, 260});
    RectTransform& handle = RectTransform::Create("handle", &handleArea.transform());
    handle.SetSizeDelta({0, 40});
    Fill(handle, Color(0.9f, 0.9f, 0.9f));
    Slider& slider = lever.gameObject().AddComponent<Slider>();
    slider.SetDirection(Slider::Direction::BottomToTop);
    slider.SetFillRect(&fill);
    slider.SetHandleRect(&handle);
    // The range is set before the value, so that 8 is taken against 0..20 and not against whatever
    // range the slider starts with. Values are metres per second, so the top is 72 km/h.
    slider.SetMinValue(0.0f);
    slider.SetMaxValue(20.0f);
    slider.SetValue(8.0f);
    ride.lever = &slider;

    // The headlight button, and a faded group of buttons behind a canvas group.
    RectTransform& button = Box("lights", root, {1.0f, 1.0f}, {-110, -60}, {180, 60});
    Fill(button, Color(0.95f, 0.8f, 0.2f));
    Label(Box("label", button.transform(), {0.5f, 0.5f}, {0, 0}, {170, 56}), "Phares (H)", 24,
          Color(0.1f, 0.1f, 0.1f), TextAnchor::MiddleCenter);
    Button& b = button.gameObject().AddComponent<Button>();
    b.onClick.Add(&ride, &RenderCheckRide::ToggleHeadlight);
    RectTransform& group = Box("doors group", root, {1.0f, 1.0f}, {-110, -140}, {180, 60});
    // The alpha is set once on the group and fades its background and its label together.
    group.gameObject().AddComponent<CanvasGroup>().SetAlpha(0.4f);
    Fill(group, Color(0.2f, 0.9f, 0.4f));
    Label(Box("label", group.transform(), {0.5f, 0.5f}, {0, 0}, {170, 56}), "Portes", 24,
          Color(0, 0, 0), TextAnchor::MiddleCenter);
}

void Build(Scene&) {
    // Render settings are global, so values left by an earlier scene are cleared before the tunnel
    // sets its own.
    RenderSettings::Reset();
    // The tunnel is built first because it returns the ride that the interface is wired to.
    BuildInterface(BuildTunnel());
}

}  // namespace

void RegisterRenderCheckScene() {
    SceneManager::Register(kRenderCheckScene, &Build);
}

}  // namespace metro
