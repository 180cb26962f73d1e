// What the interface keeps between frames instead of working it out again (the canvas
// groups' effect on each widget, a root canvas's scale) follows every change that reaches it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/scene/Lifetime.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "tests/engine/UiTestSupport.h"

using namespace eng;
using eng::Vector2;
using uitest::Box;

namespace {

struct UiKeptState : uitest::UiFixture {
    EventSystem& events = GameObject::Create("EventSystem").AddComponent<EventSystem>();
    // Panel (a group) > Row > Button (a button on an image); Locked (a group that fades,
    // locks and lets taps through) beside it.
    RectTransform& panel = Box("Panel", root, {640, 360}, {400, 300});
    CanvasGroup& group = panel.gameObject().AddComponent<CanvasGroup>();
    RectTransform& row = Box("Row", panel.transform(), {200, 150}, {300, 60});
    RectTransform& rect = Box("Button", row.transform(), {150, 30}, {200, 40});
    Image& image = rect.gameObject().AddComponent<Image>();
    Button& button = rect.gameObject().AddComponent<Button>();
    RectTransform& locked = Box("Locked", root, {100, 100}, {50, 50});
    CanvasGroup& lock = locked.gameObject().AddComponent<CanvasGroup>([](CanvasGroup& g) {
        g.SetAlpha(0.5f);
        g.SetInteractable(false);
        g.SetBlocksRaycasts(false);
    });
};

}  // namespace

// After each change, the button and its image read exactly what the groups above them add
// up to now, and the button's tint shows it from the next frame on.
TEST_F(UiKeptState, WidgetsFollowEveryChangeOfTheGroupsAboveThem) {
    struct Step {
        const char* what;
        std::function<void()> change;
        bool interactable, taps;
        float alpha;
    };
    CanvasGroup* inner = nullptr;
    const Step steps[] = {
        {"as built", [] {}, true, true, 1.0f},
        {"group locks", [&] { group.SetInteractable(false); }, false, true, 1.0f},
        {"group unlocks, lets taps through",
         [&] {
             group.SetInteractable(true);
             group.SetBlocksRaycasts(false);
         },
         true, false, 1.0f},
        {"group fades", [&] { group.SetAlpha(0.25f); }, true, false, 0.25f},
        {"group disabled", [&] { group.SetEnabled(false); }, true, true, 1.0f},
        {"row moves under the locked group",
         [&] { row.transform().SetParent(&locked.transform()); }, false, false, 0.5f},
        {"a group on the row ignores its parents",
         [&] {
             inner = &row.gameObject().AddComponent<CanvasGroup>(
                 [](CanvasGroup& g) { g.SetIgnoreParentGroups(true); });
         },
         true, true, 1.0f},
        {"that group takes notice of them again", [&] { inner->SetIgnoreParentGroups(false); },
         false, false, 0.5f},
        {"that group ignores them again and then goes",
         [&] {
             inner->SetIgnoreParentGroups(true);
             DestroyImmediate(*inner);
         },
         false, false, 0.5f},
        {"locked group unlocks while the button is away",
         [&] {
             rect.gameObject().SetActive(false);
             lock.SetInteractable(true);
             lock.SetBlocksRaycasts(true);
             rect.gameObject().SetActive(true);
         },
         true, true, 0.5f},
        {"the panel's group comes back with the row",
         [&] {
             group.SetEnabled(true);
             row.transform().SetParent(&panel.transform());
         },
         true, false, 0.25f},
    };
    for (const Step& s : steps) {
        s.change();
        const CanvasGroup::Effect now = CanvasGroup::EffectOn(rect.gameObject());
        EXPECT_EQ(button.IsInteractable(), s.interactable) << s.what;
        EXPECT_EQ(image.IsRaycastTarget(), s.taps) << s.what;
        EXPECT_FLOAT_EQ(image.effectiveAlpha(), s.alpha) << s.what;
        EXPECT_EQ(now.interactable, s.interactable) << s.what << " (walked up the parents)";
        runtime.Step();
        EXPECT_EQ(button.currentState() == Selectable::State::Disabled, !s.interactable) << s.what;
    }
}

// A copy of a widget sits elsewhere: it reads the groups above the copy, not those above the
// original.
TEST_F(UiKeptState, ACopyReadsTheGroupsAboveItself) {
    ASSERT_TRUE(button.IsInteractable());
    ASSERT_FLOAT_EQ(image.effectiveAlpha(), 1.0f);
    GameObject& copy = Instantiate(row.gameObject(), &locked.transform());
    const Transform* copied = copy.transform().Find("Button");
    ASSERT_NE(copied, nullptr);
    EXPECT_FALSE(copied->gameObject().GetComponent<Button>()->IsInteractable());
    EXPECT_FLOAT_EQ(copied->gameObject().GetComponent<Image>()->effectiveAlpha(), 0.5f);
    EXPECT_TRUE(button.IsInteractable());
}

// A root canvas's scale follows the screen and its settings; a canvas put under another one
// stops being a root and takes that one's scale.
TEST_F(UiKeptState, CanvasScaleFollowsScreenSettingsAndParents) {
    EXPECT_FLOAT_EQ(canvas.scaleFactor(), 1.0f);
    Screen::SetSize(2560, 1440);
    EXPECT_FLOAT_EQ(canvas.scaleFactor(), 2.0f);
    EXPECT_FLOAT_EQ(panel.screenRect().width, 800.0f);
    canvas.SetReferenceResolution({640, 360});
    EXPECT_FLOAT_EQ(canvas.scaleFactor(), 4.0f);
    canvas.SetScaleMode(Canvas::ScaleMode::ConstantPixelSize);
    EXPECT_FLOAT_EQ(canvas.scaleFactor(), 1.0f);
    canvas.SetScaleFactor(3.0f);
    EXPECT_FLOAT_EQ(canvas.scaleFactor(), 3.0f);

    Canvas& other = GameObject::Create("Other").AddComponent<Canvas>();
    EXPECT_TRUE(other.isRootCanvas());
    EXPECT_FLOAT_EQ(other.scaleFactor(), 2.0f);
    other.transform().SetParent(&root);
    EXPECT_FALSE(other.isRootCanvas());
    EXPECT_FLOAT_EQ(other.scaleFactor(), 3.0f);
    other.transform().SetParent(nullptr);
    EXPECT_TRUE(other.isRootCanvas());
    EXPECT_FLOAT_EQ(other.scaleFactor(), 2.0f);
    // A canvas added above one makes it a nested canvas at once.
    GameObject& holder = GameObject::Create("Holder");
    canvas.transform().SetParent(&holder.transform());
    EXPECT_TRUE(canvas.isRootCanvas());
    holder.AddComponent<Canvas>();
    EXPECT_FALSE(canvas.isRootCanvas());
}

// A selectable's tint shows, from the next frame on, every change that happened between two
// frames, also in frames in which no pointer is anywhere near it: its own settings, its
// graphic, the selection, a submit, a finger that pressed it and went away.
TEST_F(UiKeptState, TintsFollowChangesBetweenFramesWithoutPointers) {
    Selectable::ColorBlock colors;
    colors.normalColor = {1, 0, 0, 1};
    colors.highlightedColor = {0, 1, 0, 1};
    colors.pressedColor = {0, 0, 1, 1};
    colors.disabledColor = {0.5f, 0.5f, 0.5f, 0.5f};
    Image* plain = nullptr;
    const Vector2 centre = rect.screenRect().center();
    const struct Step {
        const char* what;
        std::function<void()> change;
        std::function<Image*()> painted;  // the graphic that shows the state
        Color tint;
    } steps[] = {
        {"new colours", [&] { button.SetColors(colors); }, [&] { return &image; },
         colors.normalColor},
        {"a frame later", [] {}, [&] { return &image; }, colors.normalColor},
        {"not interactable", [&] { button.SetInteractable(false); }, [&] { return &image; },
         colors.disabledColor},
        {"interactable again", [&] { button.SetInteractable(true); }, [&] { return &image; },
         colors.normalColor},
        {"selected by the keyboard", [&] { events.SetSelected(&button); }, [&] { return &image; },
         colors.highlightedColor},
        {"Enter pressed", [] { Input::InjectKey(KeyCode::Return, true); }, [&] { return &image; },
         colors.pressedColor},
        {"Enter let go",
         [&] {
             Input::InjectKey(KeyCode::Return, false);
             for (int i = 0; i < 6; ++i) runtime.Step();  // the pressed look lasts a while
         },
         [&] { return &image; }, colors.highlightedColor},
        {"selection cleared", [&] { events.SetSelected(nullptr); }, [&] { return &image; },
         colors.normalColor},
        {"a finger presses it", [&] { Input::InjectPointer(PointerPhase::Down, 0, centre); },
         [&] { return &image; }, colors.pressedColor},
        {"the finger lifts", [&] { Input::InjectPointer(PointerPhase::Up, 0, centre); },
         [&] { return &image; }, colors.normalColor},
        {"a frame after the finger went", [] {}, [&] { return &image; }, colors.normalColor},
        {"another graphic to tint",
         [&] {
             plain = &Box("Plain", root, {10, 10}, {5, 5}).gameObject().AddComponent<Image>();
             button.SetTargetGraphic(plain);
         },
         [&] { return plain; }, colors.normalColor},
        {"that graphic goes, its own is tinted again",
         [&] {
             image.SetStateTint(Color::white());  // stale since it stopped being the target
             DestroyImmediate(*plain);
         },
         [&] { return &image; }, colors.normalColor},
    };
    for (const Step& s : steps) {
        s.change();
        runtime.Step();
        EXPECT_EQ(s.painted()->stateTint(), s.tint) << s.what;
    }
}
