#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/audio/Horn.h"
#include "content/scenes/CabControls.h"
#include "content/scenes/CabDisplay.h"
#include "content/scenes/CabSprites.h"
#include "content/scenes/GameData.h"
#include "content/scenes/HoldButton.h"
#include "content/scenes/Scenes.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Mathf.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/MeshFilter.h"
#include "engine/gfx/RenderSettings.h"
#include "engine/platform/Input.h"
#include "engine/platform/MemoryPrefsStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "ride/MainController.h"
#include "ride/Mesurer.h"
#include "ride/Minimap.h"
#include "ride/StopAid.h"
#include "rules/StaticData.h"
#include "rules/game/Tutorial.h"

using namespace metro;
using content::CabControls;
using content::CabDisplay;
using eng::Input;
using eng::PointerPhase;
using eng::Vector2;

namespace {

// The real "Game" scene on line 1 as a free ride after the first one: no tutorial, the ride
// runs at once.
struct CabFixture : ::testing::Test {
    eng::Runtime runtime;
    MainController* mc = nullptr;
    eng::Transform* canvas = nullptr;

    void Load(int width = 1280, int height = 720, bool first_ride = false, int level = 0) {
        eng::Screen::SetSize(width, height);
        content::RegisterScenes();
        DataError error;
        if (!content::GameData::Loaded()) {
            ASSERT_TRUE(content::GameData::Load("", error)) << error.ToString();
        }
        eng::PlayerPrefs::SetStore(std::make_unique<eng::MemoryPrefsStore>());
        eng::PlayerPrefs::SetInt("gold", 100);
        eng::PlayerPrefs::SetInt("first time", first_ride ? 1 : 0);
        StaticData::Reset();
        StaticData::CurrentLine = 1;
        StaticData::CurrentLevel = level;
        eng::SceneManager::LoadSceneImmediate("Game");
        mc = eng::GameObject::Find("Ride")->GetComponent<MainController>();
        canvas = &eng::GameObject::Find(CabControls::kObjectName)->transform();
        runtime.Step();
        ASSERT_EQ(mc->pause, first_ride) << "the ride runs unless the tutorial holds it";
    }
    void TearDown() override {
        StaticData::Reset();
        eng::Screen::SetSize(1280, 720);
    }
    CabControls& Cab() { return *CabControls::Find(); }
    eng::RectTransform& Rect(const char* path) {
        eng::Transform* t = canvas->Find(path);
        EXPECT_NE(t, nullptr) << path;
        return *t->gameObject().GetComponent<eng::RectTransform>();
    }
    static Vector2 Centre(const eng::RectTransform& r) {
        Vector2 c[4];
        r.GetScreenCorners(c);
        return (c[0] + c[2]) * 0.5f;
    }
    // Where on screen a lever's handle is, and how far up its full travel reaches.
    Vector2 Handle(eng::Slider& lever) { return Centre(*lever.handleRect()); }
    float Travel(eng::Slider& lever) {
        return lever.handleRect()->parentRect()->screenRect().height;
    }
};

float AngleBetween(Vector2 a, Vector2 b) {
    const float dot = a.x * b.x + a.y * b.y;
    const float cross = a.x * b.y - a.y * b.x;
    return std::fabs(std::atan2(cross, dot)) * eng::Mathf::Rad2Deg;
}

}  // namespace

// The needle of each dial points at the number of the value it shows: the scale drawn on
// the dial and the needle's turn follow the same rule.
TEST_F(CabFixture, NeedlesPointAtTheNumbersOfTheirValues) {
    Load();
    mc->SetEnabled(false);  // the ride would write its own values
    const struct {
        const char* gauge;
        float value;
        const char* number;
    } cases[] = {
        {"Speedometer", 0, "0"},           {"Speedometer", 60, "60"}, {"Speedometer", 100, "100"},
        {"Speedometer", 160, "160"},       {"Tachometer", 0, "0"},    {"Tachometer", 10, "3"},
        {"Tachometer", 50.0f / 3.0f, "5"},
    };
    for (const auto& c : cases) {
        eng::RectTransform& dial = Rect(c.gauge);
        Mesurer& gauge = *dial.gameObject().GetComponent<Mesurer>();
        gauge.SetValue(c.value);
        // The needle's axis: from its pivot end to its tip.
        Vector2 n[4];
        gauge.arrow->gameObject().GetComponent<eng::RectTransform>()->GetScreenCorners(n);
        const Vector2 needle = (n[1] + n[2]) * 0.5f - (n[0] + n[3]) * 0.5f;
        const eng::RectTransform* label = nullptr;
        for (int i = 0; i < dial.transform().childCount(); ++i) {
            eng::GameObject& child = dial.transform().GetChild(i).gameObject();
            const eng::Text* text = child.GetComponent<eng::Text>();
            if (child.name() == "Number" && text && text->text() == c.number)
                label = child.GetComponent<eng::RectTransform>();
        }
        ASSERT_NE(label, nullptr) << c.gauge << " has no number " << c.number;
        const Vector2 towards = Centre(*label) - Centre(dial);
        EXPECT_LT(AngleBetween(needle, towards), 1.0f) << c.gauge << " at " << c.value;
        EXPECT_NEAR(gauge.arrow->localEulerAngles().z,
                    std::fmod(c.value / gauge.max_value * gauge.max_angle + 360.0f, 360.0f), 1e-3f)
            << "the needle's own turn stays the gauge's rule";
    }
}

// One finger on each lever, moved together, drives both: each lever calls its handler with
// its own value.
TEST_F(CabFixture, AFingerOnEachLeverDrivesBothAtOnce) {
    Load();
    eng::Slider& speed = *Cab().speed_lever;
    eng::Slider& brake = *Cab().brake_lever;
    const Vector2 s0 = Handle(speed), b0 = Handle(brake);
    const float ts = Travel(speed), tb = Travel(brake);
    Input::InjectPointer(PointerPhase::Down, 0, s0);
    Input::InjectPointer(PointerPhase::Down, 1, b0);
    runtime.Step();
    Input::InjectPointer(PointerPhase::Move, 0, s0 + Vector2{3, ts * 0.6f});
    Input::InjectPointer(PointerPhase::Move, 1, b0 + Vector2{-2, tb * 0.25f});
    runtime.Step();
    EXPECT_NEAR(speed.value(), 0.6f, 0.01f);
    EXPECT_NEAR(brake.value(), 0.25f, 0.01f);
    EXPECT_FLOAT_EQ(mc->target_speed, speed.value() * mc->max_speed);
    EXPECT_FLOAT_EQ(mc->brake_speed, brake.value() * mc->max_brake_speed);
    // The speed finger lets go; the brake finger goes on dragging on its own.
    Input::InjectPointer(PointerPhase::Up, 0, s0 + Vector2{3, ts * 0.6f});
    Input::InjectPointer(PointerPhase::Move, 1, b0 + Vector2{0, tb * 0.9f});
    runtime.Step();
    EXPECT_NEAR(speed.value(), 0.6f, 0.01f);
    EXPECT_NEAR(brake.value(), 0.9f, 0.01f);
    EXPECT_FLOAT_EQ(mc->brake_speed, brake.value() * mc->max_brake_speed);
    Input::InjectPointer(PointerPhase::Up, 1, b0);
    runtime.Step();

    // A tap on the slot moves the lever there.
    Input::InjectTap(0, s0 + Vector2{0, ts * 0.3f});
    runtime.Step();
    EXPECT_NEAR(speed.value(), 0.3f, 0.01f);
    EXPECT_FLOAT_EQ(mc->target_speed, speed.value() * mc->max_speed);
    runtime.Step();
    EXPECT_EQ(Rect("SpeedCaption/Figures").gameObject().GetComponent<eng::Text>()->text(), "30%");
    EXPECT_EQ(Rect("BrakeCaption/Figures").gameObject().GetComponent<eng::Text>()->text(), "90%");
}

// The horn sounds while its button is held, by a finger (also while another finger drags a
// lever), by the H key or by the pad's right shoulder, and dies away once all let go.
TEST_F(CabFixture, HornSoundsWhileItsButtonIsHeld) {
    Load();
    content::Horn& horn = *eng::GameObject::Find("Sounds")->GetComponent<content::Horn>();
    eng::AudioSource& sound = *horn.source;
    content::HoldButton& button = *Cab().horn;
    auto silent_after_fade = [&] {
        runtime.Steps(int((horn.min_blast + horn.release) * 60.0f) + 2);
        return !sound.isPlaying();
    };

    const Vector2 horn_at = Centre(*button.gameObject().GetComponent<eng::RectTransform>());
    const Vector2 lever_at = Handle(*Cab().speed_lever);
    Input::InjectPointer(PointerPhase::Down, 0, lever_at);
    Input::InjectPointer(PointerPhase::Down, 1, horn_at);
    runtime.Step();
    EXPECT_TRUE(button.held());
    EXPECT_TRUE(sound.isPlaying());
    Input::InjectPointer(PointerPhase::Move, 0, lever_at + Vector2{0, 100});
    Input::InjectPointer(PointerPhase::Move, 1, horn_at + Vector2{200, 0});  // slides off
    runtime.Steps(30);
    EXPECT_GT(Cab().speed_lever->value(), 0.2f);
    EXPECT_TRUE(button.held()) << "a finger that slides off still holds it";
    EXPECT_FLOAT_EQ(sound.volume(), horn.volume);
    Input::InjectPointer(PointerPhase::Up, 1, horn_at + Vector2{200, 0});
    Input::InjectPointer(PointerPhase::Up, 0, lever_at);
    runtime.Step();
    EXPECT_FALSE(button.held());
    EXPECT_TRUE(silent_after_fade());

    // The key, and a finger joining it: the horn stops only when both have let go.
    Input::InjectKey(eng::KeyCode::H, true);
    runtime.Step();
    EXPECT_TRUE(sound.isPlaying());
    Input::InjectPointer(PointerPhase::Down, 2, horn_at);
    runtime.Step();
    Input::InjectKey(eng::KeyCode::H, false);
    runtime.Steps(60);
    EXPECT_TRUE(button.held());
    EXPECT_TRUE(sound.isPlaying());
    Input::InjectPointer(PointerPhase::Up, 2, horn_at);
    runtime.Step();
    EXPECT_TRUE(silent_after_fade());

    // Enter on the selected horn button: a short blast.
    button.OnSubmit();
    EXPECT_FALSE(button.held());
    runtime.Step();
    EXPECT_TRUE(sound.isPlaying());
    EXPECT_TRUE(silent_after_fade());

    Input::SetGamepadConnected(true);
    Input::SetGamepadButton(eng::GamepadButton::RightShoulder, true);
    runtime.Step();
    EXPECT_TRUE(sound.isPlaying());
    Input::SetGamepadButton(eng::GamepadButton::RightShoulder, false);
    runtime.Step();
    EXPECT_FALSE(button.held());
    EXPECT_TRUE(silent_after_fade());
    Input::SetGamepadConnected(false);
}

TEST(CabDisplayTest, FiguresAreWholeAndNeverMinusZero) {
    const struct {
        float kmh;
        int shown;
    } speeds[] = {{0.0f, 0}, {-0.4f, 0}, {0.4f, 0}, {89.6f, 90}, {-7.5f, -8}, {135.2f, 135}};
    for (const auto& c : speeds) EXPECT_EQ(CabDisplay::SpeedFigure(c.kmh), c.shown) << c.kmh;
    const struct {
        float value;
        int shown;
    } levers[] = {{0.0f, 0}, {0.004f, 0}, {0.333f, 33}, {0.996f, 100}, {1.0f, 100}, {1.2f, 100}};
    for (const auto& c : levers) EXPECT_EQ(CabDisplay::LeverFigure(c.value), c.shown) << c.value;
}

// The speed in figures follows the speedometer, and the strip map's marker shows while the
// station is ahead, fades past it and is gone once the map is free again.
TEST_F(CabFixture, ReadoutAndStripMapFollowTheRide) {
    Load();
    mc->SetEnabled(false);  // drive the instruments by hand
    eng::Text& figures =
        *Rect("Speedometer/Readout/Figures").gameObject().GetComponent<eng::Text>();
    mc->speedometre->SetValue(72.4f);
    runtime.Step();
    EXPECT_EQ(figures.text(), "72");
    mc->speedometre->SetValue(-6.0f);
    runtime.Step();
    EXPECT_EQ(figures.text(), "-6");

    Minimap& map = *mc->minmap;
    eng::CanvasGroup& group = *map.station->gameObject().GetComponent<eng::CanvasGroup>();
    const struct {
        float marker_y;
        float alpha;
    } cases[] = {
        {200.0f, 1.0f}, {0.0f, 1.0f}, {-map.offset / 2.0f, 0.5f}, {-map.offset - 1.0f, 0.0f}};
    for (const auto& c : cases) {
        map.station->SetAnchoredPosition({0, c.marker_y});
        runtime.Step();
        EXPECT_NEAR(group.alpha(), c.alpha, 1e-4f) << c.marker_y;
    }
    map.AddStation(500.0f, "Bobigny – Pantin – Raymond Queneau");
    runtime.Step();
    EXPECT_EQ(group.alpha(), 1.0f);
    // 500 m ahead is the strip's top.
    const eng::Rect strip = map.gameObject().GetComponent<eng::RectTransform>()->screenRect();
    EXPECT_NEAR(Centre(*map.station).y, strip.y + strip.height, 0.5f);
}

// At the reference size, on wide phones (832x390 gives the shortest canvas the interface
// keeps, 600 units high, for its text to stay readable) and on a 4:3 screen, the cab's
// controls and read-outs stay on screen and clear of each other.
TEST_F(CabFixture, CabLayoutNeverOverlapsAtAnyScreenShape) {
    const char* widgets[] = {
        "SpeedLever",   "BrakeLever",  "SpeedCaption", "BrakeCaption",    "Direction",  "Doors",
        "Speedometer",  "Tachometer",  "Lights",       "Camera",          "Horn",       "LineMap",
        "Pause",        "Coins",       "Timer",        "SignalIndicator", "SpeedLimit", "Tutorial",
        "StopDistance", "StopVerdict", "StopStrip",    "CabHint",         "Penalty"};
    // The stop aid stands down while the tutorial holds the ride, and a held ride earns no
    // penalty, so they may share a place.
    const std::pair<std::string, std::string> never_together[] = {{"StopDistance", "Tutorial"},
                                                                  {"StopVerdict", "Tutorial"},
                                                                  {"StopStrip", "Tutorial"},
                                                                  {"Penalty", "Tutorial"}};
    const struct {
        int w, h;
    } screens[] = {{1280, 720}, {2340, 1080}, {1024, 768}, {3200, 1440}, {844, 390}, {832, 390}};
    for (const auto& s : screens) {
        Load(s.w, s.h);
        std::vector<eng::Rect> rects;
        for (const char* name : widgets) {
            const eng::Rect r = Rect(name).screenRect();
            EXPECT_GE(r.x, -0.5f) << name << " at " << s.w << "x" << s.h;
            EXPECT_GE(r.y, -0.5f) << name;
            EXPECT_LE(r.x + r.width, float(s.w) + 0.5f) << name;
            EXPECT_LE(r.y + r.height, float(s.h) + 0.5f) << name;
            rects.push_back(r);
        }
        for (std::size_t i = 0; i < rects.size(); ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                const bool exempt = std::any_of(
                    std::begin(never_together), std::end(never_together), [&](const auto& p) {
                        return (p.first == widgets[i] && p.second == widgets[j]) ||
                               (p.first == widgets[j] && p.second == widgets[i]);
                    });
                if (exempt) continue;
                const eng::Rect &a = rects[i], &b = rects[j];
                const bool apart = a.x + a.width <= b.x + 0.5f || b.x + b.width <= a.x + 0.5f ||
                                   a.y + a.height <= b.y + 0.5f || b.y + b.height <= a.y + 0.5f;
                EXPECT_TRUE(apart)
                    << widgets[i] << " overlaps " << widgets[j] << " at " << s.w << "x" << s.h;
            }
    }
}

// While the tutorial speaks of a widget, a ring shows over it; the others stay dark, and all
// go dark when the panel goes.
TEST_F(CabFixture, TutorialRingsTheWidgetsItSpeaksOf) {
    Load(1280, 720, true, 1);
    const char* widgets[] = {"Lights", "Horn", "SpeedLever", "BrakeLever", "Doors"};
    auto lit = [&] {
        std::string on;
        for (const char* w : widgets) {
            eng::Transform* ring = canvas->Find(w)->Find("TutorialRing");
            if (ring && ring->gameObject().activeSelf())
                on += std::string(on.empty() ? "" : " ") + w;
        }
        return on;
    };
    eng::Button& panel = *canvas->Find("Tutorial")->gameObject().GetComponent<eng::Button>();
    // The eight texts of the introduction, then the two of mission 1.
    const char* expected[] = {"",           "Lights Horn", "SpeedLever", "SpeedLever", "BrakeLever",
                              "BrakeLever", "Doors",       "SpeedLever", "",           ""};
    for (const char* e : expected) {
        runtime.Step();
        EXPECT_EQ(lit(), e);
        ASSERT_TRUE(CabControls::Press(&panel));
    }
    runtime.Step();
    EXPECT_FALSE(mc->pause) << "the last tap starts the ride";
    EXPECT_TRUE(mc->stop_on_station) << "its first frame counts the stop at the start";
    EXPECT_EQ(lit(), "");

    // The rings rest with the panel hidden and light up again the frame it comes back.
    runtime.Steps(3);
    Tutorial& tutorial = *panel.gameObject().GetComponent<Tutorial>();
    tutorial.lvl = 0;
    tutorial.part = 1;
    panel.gameObject().SetActive(true);
    runtime.Step();
    EXPECT_EQ(lit(), "Lights Horn");
    panel.gameObject().SetActive(false);
    runtime.Step();
    EXPECT_EQ(lit(), "");
}

// The stop aid stands down while the introduction holds the ride (its plate sits where the
// panel is) and comes up once the ride runs, at the start station's stop.
TEST_F(CabFixture, StopAidWaitsForTheTutorialPanel) {
    Load(1280, 720, true, 1);
    const StopAid& aid = *eng::GameObject::Find("StopAid")->GetComponent<StopAid>();
    eng::GameObject& plate = Rect("StopDistance").gameObject();
    eng::GameObject& strip = Rect("StopStrip").gameObject();
    eng::Button& panel = *canvas->Find("Tutorial")->gameObject().GetComponent<eng::Button>();
    for (int text = 0; text < 10; ++text) {
        runtime.Step();
        ASSERT_TRUE(panel.gameObject().activeSelf());
        EXPECT_EQ(aid.state(), StopAid::State::Hidden) << "text " << text;
        EXPECT_FALSE(plate.activeSelf()) << "text " << text;
        EXPECT_FALSE(strip.activeSelf()) << "text " << text;
        ASSERT_TRUE(CabControls::Press(&panel));
    }
    runtime.Steps(2);
    EXPECT_FALSE(mc->pause);
    EXPECT_EQ(aid.state(), StopAid::State::InZone);
    EXPECT_TRUE(plate.activeSelf());
    EXPECT_TRUE(strip.activeSelf());
}

// The tunnel fades into the dark ahead: the fog takes the sky's colour and is whole before
// the far plane, so nothing pops in or out at the edge of the view.
TEST_F(CabFixture, TheTunnelFadesIntoTheDarkBeforeTheFarPlane) {
    eng::RenderSettings::Reset();
    Load();
    const eng::Camera& cam = *mc->cam;
    EXPECT_TRUE(eng::RenderSettings::fog());
    const eng::Color fog = eng::RenderSettings::fogColor(), sky = cam.clearColor();
    EXPECT_FLOAT_EQ(fog.r, sky.r);
    EXPECT_FLOAT_EQ(fog.g, sky.g);
    EXPECT_FLOAT_EQ(fog.b, sky.b);
    EXPECT_LT(eng::RenderSettings::fogStartDistance(), eng::RenderSettings::fogEndDistance());
    EXPECT_LE(eng::RenderSettings::fogEndDistance(), cam.farClipPlane());
    EXPECT_GT(eng::RenderSettings::fogStartDistance(), 60.0f) << "the next hundred metres clear";
    eng::RenderSettings::Reset();
}

// A ride without a window or a sound device never needs the cab's pictures, the ride's
// sounds or the track's scenery: those not made yet when the ride is built stay unmade while
// it runs (the first renderer or audio device to read one makes them all).
TEST_F(CabFixture, AHeadlessRideNeitherPaintsNorSynthesises) {
    Load();
    std::vector<const eng::Texture2D*> pictures;
    std::vector<const eng::AudioClip*> sounds;
    std::vector<const eng::Mesh*> scenery;
    for (eng::GameObject* root : eng::SceneManager::GetActiveScene().GetRootGameObjects()) {
        for (const eng::Image* image : root->GetComponentsInChildren<eng::Image>(true))
            if (image->sprite() && image->sprite()->texture()->pixelsPending())
                pictures.push_back(image->sprite()->texture().get());
        for (const eng::AudioSource* source : root->GetComponentsInChildren<eng::AudioSource>(true))
            if (source->clip() && source->clip()->dataPending())
                sounds.push_back(source->clip().get());
        for (const eng::MeshFilter* filter : root->GetComponentsInChildren<eng::MeshFilter>(true))
            if (filter->sharedMesh() && filter->sharedMesh()->contentPending())
                scenery.push_back(filter->sharedMesh().get());
    }
    if (pictures.empty() || sounds.empty() || scenery.empty())
        GTEST_SKIP() << "this process made the ride's pictures or sounds before";
    // Full speed ahead for a while: the gauges turn, the wheels knock, the motors hum.
    Cab().speed_lever->SetValue(1.0f);
    for (int frame = 0; frame < 600; ++frame) runtime.Step();
    EXPECT_GT(mc->move_speed, 5.0f) << "the train ran";
    for (const eng::Texture2D* t : pictures) EXPECT_TRUE(t->pixelsPending());
    for (const eng::AudioClip* c : sounds) EXPECT_TRUE(c->dataPending()) << c->name();
    for (const eng::Mesh* m : scenery) EXPECT_TRUE(m->contentPending()) << m->name();
}
