#include "content/scenes/GameScene.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "audio/RideCues.h"
#include "audio/SoundController.h"
#include "audio/SoundGroup.h"
#include "content/audio/Announcer.h"
#include "content/audio/Horn.h"
#include "content/audio/RideClips.h"
#include "content/audio/UiSoundBoard.h"
#include "content/scenes/AuthoringOverlay.h"
#include "content/scenes/CabControls.h"
#include "content/scenes/CabDisplay.h"
#include "content/scenes/CabHintUi.h"
#include "content/scenes/CabKeys.h"
#include "content/scenes/CabSprites.h"
#include "content/scenes/CanvasExpand.h"
#include "content/scenes/DashboardFade.h"
#include "content/scenes/GameData.h"
#include "content/scenes/GameRulesUi.h"
#include "content/scenes/HoldButton.h"
#include "content/scenes/LeverSides.h"
#include "content/scenes/RideControls.h"
#include "content/scenes/RideReviewUi.h"
#include "content/scenes/SettingsUi.h"
#include "content/scenes/ShortScreenLayout.h"
#include "content/scenes/StopAidUi.h"
#include "content/scenes/UiBuild.h"
#include "content/services/ServicesContent.h"
#include "content/track/TrackTemplates.h"
#include "content/train/OncomingTrain.h"
#include "content/train/PlayerTrain.h"
#include "content/train/TrainGeometry.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/LayerMask.h"
#include "engine/gfx/Light.h"
#include "engine/gfx/RenderSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "ride/MainController.h"
#include "ride/Mesurer.h"
#include "ride/Minimap.h"
#include "ride/RideRules.h"
#include "ride/RideTutor.h"
#include "ride/SwitchButton.h"
#include "ride/ToggleButton.h"
#include "rules/game/RideLog.h"
#include "track/DefaultDataDir.h"
#include "track/SubwayGenerator.h"
#include "train/MainTrain.h"

namespace metro::content {

namespace {

using eng::Color;
using eng::GameObject;
using eng::Ref;
using eng::Transform;
using eng::Vector2;
using eng::Vector3;

// The feel of the train, at 60 frames a second (the steps are per frame).
//
// Acceleration: the step is spd_plus_delta(v / max_speed) × max_speed_delta m/s per frame,
// 1.3 × 0.05 × 60 = 3.9 m/s² from rest falling to 1.8 m/s² at top speed: full lever from
// rest to 60 m/s in 22 s. Past top speed the curve drops low, so an overshoot is small.
eng::AnimationCurve AccelerationCurve() {
    return eng::AnimationCurve({eng::Keyframe(0.0f, 1.3f, -0.7f, -0.7f),
                                eng::Keyframe(1.0f, 0.6f, -0.7f, -0.7f),
                                eng::Keyframe(1.2f, 0.2f, 0.0f, 0.0f)});
}
// Coasting: 0.15 + 0.2 × (v / max_speed) steps, 0.45 m/s² at walking pace to 1.05 m/s² at
// top speed, so a coast from 60 m/s takes well over a minute (about 85 s).
eng::AnimationCurve CoastingCurve() {
    return eng::AnimationCurve(
        {eng::Keyframe(0.0f, 0.15f, 0.2f, 0.2f), eng::Keyframe(1.0f, 0.35f, 0.2f, 0.2f)});
}
constexpr float kMaxSpeedDelta = 0.05f;
// The brake's pull is (lever lead / max_brake_speed + 1) × this per frame: 7.2 m/s² at the
// lightest touch, 14.4 m/s² with the lever full, so full brake from 60 m/s stops in 4 s.
constexpr float kBrakeForce = 0.12f;
// Distance fog of the ride, in metres from the camera.
constexpr float kFogStart = 110.0f;
constexpr float kFogEnd = 380.0f;
// The tunnels' light besides the headlights: a directional fill that goes out with them and
// the service lighting (ambient) that stays.
constexpr float kFillLight = 0.25f;
const Color kServiceLight(0.29f, 0.3f, 0.33f, 1.0f);

const Color kPanel(0.12f, 0.13f, 0.15f, 1.0f);
const Color kButton(0.2f, 0.24f, 0.3f, 0.95f);
const Color kScreen(0.0f, 0.0f, 0.0f, 0.72f);
const Color kText(0.95f, 0.95f, 0.9f, 1.0f);
const Color kDimText(0.72f, 0.77f, 0.82f, 1.0f);
const Color kGoldText(1.0f, 0.82f, 0.3f, 1.0f);

Transform& Marker(std::string_view name, Transform* parent, Vector3 position, Vector3 euler = {}) {
    Transform& t = GameObject::Create(name, parent).transform();
    t.SetLocalPosition(position);
    t.SetLocalEulerAngles(euler);
    return t;
}

eng::AudioSource& Sound(std::string_view name, Transform& parent,
                        std::shared_ptr<eng::AudioClip> clip, bool loop, float volume) {
    return GameObject::Create(name, &parent)
        .AddComponent<eng::AudioSource>([&](eng::AudioSource& s) {
            s.SetClip(std::move(clip));
            s.SetLoop(loop);
            s.SetVolume(volume);
            s.SetPlayOnAwake(loop);  // the loops run from the start of the ride; the rest on cue
        });
}

// A round gauge: a dial with its graduation and numbers, the unit, a needle that stands at
// its zero mark at rest and a hub over it. A numbered mark every `mark_value` from 0, `marks`
// of them; the needle turns by value / max_value × max_angle from the zero mark, and the
// marks are drawn with the same rule, so the needle always points at its value.
struct GaugeLook {
    float diameter = 200.0f;
    float zero_angle = 135.0f;
    float max_value = 1.0f;
    float max_angle = -270.0f;
    float mark_value = 1.0f;
    int marks = 2;
    int minor = 1;
    float red_from = -1.0f;        // mark from which the scale is red
    int number_step = 1;           // a number on every so many marks
    float shown_per_value = 1.0f;  // what the numbers read per unit of the gauge's value
    std::string_view unit;
};

Mesurer& Gauge(std::string_view name, Transform& parent, Vector2 position, const GaugeLook& g) {
    CabSprites::Scale scale;
    scale.zero_angle = g.zero_angle;
    scale.step_angle = g.mark_value / g.max_value * g.max_angle;
    scale.marks = g.marks;
    scale.minor = g.minor;
    scale.red_from = g.red_from;
    const float k = g.diameter / CabSprites::kDialUnits;  // canvas units per drawing unit

    eng::RectTransform& dial =
        ui::Box(name, parent, {0.5f, 0.0f}, position, {g.diameter, g.diameter});
    ui::Fill(dial, Color::white(), CabSprites::Dial(scale)).SetRaycastTarget(false);
    Transform& dt = dial.transform();
    const int numbers_font = int(std::lround(g.diameter * 0.085f));
    for (int i = 0; i < g.marks; i += g.number_step) {
        const Vector2 at = scale.Direction(float(i)) * (CabSprites::kDialNumbersRadius * k);
        char text[12];
        const char* end =
            std::to_chars(text, text + sizeof text,
                          int(std::lround(g.mark_value * float(i) * g.shown_per_value)))
                .ptr;
        ui::Label(
            ui::Box("Number", dt, {0.5f, 0.5f}, at, {numbers_font * 2.6f, numbers_font * 1.4f}),
            std::string_view(text, std::size_t(end - text)), numbers_font, kText)
            .SetFontStyle(eng::FontStyle::Bold);
    }
    ui::Label(ui::Box("Unit", dt, {0.5f, 0.5f}, {0, -30 * k}, {50 * k, 18 * k}), g.unit,
              int(std::lround(12 * k)), kDimText);
    eng::RectTransform& base = ui::Box("NeedleBase", dt, {0.5f, 0.5f}, {0, 0}, {0, 0});
    base.transform().SetLocalEulerAngles({0, 0, g.zero_angle});
    eng::RectTransform& needle =
        ui::Box("Needle", base.transform(), {0.5f, 0.5f}, {0, 0}, CabSprites::kNeedleUnits * k);
    needle.SetPivot({0.5f, CabSprites::kNeedlePivot});
    ui::Fill(needle, Color::white(), CabSprites::Needle()).SetRaycastTarget(false);
    ui::Fill(ui::Box("Hub", dt, {0.5f, 0.5f}, {0, 0}, Vector2{32, 32} * k), Color::white(),
             CabSprites::Hub())
        .SetRaycastTarget(false);
    Mesurer& gauge = dial.gameObject().AddComponent<Mesurer>();
    gauge.arrow = &needle.transform();
    gauge.max_value = g.max_value;
    gauge.min_angle = 0.0f;
    gauge.max_angle = g.max_angle;
    return gauge;
}

// A lever from 0 (bottom) to 1 (top): a slot with a notch every tenth, the lit part below
// the handle in the lever's colour, and a handle to grab. The whole height takes taps and
// drags; a tap on the slot moves the lever there.
constexpr float kLeverHandle = 44.0f;
eng::Slider& CabLever(std::string_view name, Transform& parent, Vector2 anchor, Vector2 position,
                      Vector2 size, bool brake) {
    const Color lit = brake ? Color(0.95f, 0.3f, 0.2f, 1) : Color(0.25f, 0.85f, 0.4f, 1);
    eng::Slider& slider = ui::Lever(name, parent, anchor, position, size, lit);
    Transform& r = slider.transform();
    // The whole rectangle takes the finger; the slot and its notches are drawn inside it.
    slider.gameObject().GetComponent<eng::Image>()->SetColor(Color::clear());
    eng::RectTransform& slot = ui::Stretch("Slot", r, {0.3f, 0}, {0.7f, 1});
    ui::Sliced(ui::Fill(slot, Color::white()), CabSprites::LeverSlot()).SetRaycastTarget(false);
    eng::RectTransform& notches = ui::Stretch("Notches", r, {0.12f, 0}, {0.88f, 1});
    ui::Fill(notches, Color(1, 1, 1, 0.55f), CabSprites::LeverNotches()).SetRaycastTarget(false);
    slot.transform().SetSiblingIndex(0);
    notches.transform().SetSiblingIndex(1);
    // The handle travels between half its height from either end; the lit part follows it.
    const float pad = kLeverHandle / 2.0f;
    for (const char* travel : {"Notches", "FillArea", "HandleArea"}) {
        auto* area = r.Find(travel)->gameObject().GetComponent<eng::RectTransform>();
        area->SetAnchors({area->anchorMin().x, 0}, {area->anchorMax().x, 1});
        area->SetSizeDelta({area->sizeDelta().x, -2 * pad});
    }
    auto* fill_area = r.Find("FillArea")->gameObject().GetComponent<eng::RectTransform>();
    fill_area->SetAnchors({0.42f, 0}, {0.58f, 1});
    eng::RectTransform& handle = *slider.handleRect();
    handle.SetSizeDelta({0, kLeverHandle});
    eng::Image& grip = *handle.gameObject().GetComponent<eng::Image>();
    grip.SetColor(Color::white());
    grip.SetSprite(CabSprites::LeverHandle(brake));
    return slider;
}

// A raised cab button with a picture and a caption under it.
template <class B = eng::Button>
B& CabButton(std::string_view name, Transform& parent, Vector2 anchor, Vector2 position,
             Vector2 size, std::shared_ptr<const eng::Sprite> icon, std::string_view caption,
             eng::Image** icon_image = nullptr) {
    eng::RectTransform& r = ui::Box(name, parent, anchor, position, size);
    ui::Sliced(ui::Fill(r, Color::white()), CabSprites::ButtonPlate());
    B& button = r.gameObject().template AddComponent<B>();
    const float caption_h = caption.empty() ? 0.0f : 22.0f;
    const float side = std::min(size.x - 24.0f, size.y - caption_h - 20.0f);
    eng::RectTransform& pic = ui::Box(
        "Icon", r.transform(), {0.5f, 1.0f},
        {0, -(size.y - caption_h - side) / 2.0f + (caption.empty() ? 0.0f : 4.0f)}, {side, side});
    eng::Image& image = ui::Fill(pic, kText, std::move(icon));
    image.SetRaycastTarget(false);
    if (icon_image) *icon_image = &image;
    if (!caption.empty())
        ui::Label(ui::Box("Caption", r.transform(), {0.5f, 0.0f}, {0, 6}, {size.x, 22}), caption,
                  15, kDimText)
            .SetFontStyle(eng::FontStyle::Bold);
    return button;
}

// A screen that dims the picture, with a card in the middle for its title and buttons;
// hidden until the ride shows it.
eng::RectTransform& Screen(std::string_view name, Transform& canvas, std::string_view title,
                           Vector2 card_size = {720, 560}) {
    eng::RectTransform& screen = ui::Stretch(name, canvas);
    ui::Fill(screen, kScreen);
    eng::RectTransform& card = ui::Box("Card", screen.transform(), {0.5f, 0.5f}, {0, 0}, card_size);
    ui::Sliced(ui::Fill(card, Color::white()), CabSprites::PanelPlate()).SetRaycastTarget(false);
    ui::Label(ui::Box("Title", screen.transform(), {0.5f, 0.5f}, {0, card_size.y / 2 - 60},
                      {card_size.x - 40, 70}),
              title, 52, kText)
        .SetFontStyle(eng::FontStyle::Bold);
    screen.gameObject().SetActive(false);
    return screen;
}

template <class F>
eng::Button& ScreenButton(std::string_view name, Transform& screen, float x, float y,
                          std::string_view caption, F&& onClick) {
    eng::Button& b =
        ui::MakeButton(name, screen, {0.5f, 0.5f}, {x, y}, {250, 70}, caption, kButton);
    ui::Sliced(*b.gameObject().GetComponent<eng::Image>(), CabSprites::ButtonPlate());
    b.onClick.AddListener(std::forward<F>(onClick));
    return b;
}

// A button of a screen that calls one of the ride controller's operations.
eng::Button& RideButton(std::string_view name, Transform& screen, float x, float y,
                        std::string_view caption, Ref<MainController> ctl,
                        void (MainController::*action)()) {
    return ScreenButton(name, screen, x, y, caption, [ctl, action] {
        if (MainController* m = ctl.get()) (m->*action)();
    });
}

void ControlsTable(Transform& screen, Vector2 at) {
    const float row = 34.0f;
    const float cols[3] = {0.0f, 190.0f, 320.0f};
    const float widths[3] = {190.0f, 130.0f, 110.0f};
    const std::string_view heads[3] = {"CONTROL", "KEYS", "GAMEPAD"};
    for (int c = 0; c < 3; ++c)
        ui::Label(
            ui::Box("Heading", screen, {0.5f, 0.5f}, {at.x + cols[c], at.y}, {widths[c], row}),
            heads[c], 17, kGoldText, eng::TextAnchor::MiddleLeft)
            .SetFontStyle(eng::FontStyle::Bold);
    float y = at.y - row - 4.0f;
    for (const RideControl& control : kRideControls) {
        const std::string_view line[3] = {control.action, control.keys, control.gamepad};
        for (int c = 0; c < 3; ++c)
            ui::Label(
                ui::Box("Control", screen, {0.5f, 0.5f}, {at.x + cols[c], y}, {widths[c], row}),
                line[c], 19, c == 0 ? kDimText : kText, eng::TextAnchor::MiddleLeft);
        y -= row;
    }
}

}  // namespace

// The authoring view's panel and piece names (shown by AuthoringOverlay while F1 is on),
// over the cab but under the pause button and the screens.
static void BuildAuthoringView(MainController& mc, GameObject& canvas_go) {
    Transform& canvas = canvas_go.transform();
    eng::RectTransform& view = ui::Stretch("AuthoringView", canvas);
    eng::RectTransform& box = ui::Box("Panel", view.transform(), {0, 0}, {150, 262}, {440, 150});
    ui::Fill(box, Color(0.0f, 0.0f, 0.0f, 0.55f)).SetRaycastTarget(false);
    eng::Text& text =
        ui::Label(ui::Stretch("Text", box.transform(), {0.03f, 0.04f}, {0.97f, 0.96f}), "", 19,
                  Color(1.0f, 0.95f, 0.55f, 1.0f), eng::TextAnchor::UpperLeft);
    text.SetRaycastTarget(false);
    AuthoringOverlay& overlay = canvas_go.AddComponent<AuthoringOverlay>([&](AuthoringOverlay& o) {
        o.ride = &mc;
        o.canvas = canvas_go.GetComponent<eng::Canvas>();
        o.view = &view.gameObject();
        o.panel_text = &text;
    });
    const char* names[] = {"Behind", "Current", "Ahead"};
    for (std::size_t i = 0; i < overlay.node_labels.size(); ++i) {
        eng::RectTransform& r = ui::Box(names[i], view.transform(), {0, 0}, {0, 0}, {320, 34});
        r.SetPivot({0.5f, 0.0f});
        eng::Text& label =
            ui::Label(r, "", 24, i == 1 ? Color(1.0f, 1.0f, 0.3f, 1.0f) : Color::white());
        label.SetRaycastTarget(false);
        overlay.node_labels[i] = &label;
    }
    if (Transform* pause = canvas.Find("Pause"))
        view.transform().SetSiblingIndex(pause->GetSiblingIndex());
    view.gameObject().SetActive(false);
}

void BuildGameScene(eng::Scene&) {
    // --- The line: templates with their rails, the generator and the line's parent.
    TrackTemplates templates = TrackTemplates::Build(nullptr);
    if (!GameData::ApplyRails(templates)) {
        eng::Log::Error("The ride scene has no track to run on");
        return;
    }
    GameObject& line = GameObject::Create("Subway");
    SubwayGenerator& generator =
        GameObject::Create("Generator").AddComponent<SubwayGenerator>([&](SubwayGenerator& g) {
            g.DATA = GameData::Catalogue();
            g.tunnels = templates.tunnels;
            g.stations = templates.stations;
            g.finish = templates.finish;
            g.destination = &line;
        });

    // --- The trains.
    GameObject& train = BuildPlayerTrain(nullptr);
    Transform& head_t = *train.transform().Find("Head");
    MainTrain& head = *head_t.gameObject().GetComponent<MainTrain>();
    GameObject& oncoming = BuildOncomingTrain(nullptr);

    // --- Light. The tunnels' fill light goes out with the headlights; their dim service
    // lighting, the ambient light, stays, so that the driver still sees walls and rails.
    GameObject& fill = GameObject::Create("TunnelFill");
    fill.transform().SetEulerAngles({50, 30, 0});
    eng::Light& fill_light = fill.AddComponent<eng::Light>([](eng::Light& l) {
        l.SetType(eng::LightType::Directional);
        l.SetIntensity(kFillLight);
        l.SetColor(Color(0.8f, 0.85f, 1.0f));
    });
    eng::RenderSettings::SetAmbientLight(kServiceLight);

    // --- Viewpoints: the driver's seat first, then two views from outside the cab; all
    // ride with the head.
    Transform& seat =
        Marker("DriverSeat", &head_t, {0, TrainGeometry::cab_eye_height, TrainGeometry::cab_eye_z});
    // In front, a little to the side and above the cab, close enough that the train's face
    // fills the picture; above, behind the head and under the tunnel's vault (its crown is
    // 5.6 m up, 5.3 m over a track), looking ahead over the roof of the train.
    Transform& front_view = Marker("FrontView", &head_t, {-1.4f, 3.3f, 9.0f}, {9, 168, 0});
    Transform& roof_view = Marker("RoofView", &head_t, {0.0f, 4.75f, -12.0f}, {7, 0, 0});

    // --- Sounds.
    GameObject& sounds = GameObject::Create("Sounds");
    Transform& st = sounds.transform();
    eng::AudioSource& doors_open = Sound("DoorsOpen", st, RideClips::DoorsOpen(), false, 1.0f);
    eng::AudioSource& doors_close = Sound("DoorsClose", st, RideClips::DoorsClose(), false, 1.0f);
    eng::AudioSource& open_announce =
        Sound("DoorsOpenAnnounce", st, RideClips::Announce(), false, 0.8f);
    eng::AudioSource& close_announce =
        Sound("DoorsCloseAnnounce", st, RideClips::Announce(), false, 0.8f);
    eng::AudioSource& station = Sound("Station", st, RideClips::Station(), false, 0.6f);
    eng::AudioSource& tunnel = Sound("Tunnel", st, RideClips::Tunnel(), true, 0.5f);
    eng::AudioSource& murmur = Sound("Murmur", st, RideClips::Murmur(), true, 0.0f);
    eng::AudioSource& joint = Sound("RailJoint", st, RideClips::RailJoint(), false, 0.6f);
    eng::AudioSource& announcement = Sound("Announcement", st, nullptr, false, 1.0f);
    for (eng::AudioSource* a : {&station, &tunnel, &murmur}) a->SetGroup(int(SoundGroup::Ambience));
    eng::AudioSource& brakes = Sound("Brakes", st, RideClips::Brakes(), true, 1.0f);
    brakes.SetPlayOnAwake(false);
    eng::AudioSource& running = Sound("Running", st, RideClips::Running(), true, 0.0f);
    eng::AudioSource& horn_snd = Sound("Horn", st, RideClips::Horn(), true, 0.0f);
    horn_snd.SetPlayOnAwake(false);
    Horn& horn = sounds.AddComponent<Horn>([&](Horn& h) { h.source = &horn_snd; });
    SoundController& snd = sounds.AddComponent<SoundController>([&](SoundController& s) {
        s.doors_open = &doors_open;
        s.doors_close = &doors_close;
        s.doors_open_announce = &open_announce;
        s.doors_close_announce = &close_announce;
        s.random_station = &station;
        s.tunnel = &tunnel;
        s.murmur = &murmur;
        s.rail_joint = &joint;
        s.ride_sounds = {&doors_open,   &doors_close, &open_announce, &close_announce,
                         &station,      &tunnel,      &murmur,        &joint,
                         &announcement, &brakes,      &running,       &horn_snd};
    });

    // --- Rules and tutorial. Until the mission rules join, rides run as test rides.
    RideRules& rules = GameObject::Create("Rules").AddComponent<RideRules>();
    RideTutor& tutor = GameObject::Create("Tutor").AddComponent<RideTutor>();

    // --- The ride controller, its markers and camera.
    GameObject& ride = GameObject::Create("Ride");
    ride.AddComponent<RideLog>();  // the ride's report, for the review after it
    Transform& t1 = Marker("T1", nullptr, {});
    Transform& t2 = Marker("T2", nullptr, {});
    // The tunnel fades into the dark ahead: fog of the sky's colour ends just short of the
    // far plane, so nothing pops in or out at the edge of the view, and the renderer need not
    // draw the next kilometre of straight tunnel.
    const Color dark(0.02f, 0.02f, 0.03f);
    eng::RenderSettings::SetFog(true);
    eng::RenderSettings::SetFogColor(dark);
    eng::RenderSettings::SetFogStartDistance(kFogStart);
    eng::RenderSettings::SetFogEndDistance(kFogEnd);
    GameObject& cam_go = GameObject::Create("RideCamera", &ride.transform());
    cam_go.SetTag("MainCamera");
    eng::Camera& cam = cam_go.AddComponent<eng::Camera>([&](eng::Camera& c) {
        c.SetFieldOfView(60.0f);
        c.SetNearClipPlane(0.1f);
        c.SetFarClipPlane(kFogEnd + 10.0f);
        c.SetClearColor(dark);
        c.SetCullingMask(kSeatCullingMask);  // the ride starts on the driver's seat
    });
    MainController& mc = ride.AddComponent<MainController>([&](MainController& m) {
        m.test = true;
        m.player = &head;
        m.t1 = &t1;
        m.t2 = &t2;
        m.subway = &line.transform();
        m.events = &rules;
        m.generator = &generator;
        m.spd_plus_delta = AccelerationCurve();
        m.spd_minus_delta = CoastingCurve();
        m.max_speed_delta = kMaxSpeedDelta;
        m.brake_forece_multipler = kBrakeForce;
        m.move_speed = 0.0f;  // the train stands at the start
        m.max_speed = 60.0f;
        m.max_brake_speed = 80.0f;
        m.kmh_mul = 1.5f;
        m.tutor = &tutor;
        m.camera_positions = {&seat, &front_view, &roof_view};
        m.cam = &cam;
        m.seat_culling_mask = kSeatCullingMask;
        m.some_train = &oncoming;
        // RATE US opens the game's own page (data/services.json), on every platform.
        m.URL = InstalledServices(GameData::Dir().empty() ? DefaultDataDir() : GameData::Dir())
                    .rateUsURL;
        m.snd_controller = &snd;
        m.brakes_snd = &brakes;
        m.train_snd = &running;
        if (Transform* beam = head_t.Find("HeadlightBeam"))
            if (eng::Light* l = beam->gameObject().GetComponent<eng::Light>()) m.lights = {l};
        m.global_light = {&fill_light};
        m.light_on_mask = eng::LayerMask::Everything;
        m.light_off_mask = eng::LayerMask::Nothing;
    });
    Ref<MainController> ctl(&mc);

    // --- The cab's interface. The canvas keeps the whole 1280×720 layout on screen at any
    // window shape: the extra room of a wider or taller screen goes to the edges.
    GameObject::Create("EventSystem").AddComponent<eng::EventSystem>();
    eng::RectTransform& canvas_rect = eng::RectTransform::Create(CabControls::kObjectName);
    GameObject& canvas_go = canvas_rect.gameObject();
    canvas_go.SetLayer(5);
    canvas_go.AddComponent<eng::Canvas>();
    canvas_go.AddComponent<CanvasExpand>();
    Transform& canvas = canvas_go.transform();
    CabControls& controls = canvas_go.AddComponent<CabControls>();
    canvas_go.AddComponent<CabKeys>();

    // The cab around the windscreen; shown only from the driver's seat.
    eng::RectTransform& cab_frame = ui::Stretch("Cabine", canvas);
    eng::Image& cabine = ui::Fill(cab_frame, Color::clear());
    cabine.SetRaycastTarget(false);
    Transform& cab = cab_frame.transform();
    ui::Fill(ui::Stretch("PillarLeft", cab, {0, 0}, {0.03f, 1}), kPanel).SetRaycastTarget(false);
    ui::Fill(ui::Stretch("PillarRight", cab, {0.97f, 0}, {1, 1}), kPanel).SetRaycastTarget(false);
    eng::RectTransform& roof = ui::Stretch("Roof", cab, {0, 1}, {1, 1});
    roof.SetPivot({0.5f, 1.0f});
    roof.SetSizeDelta({0, 44});
    ui::Fill(roof, kPanel).SetRaycastTarget(false);
    eng::RectTransform& dash = ui::Stretch("Dashboard", cab, {0, 0}, {1, 0});
    dash.SetPivot({0.5f, 0.0f});
    dash.SetSizeDelta({0, 198});
    ui::Fill(dash, kPanel).SetRaycastTarget(false);
    eng::RectTransform& dash_edge = ui::Stretch("Edge", dash.transform(), {0, 1}, {1, 1});
    dash_edge.SetPivot({0.5f, 1.0f});
    dash_edge.SetSizeDelta({0, 3});
    ui::Fill(dash_edge, Color(0.36f, 0.4f, 0.46f, 1)).SetRaycastTarget(false);

    // The instruments in the middle of the dashboard. The speedometer reads 0 to 160 km/h
    // over three quarters of a turn (top speed is 90 km/h, 135 with the best engine). The
    // tachometer shows the acceleration: a full speed step per frame (max_speed_delta × 60 =
    // 3 m/s²) is its max_value 10, so its numbers read 0.3 m/s² per unit; it reads to 6,
    // beyond the best engine's 5.9 m/s² from rest. The ride lets the needle fall back only
    // to 1, which this scale shows as a small 0.3 m/s², not a whole one.
    const GaugeLook speed_look{.diameter = 252.0f,
                               .zero_angle = 135.0f,
                               .max_value = 160.0f,
                               .max_angle = -270.0f,
                               .mark_value = 10.0f,
                               .marks = 17,
                               .red_from = 14.0f,
                               .number_step = 2,
                               .unit = "km/h"};
    Mesurer& speedometre = Gauge("Speedometer", canvas, {-125, 6}, speed_look);
    const GaugeLook accel_look{.diameter = 200.0f,
                               .zero_angle = 120.0f,
                               .max_value = 10.0f,
                               .max_angle = -120.0f,
                               .mark_value = 10.0f / 3.0f,
                               .marks = 7,
                               .red_from = 5.0f,
                               .shown_per_value = 0.3f,
                               .unit = "m/s²"};
    Mesurer& tahometre = Gauge("Tachometer", canvas, {135, 10}, accel_look);
    // The speed in figures at the foot of the speedometer.
    Transform& speedo_t = speedometre.transform();
    eng::RectTransform& figures_box =
        ui::Box("Readout", speedo_t, {0.5f, 0.5f}, {0, -80}, {80, 36});
    ui::Sliced(ui::Fill(figures_box, Color::white()), CabSprites::PanelPlate())
        .SetRaycastTarget(false);
    eng::Text& speed_figures =
        ui::Label(ui::Stretch("Figures", figures_box.transform()), "0", 26, kGoldText);
    speed_figures.SetFontStyle(eng::FontStyle::Bold);

    // The strip map, to the right of the view: the line runs up from the train, and the next
    // station's marker comes down it toward the train as the train nears it.
    eng::RectTransform& map_panel = ui::Box("LineMap", canvas, {1, 0}, {-150, 212}, {200, 318});
    ui::Sliced(ui::Fill(map_panel, Color::clear()), CabSprites::PanelPlate(), Color(1, 1, 1, 0.55f))
        .SetRaycastTarget(false);
    Transform& mp = map_panel.transform();
    constexpr float kMapTravel = 246.0f;  // the marker's height 500 m ahead
    eng::RectTransform& strip = ui::Box("Minimap", mp, {0, 0}, {166, 40}, {8, kMapTravel});
    strip.SetPivot({0.5f, 0.0f});
    ui::Fill(strip, Color(0.3f, 0.65f, 1.0f, 1.0f)).SetRaycastTarget(false);
    for (int i = 1; i <= 5; ++i)  // a tick every 100 m
        ui::Fill(ui::Box("Tick", strip.transform(), {0.5f, 0},
                         {12, kMapTravel * float(i) / 5.0f - 1}, {12, 2}),
                 Color(0.6f, 0.7f, 0.8f, 1))
            .SetRaycastTarget(false);
    ui::Label(ui::Box("Distance", strip.transform(), {0.5f, 1}, {-26, 2}, {58, 22}), "500 m", 15,
              kDimText, eng::TextAnchor::MiddleRight);
    ui::Fill(ui::Box("Train", strip.transform(), {0.5f, 0}, {0, -30}, {22, 28}), kGoldText,
             CabSprites::TrainMark())
        .SetRaycastTarget(false);
    eng::RectTransform& marker =
        ui::Box("Marker", strip.transform(), {0.5f, 0.0f}, {0, -1000}, {26, 26});
    marker.SetPivot({0.5f, 0.5f});
    ui::Fill(marker, Color::white(), CabSprites::StationDot()).SetRaycastTarget(false);
    eng::CanvasGroup& marker_group = marker.gameObject().AddComponent<eng::CanvasGroup>();
    marker_group.SetBlocksRaycasts(false);
    eng::RectTransform& name_box =
        ui::Box("StationLabel", marker.transform(), {0.0f, 0.5f}, {-6, 0}, {144, 46});
    name_box.SetPivot({1.0f, 0.5f});
    eng::Text& station_label = ui::Label(name_box, "", 17, kText, eng::TextAnchor::MiddleRight);
    station_label.SetFontStyle(eng::FontStyle::Bold);
    station_label.SetResizeTextForBestFit(true);
    station_label.SetResizeTextMinSize(11);
    station_label.SetResizeTextMaxSize(17);
    Minimap& minmap = strip.gameObject().AddComponent<Minimap>([&](Minimap& m) {
        m.station = &marker;
        m.label = &station_label;
        m.multipler = 500.0f / kMapTravel;  // 500 m ahead is the strip's top
        m.offset = 30.0f;
    });
    BuildStopAid(mc, canvas);
    BuildCabHint(mc, canvas);
    // The instruments step back while the camera is off the driver's seat.
    canvas_go.AddComponent<DashboardFade>([&](DashboardFade& f) {
        f.ride = &mc;
        for (const char* name :
             {"Speedometer", "Tachometer", "LineMap", "StopStrip", "StopDistance"})
            if (Transform* t = canvas.Find(name))
                f.groups.emplace_back(&t->gameObject().AddComponent<eng::CanvasGroup>(
                    [](eng::CanvasGroup& g) { g.SetBlocksRaycasts(false); }));
    });

    // The levers at the two sides, each with its name and its position in per cent: speed
    // on the left (the tutorial's "left lever"), brake on the right.
    const Vector2 lever_size{110, 396};
    eng::Slider& speed_lever = CabLever("SpeedLever", canvas, {0, 0}, {26, 22}, lever_size, false);
    eng::Slider& brake_lever = CabLever("BrakeLever", canvas, {1, 0}, {-26, 22}, lever_size, true);
    auto lever_caption = [&](std::string_view name, Vector2 anchor, float x, std::string_view text,
                             Color color) -> eng::Text& {
        eng::RectTransform& box = ui::Box(name, canvas, anchor, {x, 424}, {130, 58});
        ui::Sliced(ui::Fill(box, Color(1, 1, 1, 0.85f)), CabSprites::PanelPlate())
            .SetRaycastTarget(false);
        ui::Label(ui::Box("Name", box.transform(), {0.5f, 1}, {0, -4}, {130, 24}), text, 17, color)
            .SetFontStyle(eng::FontStyle::Bold);
        return ui::Label(ui::Box("Figures", box.transform(), {0.5f, 0}, {0, 4}, {130, 28}), "0%",
                         22, kText);
    };
    eng::Text& speed_lever_figures =
        lever_caption("SpeedCaption", {0, 0}, 16, "SPEED", Color(0.4f, 0.95f, 0.5f, 1));
    eng::Text& brake_lever_figures =
        lever_caption("BrakeCaption", {1, 0}, -16, "BRAKE", Color(1.0f, 0.45f, 0.35f, 1));
    canvas_go.AddComponent<LeverSides>([&](LeverSides& sides) {
        for (const char* piece : {"SpeedLever", "BrakeLever", "SpeedCaption", "BrakeCaption"})
            if (Transform* t = canvas.Find(piece))
                sides.pieces.emplace_back(t->gameObject().GetComponent<eng::RectTransform>());
    });
    // A short canvas (a phone held sideways) takes its height from the levers and the map.
    canvas_go.AddComponent<ShortScreenLayout>([&](ShortScreenLayout& s) {
        using Change = ShortScreenLayout::Change;
        s.Add(canvas, {{"SpeedLever", Change::Height, 120},
                       {"BrakeLever", Change::Height, 120},
                       {"SpeedCaption", Change::Lower, 120},
                       {"BrakeCaption", Change::Lower, 120},
                       {"LineMap", Change::Height, 20}});
    });
    speed_lever.onValueChanged.AddListener([ctl, s = Ref<eng::Slider>(&speed_lever)](float) {
        if (ctl) ctl->ChangeSpeed(s.get());
    });
    brake_lever.onValueChanged.AddListener([ctl, s = Ref<eng::Slider>(&brake_lever)](float) {
        if (ctl) ctl->ChangeBrake(s.get());
    });

    // The direction switch: the knob up at F for forward, down at R for reverse; the lit
    // letter is the way the train goes.
    eng::Button& direction =
        CabButton("Direction", canvas, {0, 0}, {156, 16}, {86, 156}, nullptr, "");
    direction.transform().Find("Icon")->gameObject().SetActive(false);
    Transform& dir_t = direction.transform();
    ui::Fill(ui::Box("Track", dir_t, {0.5f, 0.5f}, {0, 0}, {14, 70}), Color(0.03f, 0.04f, 0.05f, 1))
        .SetRaycastTarget(false);
    eng::Text& forward_letter =
        ui::Label(ui::Box("F", dir_t, {0.5f, 1}, {0, -4}, {80, 30}), "F", 26, kText);
    forward_letter.SetFontStyle(eng::FontStyle::Bold);
    eng::Text& reverse_letter =
        ui::Label(ui::Box("R", dir_t, {0.5f, 0}, {0, 4}, {80, 30}), "R", 26, kText);
    reverse_letter.SetFontStyle(eng::FontStyle::Bold);
    eng::RectTransform& handle = ui::Box("Handle", dir_t, {0.5f, 0.5f}, {0, 22}, {62, 38});
    ui::Fill(handle, Color::white(), CabSprites::SwitchKnob()).SetRaycastTarget(false);
    ui::Label(ui::Box("DirectionCaption", canvas, {0, 0}, {156, 174}, {86, 20}), "DIRECTION", 13,
              kDimText)
        .SetFontStyle(eng::FontStyle::Bold);
    SwitchButton& revers_direction =
        direction.gameObject().AddComponent<SwitchButton>([&](SwitchButton& s) {
            s.target = &handle;
            s.OffPosition = {0, 22};
            s.OnPosition = {0, -22};
        });
    direction.onClick.AddListener([s = Ref<SwitchButton>(&revers_direction)] {
        if (s) s->Click();
    });

    // The doors button shows whether the doors are open.
    eng::Image* doors_image = nullptr;
    eng::Button& doors = CabButton("Doors", canvas, {0, 0}, {258, 16}, {124, 156},
                                   CabSprites::DoorsClosed(), "DOORS", &doors_image);
    ToggleButton& doors_toggle =
        doors.gameObject().AddComponent<ToggleButton>([&](ToggleButton& t) {
            t.image = doors_image;
            t.image_on = CabSprites::DoorsOpen();
            t.image_off = CabSprites::DoorsClosed();
        });
    doors.onClick.AddListener([t = Ref<ToggleButton>(&doors_toggle)] {
        if (t) t->Click();
    });

    // Headlights and camera on the right of the instruments, the horn beside them.
    eng::Image* lights_icon = nullptr;
    eng::Button& lights = CabButton("Lights", canvas, {1, 0}, {-268, 92}, {108, 80},
                                    CabSprites::Headlight(), "LIGHTS", &lights_icon);
    lights.onClick.AddListener([ctl] {
        if (ctl) ctl->Lights();
    });
    eng::Button& camera =
        CabButton("Camera", canvas, {1, 0}, {-268, 16}, {108, 70}, CabSprites::Camera(), "CAMERA");
    camera.onClick.AddListener([ctl] {
        if (ctl) ctl->SwapCamera(-1);
    });
    HoldButton& horn_button = CabButton<HoldButton>("Horn", canvas, {1, 0}, {-152, 16}, {108, 156},
                                                    CabSprites::Horn(), "HORN");
    horn_button.onPress.AddListener([h = Ref<Horn>(&horn)] {
        if (h) h->Press();
    });
    horn_button.onRelease.AddListener([h = Ref<Horn>(&horn)] {
        if (h) h->Release();
    });

    // Pause and the screens that end a ride; the pause button sits under them.
    eng::Button& pause =
        CabButton("Pause", canvas, {1, 1}, {-46, -12}, {72, 72}, CabSprites::PauseIcon(), "");
    eng::RectTransform& pause_screen = Screen("PauseScreen", canvas, "PAUSE", {940, 560});
    Ref<GameObject> pause_ref(&pause_screen.gameObject());
    // The player may pause whenever the button can be reached, the introduction and a popup
    // included (both hold the ride already); a result screen or an ad covers it.
    pause.onClick.AddListener([ctl, pause_ref] {
        if (!ctl || ctl->ResultShown() || ctl->HeldByAd() || !pause_ref || pause_ref->activeSelf())
            return;
        ctl->Pause();
        pause_ref->SetActive(true);
    });
    Transform& ps = pause_screen.transform();
    eng::Button& resume = ScreenButton("Resume", ps, -290, 60, "RESUME", [ctl, pause_ref] {
        if (pause_ref) pause_ref->SetActive(false);
        if (ctl) ctl->Resume();
    });
    resume.SetFirstOnScreen(true);
    RideButton("Restart", ps, -290, -30, "RESTART", ctl, &MainController::Restart);
    RideButton("Menu", ps, -290, -120, "MENU", ctl, &MainController::Menu);
    ControlsTable(ps, {-50, 110});

    eng::RectTransform& win_screen = Screen("WinScreen", canvas, "WELL DONE!", {720, 640});
    Transform& ws = win_screen.transform();
    ui::Label(ui::Box("RewardCaption", ws, {0.5f, 0.5f}, {-80, 110}, {200, 50}), "REWARD", 32,
              kText);
    eng::Text& win_reward = ui::Label(ui::Box("Reward", ws, {0.5f, 0.5f}, {110, 110}, {200, 50}),
                                      "0", 40, kGoldText, eng::TextAnchor::MiddleLeft);
    RideButton("NextLevel", ws, -135, 20, "NEXT LEVEL", ctl, &MainController::NextLevel)
        .SetFirstOnScreen(true);
    RideButton("Restart", ws, 135, 20, "RESTART", ctl, &MainController::Restart);
    RideButton("Upgrades", ws, -135, -70, "UPGRADES", ctl, &MainController::Upgrades);
    RideButton("Menu", ws, 135, -70, "MENU", ctl, &MainController::Menu);
    // Without a page to rate the game on there is no RATE US.
    RideButton("RateUs", ws, 0, -160, "RATE US", ctl, &MainController::RateUs)
        .gameObject()
        .SetActive(ctl && !ctl->URL.empty());
    AddNewRecordBadge(ws, {0, 190});

    // Title, what ended the ride and why, then the buttons: one block, no gap in it.
    eng::RectTransform& lose_screen = Screen("LoseScreen", canvas, "RIDE OVER", {720, 400});
    Transform& ls = lose_screen.transform();
    eng::Text& lose_text = ui::Label(ui::Box("LoseText", ls, {0.5f, 0.5f}, {0, 70}, {660, 60}),
                                     "MISSION FAILED", 34, Color(1.0f, 0.45f, 0.35f));
    lose_text.SetFontStyle(eng::FontStyle::Bold);
    // Why the ride was lost, under its own text (the rules write it).
    eng::Text& lose_reason =
        ui::Label(ui::Box("LoseReason", ls, {0.5f, 0.5f}, {0, 26}, {680, 52}), "", 22, kText);
    lose_reason.SetResizeTextForBestFit(true);
    lose_reason.SetResizeTextMinSize(14);
    lose_reason.SetResizeTextMaxSize(22);
    RideButton("Restart", ls, -135, -44, "RESTART", ctl, &MainController::Restart)
        .SetFirstOnScreen(true);
    RideButton("Menu", ls, 135, -44, "MENU", ctl, &MainController::Menu);

    eng::RectTransform& new_line_screen =
        Screen("NewLineScreen", canvas, "NEW LINE OPEN!", {760, 460});
    Transform& ns = new_line_screen.transform();
    ui::Label(ui::Box("Text", ns, {0.5f, 0.5f}, {0, 25}, {700, 80}),
              "YOU DROVE THE WHOLE LINE.\nTHE NEXT ONE IS YOURS.", 28, kText);
    RideButton("Upgrades", ns, -135, -95, "UPGRADES", ctl, &MainController::Upgrades)
        .SetFirstOnScreen(true);
    RideButton("Menu", ns, 135, -95, "MENU", ctl, &MainController::Menu);

    // The review of the ride, from every screen that ends or holds it.
    RideReviewScreen& review = BuildRideReview(canvas);
    const Ref<RideReviewScreen> review_ref(&review);
    AddReviewButton(ps, {-290, -210}, review_ref);
    SettingsScreen& settings = BuildSettingsScreen(canvas, false);
    AddSettingsButton(ps, {0.5f, 0.5f}, {290, -210}, {250, 70}, &settings);
    AddFpsCounter(canvas);
    AddReviewButton(ws, {0, -250}, review_ref);
    AddReviewButton(ls, {0, -128}, review_ref);
    AddReviewButton(ns, {0, -185}, review_ref);
    // The tallest card: on a short canvas it closes up around its title and buttons.
    canvas_go.AddComponent<ShortScreenLayout>([&](ShortScreenLayout& s) {
        using Change = ShortScreenLayout::Change;
        s.Add(ws, {{"Card", Change::Height, 56},
                   {"Title", Change::Lower, 14},
                   {"RateUs", Change::Lower, -12},
                   {"Review", Change::Lower, -24}});
    });

    BuildAuthoringView(mc, canvas_go);

    canvas_go.AddComponent<CabDisplay>([&](CabDisplay& d) {
        d.ride = &mc;
        d.speedometre = &speedometre;
        d.speed_figures = &speed_figures;
        d.speed_lever = &speed_lever;
        d.speed_lever_figures = &speed_lever_figures;
        d.brake_lever = &brake_lever;
        d.brake_lever_figures = &brake_lever_figures;
        d.direction = &revers_direction;
        d.forward_letter = &forward_letter;
        d.reverse_letter = &reverse_letter;
        d.lights_icon = lights_icon;
        d.minimap = &minmap;
        d.marker_group = &marker_group;
    });

    mc.cabine = &cabine;
    mc.speedometre = &speedometre;
    mc.tahometre = &tahometre;
    mc.minmap = &minmap;
    mc.revers_direction = &revers_direction;
    mc.doors_button = &doors_toggle;
    mc.win_screen = &win_screen.gameObject();
    mc.lose_screen = &lose_screen.gameObject();
    mc.new_line_screen = &new_line_screen.gameObject();
    mc.hold_screens.push_back(&pause_screen.gameObject());
    mc.hold_screens.push_back(&review.gameObject());
    mc.hold_screens.push_back(&settings.gameObject());
    mc.win_reward = &win_reward;
    mc.lose_text = &lose_text;

    controls.speed_lever = &speed_lever;
    controls.brake_lever = &brake_lever;
    controls.direction = &direction;
    controls.doors = &doors;
    controls.lights = &lights;
    controls.camera = &camera;
    controls.horn = &horn_button;
    controls.pause = &pause;
    controls.resume = &resume;
    controls.pause_screen = &pause_screen.gameObject();

    // The mission rules with their signal, signs, counters, popups and the tutorial.
    BuildGameRulesUi(mc, canvas);

    // The station announcements.
    sounds.AddComponent<Announcer>([&](Announcer& a) {
        a.ride = &mc;
        a.voice = &announcement;
    });

    // The rules' and the interface's sounds.
    EnsureUiSounds();
    sounds.AddComponent<RideCues>([&](RideCues& c) {
        c.win_screen = mc.win_screen;
        c.new_line_screen = mc.new_line_screen;
        c.lose_screen = mc.lose_screen;
    });
}

}  // namespace metro::content
