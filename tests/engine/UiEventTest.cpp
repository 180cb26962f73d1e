#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Lifetime.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "tests/engine/UiTestSupport.h"

using namespace eng;
using uitest::Box;

namespace {

constexpr int kMouse = Input::kMouse;

void Press(int id, Vector2 p) {
    Input::InjectPointer(PointerPhase::Down, id, p);
}
void MoveTo(int id, Vector2 p) {
    Input::InjectPointer(PointerPhase::Move, id, p);
}
void Lift(int id, Vector2 p) {
    Input::InjectPointer(PointerPhase::Up, id, p);
}

// Notes, in its Update, how many clicks the button had by then.
class ClickWatcher : public Behaviour {
public:
    int clicks = 0;
    int clicksSeenInUpdate = -1;
    void Update() override { clicksSeenInUpdate = clicks; }
};

struct UiEvents : uitest::UiFixture {
    EventSystem& events = GameObject::Create("EventSystem").AddComponent<EventSystem>();
    ClickWatcher& watcher = GameObject::Create("Watcher").AddComponent<ClickWatcher>();

    // A button with an image, centred at `center` (canvas units = pixels at 1280×720).
    Button& MakeButton(const char* name, Transform& parent, Vector2 center,
                       Vector2 size = {100, 50}) {
        RectTransform& rt = Box(name, parent, center, size);
        rt.gameObject().AddComponent<Image>();
        return rt.gameObject().AddComponent<Button>();
    }
    void Count(Button& b) {
        b.onClick.AddListener([this] { ++watcher.clicks; });
    }

    // A vertical lever: a track 40 × 400 centred at x, from y = 100 to 500, with a fill and a
    // 40 × 40 handle inside a slide area of the same size.
    struct Lever {
        Slider* slider;
        RectTransform* handle;
        RectTransform* fill;
        std::vector<float> heard;
    };
    Lever MakeLever(const char* name, float x) {
        RectTransform& rt = Box(name, root, {x, 300}, {40, 400});
        rt.gameObject().AddComponent<Image>();
        RectTransform& fill = RectTransform::Create("Fill", &rt.transform());
        fill.gameObject().AddComponent<Image>();
        RectTransform& area = RectTransform::Create("Handle Slide Area", &rt.transform());
        area.SetAnchors({0, 0}, {1, 1});
        area.SetSizeDelta({0, 0});
        RectTransform& handle = RectTransform::Create("Handle", &area.transform());
        handle.SetSizeDelta({0, 40});
        handle.gameObject().AddComponent<Image>();
        Slider& s = rt.gameObject().AddComponent<Slider>([&](Slider& sl) {
            sl.SetFillRect(&fill);
            sl.SetHandleRect(&handle);
            sl.SetDirection(Slider::Direction::BottomToTop);
        });
        fill.SetSizeDelta({0, 0});
        return {&s, &handle, &fill, {}};
    }
};

TEST_F(UiEvents, ButtonClicksOnReleaseOverItBeforeAnyUpdate) {
    Button& ok = MakeButton("Ok", root, {640, 360});
    Count(ok);
    struct Case {
        const char* what;
        Vector2 release;
        bool groupBlocks;
        bool interactable;
        int clicks;
    };
    const Case cases[] = {
        {"released over it", {660, 370}, false, true, 1},
        {"released elsewhere", {900, 100}, false, true, 0},
        {"a canvas group lets taps through", {640, 360}, true, true, 0},
        {"not interactable", {640, 360}, false, false, 0},
    };
    CanvasGroup& group = ok.gameObject().AddComponent<CanvasGroup>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        watcher.clicks = 0;
        group.SetBlocksRaycasts(!c.groupBlocks);
        ok.SetInteractable(c.interactable);
        Press(0, {640, 360});
        runtime.Step();
        EXPECT_EQ(watcher.clicks, 0);  // a press alone never clicks
        MoveTo(0, c.release);
        Lift(0, c.release);
        runtime.Step();
        EXPECT_EQ(watcher.clicks, c.clicks);
        EXPECT_EQ(watcher.clicksSeenInUpdate, c.clicks);  // the callback ran before Update
    }
    // Dragged out and back in before the release: still a click, as on a phone.
    group.SetBlocksRaycasts(true);
    ok.SetInteractable(true);
    watcher.clicks = 0;
    Press(kMouse, {640, 360});
    MoveTo(kMouse, {10, 10});
    MoveTo(kMouse, {645, 365});
    Lift(kMouse, {645, 365});
    runtime.Step();
    EXPECT_EQ(watcher.clicks, 1);
}

TEST_F(UiEvents, TheTopMostGraphicTakesTheHit) {
    Button& under = MakeButton("Under", root, {640, 360});
    Button& over = MakeButton("Over", root, {660, 360});  // later sibling: drawn on top
    int underClicks = 0, overClicks = 0;
    under.onClick.AddListener([&] { ++underClicks; });
    over.onClick.AddListener([&] { ++overClicks; });
    // A label on top of both that is not a raycast target, and an icon inside "Under" that is.
    Box("Label", root, {640, 360}, {300, 100}).gameObject().AddComponent<Text>();
    Box("Icon", under.transform(), {10, 25}, {20, 20}).gameObject().AddComponent<Image>();

    Input::InjectTap(0, {650, 360});  // where both buttons overlap
    Input::InjectTap(1, {600, 360});  // only "Under", through its icon (its own child)
    runtime.Step();
    EXPECT_EQ(overClicks, 1);
    EXPECT_EQ(underClicks, 1);

    // A canvas with a higher sorting order wins, though made later and holding no button:
    // its panel swallows the tap.
    Canvas& popup =
        GameObject::Create("Popup").AddComponent<Canvas>([](Canvas& c) { c.SetSortingOrder(5); });
    Image& shade =
        Box("Shade", popup.transform(), {640, 360}, {1280, 720}).gameObject().AddComponent<Image>();
    Input::InjectTap(0, {650, 360});
    runtime.Step();
    EXPECT_EQ(overClicks, 1);
    EXPECT_EQ(events.Raycast({650, 360}), &shade);
    // Fading the popup's panel out does not make it let taps through; its group does.
    shade.SetColor(Color::clear());
    EXPECT_EQ(events.Raycast({650, 360}), &shade);
    popup.gameObject().AddComponent<CanvasGroup>().SetBlocksRaycasts(false);
    EXPECT_EQ(events.Raycast({650, 360}), over.GetComponent<Image>());
    Input::InjectTap(0, {650, 360});
    runtime.Step();
    EXPECT_EQ(overClicks, 2);
    EXPECT_EQ(events.Raycast({5, 5}), nullptr);
}

TEST_F(UiEvents, TwoFingersDragTwoLeversAtOnce) {
    Lever speed = MakeLever("Speed", 200);
    Lever brake = MakeLever("Brake", 1080);
    speed.slider->onValueChanged.AddListener([&](float v) { speed.heard.push_back(v); });
    brake.slider->onValueChanged.AddListener([&](float v) { brake.heard.push_back(v); });
    runtime.Step();
    // Both handles rest centred on the bottom of their tracks.
    EXPECT_NEAR(speed.handle->worldRect().center().y, 100, 1e-3f);

    // One finger grabs each handle in the same frame; both move in the same frames.
    Press(0, {200, 110});   // 10 above the handle's centre
    Press(1, {1080, 100});  // on the centre
    runtime.Step();
    EXPECT_FLOAT_EQ(speed.slider->value(), 0.0f);  // grabbing a handle does not move it
    EXPECT_FLOAT_EQ(brake.slider->value(), 0.0f);
    EXPECT_EQ(events.pressedSelectable(0), speed.slider);
    EXPECT_EQ(events.pressedSelectable(1), brake.slider);
    for (int step = 1; step <= 4; ++step) {
        MoveTo(0, {200, 110 + 75.0f * step});   // speed lever up to 0.75
        MoveTo(1, {1075, 100 + 25.0f * step});  // brake lever up to 0.25, a little aside
        runtime.Step();
    }
    EXPECT_NEAR(speed.slider->value(), 0.75f, 1e-4f);
    EXPECT_NEAR(brake.slider->value(), 0.25f, 1e-4f);
    // Lifting one finger leaves the other lever held.
    Lift(1, {1075, 200});
    MoveTo(0, {200, 610});  // past the top: clamped
    runtime.Step();
    EXPECT_FLOAT_EQ(speed.slider->value(), 1.0f);
    EXPECT_NEAR(brake.slider->value(), 0.25f, 1e-4f);
    EXPECT_EQ(events.pressedSelectable(1), nullptr);
    ASSERT_FALSE(speed.heard.empty());
    EXPECT_FLOAT_EQ(speed.heard.back(), 1.0f);
    EXPECT_EQ(brake.heard.size(), 4u);
    // The slider put its handle and fill at the value.
    EXPECT_NEAR(speed.handle->worldRect().center().y, 500, 1e-3f);
    EXPECT_NEAR(brake.handle->worldRect().center().y, 200, 1e-3f);
    EXPECT_NEAR(brake.fill->worldRect().height, 100, 1e-3f);
    Lift(0, {200, 610});
    runtime.Step();
    EXPECT_EQ(events.pressedSelectable(0), nullptr);
}

TEST_F(UiEvents, PressOnTheTrackJumpsThereAndDragsFromThere) {
    Lever lever = MakeLever("Speed", 200);
    lever.slider->onValueChanged.AddListener([&](float v) { lever.heard.push_back(v); });
    Press(kMouse, {210, 400});  // 300 of 400 up the track, away from the handle
    runtime.Step();
    EXPECT_NEAR(lever.slider->value(), 0.75f, 1e-4f);
    EXPECT_EQ(lever.heard, std::vector<float>{lever.slider->value()});
    MoveTo(kMouse, {210, 300});
    runtime.Step();
    EXPECT_NEAR(lever.slider->value(), 0.5f, 1e-4f);
    Lift(kMouse, {210, 300});
    runtime.Step();

    // Top to bottom, whole numbers from 0 to 10: a press three quarters up is 2.5, rounded.
    lever.slider->SetDirection(Slider::Direction::TopToBottom);
    lever.slider->SetMaxValue(10);
    lever.slider->SetWholeNumbers(true);
    Input::InjectTap(kMouse, {200, 400});
    runtime.Step();
    EXPECT_FLOAT_EQ(lever.slider->value(), 3.0f);  // 2.5: halves round up
    // Setting without notifying moves the handle silently; out-of-range values clamp.
    const std::size_t heard = lever.heard.size();
    lever.slider->SetValueWithoutNotify(20);
    EXPECT_FLOAT_EQ(lever.slider->value(), 10.0f);
    EXPECT_EQ(lever.heard.size(), heard);
    EXPECT_NEAR(lever.handle->worldRect().center().y, 100, 1e-3f);  // top to bottom: full is down
    lever.slider->SetValue(10);                                     // unchanged: nobody is told
    EXPECT_EQ(lever.heard.size(), heard);
    // Not interactable: presses do nothing.
    lever.slider->SetInteractable(false);
    Input::InjectTap(kMouse, {200, 480});
    runtime.Step();
    EXPECT_FLOAT_EQ(lever.slider->value(), 10.0f);
}

TEST_F(UiEvents, ACopiedLeverDrivesItsOwnParts) {
    Lever original = MakeLever("Speed", 200);
    Slider& copy = Instantiate(*original.slider, &root);
    copy.GetComponent<RectTransform>()->SetAnchoredPosition({600, 300});
    ASSERT_NE(copy.handleRect(), nullptr);
    EXPECT_NE(copy.handleRect(), original.handle);
    EXPECT_TRUE(copy.handleRect()->transform().IsChildOf(copy.transform()));
    EXPECT_EQ(copy.onValueChanged.subscriberCount(), 0u);
    Input::InjectTap(0, {600, 400});
    runtime.Step();
    EXPECT_NEAR(copy.value(), 0.75f, 1e-4f);
    EXPECT_FLOAT_EQ(original.slider->value(), 0.0f);
    EXPECT_NEAR(copy.handleRect()->worldRect().center().y, 400, 1e-3f);
    EXPECT_NEAR(original.handle->worldRect().center().y, 100, 1e-3f);
    // The copy's images belong to the copy.
    const Image* image = copy.GetComponent<Image>();
    EXPECT_EQ(&image->rectTransform(), copy.GetComponent<RectTransform>());
}

TEST_F(UiEvents, StatesTintTheTargetGraphic) {
    Button& b = MakeButton("Doors", root, {640, 360});
    Image& image = *b.GetComponent<Image>();
    const Selectable::ColorBlock colors = b.colors();
    MoveTo(kMouse, {640, 360});
    runtime.Step();
    EXPECT_EQ(b.currentState(), Selectable::State::Highlighted);
    EXPECT_EQ(image.stateTint(), colors.highlightedColor);
    Press(kMouse, {640, 360});
    runtime.Step();
    EXPECT_EQ(b.currentState(), Selectable::State::Pressed);
    EXPECT_EQ(image.drawColor(), colors.pressedColor);
    MoveTo(kMouse, {10, 10});  // held, but no longer over it
    runtime.Step();
    EXPECT_EQ(b.currentState(), Selectable::State::Normal);
    Lift(kMouse, {10, 10});
    runtime.Step();
    // Pressed elsewhere and dragged over it: only highlighted.
    Press(kMouse, {10, 10});
    MoveTo(kMouse, {640, 360});
    runtime.Step();
    EXPECT_EQ(b.currentState(), Selectable::State::Highlighted);
    Lift(kMouse, {640, 360});
    runtime.Step();
    // A canvas group that forbids interaction shows it disabled.
    b.gameObject().AddComponent<CanvasGroup>().SetInteractable(false);
    runtime.Step();
    EXPECT_EQ(b.currentState(), Selectable::State::Disabled);
    EXPECT_EQ(image.stateTint(), colors.disabledColor);
    b.SetEnabled(false);
    EXPECT_EQ(image.stateTint(), Color::white());
}

TEST_F(UiEvents, TheTintGoesToTheGraphicTheObjectHasNow) {
    GameObject& lights = Box("Lights", root, {640, 360}, {100, 50}).gameObject();
    Button& b = lights.AddComponent<Button>();
    EXPECT_EQ(b.targetGraphic(), nullptr);
    Image& first = lights.AddComponent<Image>();
    EXPECT_EQ(b.targetGraphic(), &first) << "a graphic added later is found";
    DestroyImmediate(first);
    EXPECT_EQ(b.targetGraphic(), nullptr);
    Text& second = lights.AddComponent<Text>();
    lights.AddComponent<CanvasGroup>().SetInteractable(false);
    runtime.Step();
    EXPECT_EQ(b.targetGraphic(), &second);
    EXPECT_EQ(second.stateTint(), b.colors().disabledColor);
}

TEST_F(UiEvents, PointerOverInterfaceAndWidgetsThatGoAway) {
    Button& b = MakeButton("Camera", root, {640, 360});
    MoveTo(kMouse, {640, 360});
    Press(3, {10, 10});
    runtime.Step();
    EXPECT_TRUE(events.IsPointerOverGameObject());
    EXPECT_FALSE(events.IsPointerOverGameObject(3));
    EXPECT_FALSE(events.IsPointerOverGameObject(7));  // no such touch
    EXPECT_FALSE(events.IsPointerOverGameObject(42));
    Lift(3, {10, 10});
    Input::InjectTap(4, {640, 360});
    runtime.Step();
    EXPECT_TRUE(events.IsPointerOverGameObject(4));  // in the frame of its release
    runtime.Step();
    EXPECT_FALSE(events.IsPointerOverGameObject(4));

    // A button that destroys itself in its click, and one destroyed while held.
    int clicks = 0;
    b.onClick.AddListener([&] {
        ++clicks;
        Destroy(b.gameObject());
    });
    Input::InjectTap(0, {640, 360});
    runtime.Step();
    EXPECT_EQ(clicks, 1);
    Button& held = MakeButton("Held", root, {640, 360});
    held.onClick.AddListener([&] { ++clicks; });
    Press(0, {640, 360});
    runtime.Step();
    Destroy(held.gameObject());
    runtime.Step();
    Lift(0, {640, 360});
    runtime.Step();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(EventSystem::current(), &events);
}

TEST_F(UiEvents, OnlyOneEventSystemRoutes) {
    LogCapture log;
    EventSystem& second = GameObject::Create("Second").AddComponent<EventSystem>();
    EXPECT_EQ(EventSystem::current(), &events);
    EXPECT_TRUE(log.Contains("There can be only one active Event System."));
    Button& b = MakeButton("Lights", root, {640, 360});
    int clicks = 0;
    b.onClick.AddListener([&] { ++clicks; });
    Input::InjectTap(0, {640, 360});
    runtime.Step();
    EXPECT_EQ(clicks, 1);  // once, not once per system
    events.SetEnabled(false);
    EXPECT_EQ(EventSystem::current(), nullptr);
    Input::InjectTap(0, {640, 360});
    runtime.Step();
    EXPECT_EQ(clicks, 1);
    (void)second;
}

TEST(UiScene, ABuiltSceneLaysOutAndTakesTapsFromItsFirstFrame) {
    Runtime runtime;
    static int clicks;
    static Rect laidOut;
    clicks = 0;
    // While a scene is built its components wait for Awake; layout must not.
    SceneManager::Register("UiTestMenu", [](Scene&) {
        GameObject::Create("EventSystem").AddComponent<EventSystem>();
        Canvas& canvas = GameObject::Create("Canvas").AddComponent<Canvas>();
        RectTransform& rt = RectTransform::Create("Play", &canvas.transform());  // centred
        rt.SetSizeDelta({200, 80});
        rt.gameObject().AddComponent<Image>();
        rt.gameObject().AddComponent<Button>().onClick.AddListener([] { ++clicks; });
        laidOut = rt.worldRect();
    });
    SceneManager::LoadSceneImmediate("UiTestMenu");
    uitest::ExpectNear(laidOut, 540, 320, 200, 80);
    Input::InjectTap(0, {640, 360});
    runtime.Step();
    EXPECT_EQ(clicks, 1);
}

}  // namespace
