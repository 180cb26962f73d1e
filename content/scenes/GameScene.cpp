#include "content/scenes/GameScene.h"

#include <string>

#include "audio/SoundController.h"
#include "content/audio/RideClips.h"
#include "content/scenes/CabControls.h"
#include "content/scenes/CabKeys.h"
#include "content/scenes/CabSprites.h"
#include "content/scenes/GameData.h"
#include "content/scenes/GameRulesUi.h"
#include "content/scenes/UiBuild.h"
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
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "ride/MainController.h"
#include "ride/Mesurer.h"
#include "ride/Minimap.h"
#include "ride/RideRules.h"
#include "ride/RideTutor.h"
#include "ride/SwitchButton.h"
#include "ride/ToggleButton.h"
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

const Color kPanel(0.12f, 0.13f, 0.15f, 1.0f);
const Color kButton(0.2f, 0.24f, 0.3f, 0.95f);
const Color kScreen(0.0f, 0.0f, 0.0f, 0.72f);
const Color kText(0.95f, 0.95f, 0.9f, 1.0f);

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

// A needle gauge: a dial with a needle that stands at its zero mark at rest.
Mesurer& Gauge(std::string_view name, Transform& parent, Vector2 position, float max_value,
               float zero_angle, float max_angle, std::string_view unit) {
    eng::RectTransform& dial = ui::Box(name, parent, {0.5f, 0.0f}, position, {180, 180});
    ui::Fill(dial, Color(0.9f, 0.9f, 0.85f, 1.0f), CabSprites::Dial()).SetRaycastTarget(false);
    eng::RectTransform& base =
        ui::Box("NeedleBase", dial.transform(), {0.5f, 0.5f}, {0, 0}, {0, 0});
    base.transform().SetLocalEulerAngles({0, 0, zero_angle});
    eng::RectTransform& needle = ui::Box("Needle", base.transform(), {0.5f, 0.5f}, {0, 0}, {6, 78});
    needle.SetPivot({0.5f, 0.0f});
    ui::Fill(needle, Color(0.85f, 0.1f, 0.05f, 1.0f)).SetRaycastTarget(false);
    ui::Label(ui::Box("Unit", dial.transform(), {0.5f, 0.0f}, {0, 30}, {120, 30}), unit, 20,
              Color(0.1f, 0.1f, 0.1f, 1.0f));
    Mesurer& gauge = dial.gameObject().AddComponent<Mesurer>();
    gauge.arrow = &needle.transform();
    gauge.max_value = max_value;
    gauge.min_angle = 0.0f;
    gauge.max_angle = max_angle;
    return gauge;
}

// A screen that covers the picture, hidden until the ride shows it.
eng::RectTransform& Screen(std::string_view name, Transform& canvas, std::string_view title) {
    eng::RectTransform& screen = ui::Stretch(name, canvas);
    ui::Fill(screen, kScreen);
    ui::Label(ui::Box("Title", screen.transform(), {0.5f, 0.5f}, {0, 180}, {900, 80}), title, 56,
              kText);
    screen.gameObject().SetActive(false);
    return screen;
}

template <class F>
eng::Button& ScreenButton(std::string_view name, Transform& screen, float x, float y,
                          std::string_view caption, F&& onClick) {
    eng::Button& b =
        ui::MakeButton(name, screen, {0.5f, 0.5f}, {x, y}, {240, 70}, caption, kButton);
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

}  // namespace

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
    GameObject& train = BuildPlayerTrain(nullptr, 4);
    Transform& head_t = *train.transform().Find("Head");
    MainTrain& head = *head_t.gameObject().GetComponent<MainTrain>();
    GameObject& oncoming = BuildOncomingTrain(nullptr);

    // --- Light. The tunnels' fill light goes out with the headlights.
    GameObject& fill = GameObject::Create("TunnelFill");
    fill.transform().SetEulerAngles({50, 30, 0});
    eng::Light& fill_light = fill.AddComponent<eng::Light>([](eng::Light& l) {
        l.SetType(eng::LightType::Directional);
        l.SetIntensity(0.35f);
        l.SetColor(Color(0.8f, 0.85f, 1.0f));
    });

    // --- Viewpoints: the driver's seat first, then two views from outside the cab; all
    // ride with the head.
    Transform& seat = Marker("DriverSeat", &head_t, {0, TrainGeometry::cab_eye_height, -1.4f});
    Transform& front_view = Marker("FrontView", &head_t, {-1.2f, 4.2f, 16.0f}, {12, 172, 0});
    Transform& roof_view = Marker("RoofView", &head_t, {0.0f, 6.5f, -24.0f}, {10, 0, 0});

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
    eng::AudioSource& brakes = Sound("Brakes", st, RideClips::Brakes(), true, 1.0f);
    brakes.SetPlayOnAwake(false);
    eng::AudioSource& running = Sound("Running", st, RideClips::Running(), true, 0.0f);
    SoundController& snd = sounds.AddComponent<SoundController>([&](SoundController& s) {
        s.doors_open = &doors_open;
        s.doors_close = &doors_close;
        s.doors_open_announce = &open_announce;
        s.doors_close_announce = &close_announce;
        s.random_station = &station;
        s.tunnel = &tunnel;
    });

    // --- Rules and tutorial. Until the mission rules join, rides run as test rides.
    RideRules& rules = GameObject::Create("Rules").AddComponent<RideRules>();
    RideTutor& tutor = GameObject::Create("Tutor").AddComponent<RideTutor>();

    // --- The ride controller, its markers and camera.
    GameObject& ride = GameObject::Create("Ride");
    Transform& t1 = Marker("T1", nullptr, {});
    Transform& t2 = Marker("T2", nullptr, {});
    GameObject& cam_go = GameObject::Create("RideCamera", &ride.transform());
    cam_go.SetTag("MainCamera");
    eng::Camera& cam = cam_go.AddComponent<eng::Camera>([](eng::Camera& c) {
        c.SetFieldOfView(60.0f);
        c.SetNearClipPlane(0.1f);
        c.SetFarClipPlane(1500.0f);
        c.SetClearColor(Color(0.02f, 0.02f, 0.03f));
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
        m.some_train = &oncoming;
        m.URL = "market://details?id=com.studio.metrocab";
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

    // --- The cab's interface.
    GameObject::Create("EventSystem").AddComponent<eng::EventSystem>();
    eng::RectTransform& canvas_rect = eng::RectTransform::Create(CabControls::kObjectName);
    GameObject& canvas_go = canvas_rect.gameObject();
    canvas_go.SetLayer(5);
    canvas_go.AddComponent<eng::Canvas>();
    Transform& canvas = canvas_go.transform();
    CabControls& controls = canvas_go.AddComponent<CabControls>();
    canvas_go.AddComponent<CabKeys>();

    // The cab around the windscreen; shown only from the driver's seat.
    eng::RectTransform& cab_frame = ui::Stretch("Cabine", canvas);
    eng::Image& cabine = ui::Fill(cab_frame, Color::clear());
    cabine.SetRaycastTarget(false);
    eng::RectTransform& dash = ui::Stretch("Dashboard", cab_frame.transform(), {0, 0}, {1, 0});
    dash.SetPivot({0.5f, 0.0f});
    dash.SetSizeDelta({0, 170});
    ui::Fill(dash, kPanel).SetRaycastTarget(false);
    ui::Fill(ui::Stretch("PillarLeft", cab_frame.transform(), {0, 0}, {0.035f, 1}), kPanel)
        .SetRaycastTarget(false);
    ui::Fill(ui::Stretch("PillarRight", cab_frame.transform(), {0.965f, 0}, {1, 1}), kPanel)
        .SetRaycastTarget(false);
    ui::Fill(ui::Stretch("Roof", cab_frame.transform(), {0, 0.93f}, {1, 1}), kPanel)
        .SetRaycastTarget(false);

    Mesurer& speedometre =
        Gauge("Speedometer", canvas, {-110, 12}, 150.0f, 135.0f, -270.0f, "km/h");
    Mesurer& tahometre = Gauge("Tachometer", canvas, {110, 12}, 10.0f, 90.0f, -180.0f, "accel");

    // The strip map: the next station's marker comes down the strip toward the train.
    eng::RectTransform& strip = ui::Box("Minimap", canvas, {1.0f, 0.5f}, {-150, -40}, {24, 300});
    ui::Fill(strip, Color(0.15f, 0.2f, 0.25f, 0.8f)).SetRaycastTarget(false);
    eng::RectTransform& marker =
        ui::Box("Marker", strip.transform(), {0.5f, 0.0f}, {0, -1000}, {34, 12});
    marker.SetPivot({0.5f, 0.5f});
    ui::Fill(marker, Color(1.0f, 0.8f, 0.1f, 1.0f)).SetRaycastTarget(false);
    eng::RectTransform& name_box =
        ui::Box("StationLabel", marker.transform(), {0.0f, 0.5f}, {-12, 0}, {260, 30});
    name_box.SetPivot({1.0f, 0.5f});
    eng::Text& station_label = ui::Label(name_box, "", 20, kText, eng::TextAnchor::MiddleRight);
    Minimap& minmap = strip.gameObject().AddComponent<Minimap>([&](Minimap& m) {
        m.station = &marker;
        m.label = &station_label;
        m.multipler = 500.0f / 280.0f;  // 500 m ahead is near the strip's top
        m.offset = 30.0f;
    });

    // Levers: the brake on the left, the speed on the right.
    eng::Slider& brake_lever =
        ui::Lever("BrakeLever", canvas, {0, 0}, {60, 30}, {84, 330}, Color(0.85f, 0.2f, 0.1f));
    eng::Slider& speed_lever =
        ui::Lever("SpeedLever", canvas, {1, 0}, {-60, 30}, {84, 330}, Color(0.2f, 0.75f, 0.3f));
    ui::Label(ui::Box("BrakeCaption", canvas, {0, 0}, {60, 364}, {84, 30}), "BRAKE", 18, kText);
    ui::Label(ui::Box("SpeedCaption", canvas, {1, 0}, {-60, 364}, {84, 30}), "SPEED", 18, kText);
    speed_lever.onValueChanged.AddListener([ctl, s = Ref<eng::Slider>(&speed_lever)](float) {
        if (ctl) ctl->ChangeSpeed(s.get());
    });
    brake_lever.onValueChanged.AddListener([ctl, s = Ref<eng::Slider>(&brake_lever)](float) {
        if (ctl) ctl->ChangeBrake(s.get());
    });

    // The direction switch: handle up for forward, down for reverse.
    eng::Button& direction =
        ui::MakeButton("Direction", canvas, {0, 0}, {170, 24}, {80, 130}, "", kButton);
    eng::RectTransform& handle =
        ui::Box("Handle", direction.transform(), {0.5f, 0.5f}, {0, 30}, {60, 44});
    ui::Fill(handle, Color(0.9f, 0.9f, 0.85f, 1.0f)).SetRaycastTarget(false);
    ui::Label(ui::Box("Caption", direction.transform(), {0.5f, 1.0f}, {0, 30}, {120, 28}), "F / R",
              18, kText);
    SwitchButton& revers_direction =
        direction.gameObject().AddComponent<SwitchButton>([&](SwitchButton& s) {
            s.target = &handle;
            s.OffPosition = {0, 30};
            s.OnPosition = {0, -30};
        });
    direction.onClick.AddListener([s = Ref<SwitchButton>(&revers_direction)] {
        if (s) s->Click();
    });

    // The doors button shows whether the doors are open.
    eng::Button& doors =
        ui::MakeButton("Doors", canvas, {0.5f, 0}, {300, 24}, {110, 110}, "", kButton);
    eng::RectTransform& doors_icon =
        ui::Stretch("Icon", doors.transform(), {0.15f, 0.15f}, {0.85f, 0.85f});
    eng::Image& doors_image = ui::Fill(doors_icon, kText, CabSprites::DoorsClosed());
    doors_image.SetRaycastTarget(false);
    ToggleButton& doors_toggle =
        doors.gameObject().AddComponent<ToggleButton>([&](ToggleButton& t) {
            t.image = &doors_image;
            t.image_on = CabSprites::DoorsOpen();
            t.image_off = CabSprites::DoorsClosed();
        });
    doors.onClick.AddListener([t = Ref<ToggleButton>(&doors_toggle)] {
        if (t) t->Click();
    });

    eng::Button& lights =
        ui::MakeButton("Lights", canvas, {0.5f, 0}, {-330, 96}, {130, 52}, "LIGHTS", kButton);
    lights.onClick.AddListener([ctl] {
        if (ctl) ctl->Lights();
    });
    eng::Button& camera =
        ui::MakeButton("Camera", canvas, {0.5f, 0}, {-330, 30}, {130, 52}, "CAMERA", kButton);
    camera.onClick.AddListener([ctl] {
        if (ctl) ctl->SwapCamera(-1);
    });

    // Pause and the screens that end a ride.
    eng::RectTransform& pause_screen = Screen("PauseScreen", canvas, "PAUSE");
    Ref<GameObject> pause_ref(&pause_screen.gameObject());
    eng::Button& pause =
        ui::MakeButton("Pause", canvas, {1, 1}, {-70, -20}, {64, 64}, "II", kButton);
    pause.onClick.AddListener([ctl, pause_ref] {
        if (!ctl || ctl->pause) return;  // held already (tutorial, popup, result screen)
        ctl->Pause();
        if (pause_ref) pause_ref->SetActive(true);
    });
    eng::Button& resume =
        ScreenButton("Resume", pause_screen.transform(), 0, 40, "RESUME", [ctl, pause_ref] {
            if (pause_ref) pause_ref->SetActive(false);
            if (ctl) ctl->Resume();
        });
    RideButton("Restart", pause_screen.transform(), 0, -50, "RESTART", ctl,
               &MainController::Restart);
    RideButton("Menu", pause_screen.transform(), 0, -140, "MENU", ctl, &MainController::Menu);

    eng::RectTransform& win_screen = Screen("WinScreen", canvas, "WELL DONE!");
    ui::Label(ui::Box("RewardCaption", win_screen.transform(), {0.5f, 0.5f}, {-80, 90}, {200, 50}),
              "REWARD", 32, kText);
    eng::Text& win_reward =
        ui::Label(ui::Box("Reward", win_screen.transform(), {0.5f, 0.5f}, {110, 90}, {200, 50}),
                  "0", 40, Color(1.0f, 0.85f, 0.2f), eng::TextAnchor::MiddleLeft);
    RideButton("NextLevel", win_screen.transform(), -130, -10, "NEXT LEVEL", ctl,
               &MainController::NextLevel);
    RideButton("Restart", win_screen.transform(), 130, -10, "RESTART", ctl,
               &MainController::Restart);
    RideButton("Upgrades", win_screen.transform(), -130, -100, "UPGRADES", ctl,
               &MainController::Upgrades);
    RideButton("Menu", win_screen.transform(), 130, -100, "MENU", ctl, &MainController::Menu);
    RideButton("RateUs", win_screen.transform(), 0, -190, "RATE US", ctl, &MainController::RateUs);

    eng::RectTransform& lose_screen = Screen("LoseScreen", canvas, "RIDE OVER");
    eng::Text& lose_text =
        ui::Label(ui::Box("LoseText", lose_screen.transform(), {0.5f, 0.5f}, {0, 90}, {900, 50}),
                  "MISSION FAILED", 36, Color(1.0f, 0.45f, 0.35f));
    RideButton("Restart", lose_screen.transform(), -130, -10, "RESTART", ctl,
               &MainController::Restart);
    RideButton("Menu", lose_screen.transform(), 130, -10, "MENU", ctl, &MainController::Menu);

    eng::RectTransform& new_line_screen = Screen("NewLineScreen", canvas, "NEW LINE OPEN!");
    ui::Label(ui::Box("Text", new_line_screen.transform(), {0.5f, 0.5f}, {0, 90}, {900, 50}),
              "YOU DROVE THE WHOLE LINE. THE NEXT ONE IS YOURS.", 28, kText);
    RideButton("Upgrades", new_line_screen.transform(), -130, -10, "UPGRADES", ctl,
               &MainController::Upgrades);
    RideButton("Menu", new_line_screen.transform(), 130, -10, "MENU", ctl, &MainController::Menu);

    mc.cabine = &cabine;
    mc.speedometre = &speedometre;
    mc.tahometre = &tahometre;
    mc.minmap = &minmap;
    mc.revers_direction = &revers_direction;
    mc.doors_button = &doors_toggle;
    mc.win_screen = &win_screen.gameObject();
    mc.lose_screen = &lose_screen.gameObject();
    mc.new_line_screen = &new_line_screen.gameObject();
    mc.win_reward = &win_reward;
    mc.lose_text = &lose_text;

    controls.speed_lever = &speed_lever;
    controls.brake_lever = &brake_lever;
    controls.direction = &direction;
    controls.doors = &doors;
    controls.lights = &lights;
    controls.camera = &camera;
    controls.pause = &pause;
    controls.resume = &resume;
    controls.pause_screen = &pause_screen.gameObject();

    // The mission rules with their signal, signs, counters, popups and the tutorial.
    BuildGameRulesUi(mc, canvas);
}

}  // namespace metro::content
