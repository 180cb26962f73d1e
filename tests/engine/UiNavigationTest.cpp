// Keyboard and gamepad navigation of the interface: the EventSystem's selection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FocusFrame.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "tests/engine/UiTestSupport.h"
#include "tests/support/AllocationHook.h"

using namespace eng;
using uitest::Box;

namespace {

struct UiNavigation : uitest::UiFixture {
    EventSystem& events = GameObject::Create("EventSystem").AddComponent<EventSystem>();
    std::vector<std::string> clicks;

    Button& MakeButton(const char* name, Transform& parent, Vector2 center,
                       Vector2 size = {100, 60}) {
        RectTransform& rt = Box(name, parent, center, size);
        rt.gameObject().AddComponent<Image>();
        Button& b = rt.gameObject().AddComponent<Button>();
        b.onClick.AddListener([this, n = std::string(name)] { clicks.push_back(n); });
        return b;
    }
    // A key pressed and let go within one frame.
    void Key(KeyCode key) {
        Input::InjectKey(key, true);
        Input::InjectKey(key, false);
        runtime.Step();
    }
    std::string Selected() const {
        const Selectable* s = events.selected();
        return s ? s->gameObject().name() : "";
    }
};

// A 3 × 3 grid, named by row and column ("A1" upper left … "C3" lower right), 200 apart.
struct GridNavigation : UiNavigation {
    Button* grid[3][3]{};
    void SetUp() override {
        const char* names[3][3] = {{"A1", "A2", "A3"}, {"B1", "B2", "B3"}, {"C1", "C2", "C3"}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                grid[r][c] = &MakeButton(names[r][c], root,
                                         {440.0f + 200.0f * float(c), 560.0f - 200.0f * float(r)});
        runtime.Step();
    }
};

TEST_F(GridNavigation, ArrowsMoveToTheNeighbourInThatDirection) {
    EXPECT_EQ(Selected(), "") << "nothing is selected before a key";
    Key(KeyCode::RightArrow);
    EXPECT_EQ(Selected(), "A1") << "the first key selects the top-left-most button";
    struct Case {
        KeyCode key;
        const char* to;
    };
    const Case walk[] = {
        {KeyCode::RightArrow, "A2"}, {KeyCode::RightArrow, "A3"},
        {KeyCode::RightArrow, "A3"},  // the edge: no wrap
        {KeyCode::DownArrow, "B3"},  {KeyCode::DownArrow, "C3"},
        {KeyCode::DownArrow, "C3"},  {KeyCode::LeftArrow, "C2"},
        {KeyCode::UpArrow, "B2"},    {KeyCode::LeftArrow, "B1"},
        {KeyCode::UpArrow, "A1"},    {KeyCode::UpArrow, "A1"},
        {KeyCode::LeftArrow, "A1"},
    };
    for (const Case& c : walk) {
        const std::string from = Selected();
        Key(c.key);
        EXPECT_EQ(Selected(), c.to) << "from " << from << " key " << int(c.key);
    }
    EXPECT_TRUE(clicks.empty()) << "moving never clicks";
}

TEST_F(GridNavigation, ArrowsPreferTheButtonInLineOverANearerOneAside) {
    // B2 slides up between the rows, nearer to A1 and B1 than the far end of their rows, and
    // A2 goes: Right from A1 or B1 still runs along the row.
    grid[1][1]->GetComponent<RectTransform>()->SetAnchoredPosition({620, 470});
    grid[0][1]->gameObject().SetActive(false);
    runtime.Step();
    struct Case {
        int row, column;
        KeyCode key;
        const char* to;
    };
    const Case cases[] = {
        {0, 0, KeyCode::RightArrow, "A3"}, {1, 0, KeyCode::RightArrow, "B3"},
        {1, 2, KeyCode::LeftArrow, "B1"},  {2, 1, KeyCode::UpArrow, "B2"},  // in line above C2
        {0, 2, KeyCode::LeftArrow, "A1"},
    };
    for (const Case& c : cases) {
        events.SetSelected(grid[c.row][c.column]);
        Key(c.key);
        EXPECT_EQ(Selected(), c.to) << "from " << grid[c.row][c.column]->gameObject().name();
    }
}

TEST_F(GridNavigation, TabGoesInReadingOrderAndAround) {
    // A row's buttons need not be exactly level to read as one row.
    grid[0][2]->GetComponent<RectTransform>()->SetAnchoredPosition({840, 572});
    runtime.Step();
    Key(KeyCode::Tab);
    EXPECT_EQ(Selected(), "A1");
    std::vector<std::string> order;
    for (int i = 0; i < 9; ++i) {
        Key(KeyCode::Tab);
        order.push_back(Selected());
    }
    EXPECT_EQ(order,
              (std::vector<std::string>{"A2", "A3", "B1", "B2", "B3", "C1", "C2", "C3", "A1"}));
    Input::InjectKey(KeyCode::LeftShift, true);
    runtime.Step();
    Key(KeyCode::Tab);
    EXPECT_EQ(Selected(), "C3") << "Shift+Tab goes back, around";
    Key(KeyCode::Tab);
    EXPECT_EQ(Selected(), "C2");
    Input::InjectKey(KeyCode::LeftShift, false);
    runtime.Step();
}

TEST_F(GridNavigation, OnlyWhatAPointerCouldReachIsNavigable) {
    struct Case {
        const char* what;
        void (*change)(Button& b);
        void (*undo)(Button& b);
    };
    const Case cases[] = {
        {"inactive", [](Button& b) { b.gameObject().SetActive(false); },
         [](Button& b) { b.gameObject().SetActive(true); }},
        {"disabled", [](Button& b) { b.SetEnabled(false); }, [](Button& b) { b.SetEnabled(true); }},
        {"not interactable", [](Button& b) { b.SetInteractable(false); },
         [](Button& b) { b.SetInteractable(true); }},
        {"locked by a canvas group",
         [](Button& b) { b.gameObject().AddComponent<CanvasGroup>().SetInteractable(false); },
         [](Button& b) { b.GetComponent<CanvasGroup>()->SetInteractable(true); }},
        {"lets taps through", [](Button& b) { b.GetComponent<Image>()->SetRaycastTarget(false); },
         [](Button& b) { b.GetComponent<Image>()->SetRaycastTarget(true); }},
        {"off the screen",
         [](Button& b) {
             b.GetComponent<RectTransform>()->SetAnchoredPosition({640, 800});
         },
         [](Button& b) {
             b.GetComponent<RectTransform>()->SetAnchoredPosition({640, 560});
         }},
    };
    Button& middle = *grid[0][1];  // A2
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change(middle);
        runtime.Step();
        EXPECT_FALSE(events.IsNavigable(middle));
        events.SetSelected(grid[0][0]);
        Key(KeyCode::RightArrow);
        EXPECT_EQ(Selected(), "A3");
        Key(KeyCode::Tab);
        EXPECT_EQ(Selected(), "B1");
        events.SetSelected(grid[1][1]);
        Key(KeyCode::UpArrow);
        EXPECT_NE(Selected(), "A2");
        c.undo(middle);
        runtime.Step();
        EXPECT_TRUE(events.IsNavigable(middle));
    }
}

TEST_F(GridNavigation, AScreenInFrontHidesTheButtonsBehindIt) {
    // A popup on a canvas above: a panel over the left two columns with one button of its own.
    Canvas& popup =
        GameObject::Create("Popup").AddComponent<Canvas>([](Canvas& c) { c.SetSortingOrder(3); });
    RectTransform& panel = Box("Panel", popup.transform(), {440, 360}, {560, 700});
    panel.gameObject().AddComponent<Image>();
    MakeButton("Ok", panel.transform(), {280, 100});  // at (440, 110) on screen
    runtime.Step();
    Key(KeyCode::DownArrow);
    EXPECT_EQ(Selected(), "A3") << "the top-left-most of what can be reached";
    std::vector<std::string> order;
    for (int i = 0; i < 4; ++i) {
        Key(KeyCode::Tab);
        order.push_back(Selected());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"B3", "C3", "Ok", "A3"}));
    Key(KeyCode::LeftArrow);
    EXPECT_EQ(Selected(), "Ok") << "A2 is behind the panel: the only button that way";

    // A group that lets taps through also lets the keyboard through.
    popup.gameObject().AddComponent<CanvasGroup>().SetBlocksRaycasts(false);
    events.SetSelected(grid[0][2]);
    Key(KeyCode::LeftArrow);
    EXPECT_EQ(Selected(), "A2");
}

TEST_F(GridNavigation, EnterClicksTheSelectedButtonOnce) {
    Key(KeyCode::Return);
    EXPECT_EQ(Selected(), "A1") << "Enter with nothing selected only selects";
    EXPECT_TRUE(clicks.empty());
    Key(KeyCode::Return);
    EXPECT_EQ(clicks, std::vector<std::string>{"A1"});
    EXPECT_EQ(grid[0][0]->currentState(), Selectable::State::Pressed) << "a short pressed look";
    runtime.Steps(10);
    EXPECT_EQ(grid[0][0]->currentState(), Selectable::State::Highlighted);

    // Held down, Enter clicks once; keypad Enter clicks too; Space is the cab's and does not.
    Input::InjectKey(KeyCode::Return, true);
    runtime.Steps(30);
    Input::InjectKey(KeyCode::Return, false);
    runtime.Step();
    Key(KeyCode::KeypadEnter);
    Key(KeyCode::Space);
    EXPECT_EQ(clicks, (std::vector<std::string>{"A1", "A1", "A1"}));

    // The selected button stops being interactable: the selection moves to the screen's
    // first button, and Enter clicks that one.
    grid[0][0]->SetInteractable(false);
    grid[1][1]->SetFirstOnScreen(true);
    Key(KeyCode::Return);
    EXPECT_EQ(Selected(), "B2");
    EXPECT_EQ(clicks, (std::vector<std::string>{"A1", "A1", "A1", "B2"}));
}

TEST_F(GridNavigation, TheGamepadNavigatesWithItsPad) {
    Input::SetGamepadConnected(true);
    auto pad = [&](GamepadButton b) {
        Input::SetGamepadButton(b, true);
        runtime.Step();
        Input::SetGamepadButton(b, false);
        runtime.Step();
    };
    pad(GamepadButton::South);
    EXPECT_EQ(Selected(), "") << "South with nothing selected is left to the game";
    pad(GamepadButton::DpadDown);
    EXPECT_EQ(Selected(), "A1");
    pad(GamepadButton::DpadDown);
    pad(GamepadButton::DpadRight);
    EXPECT_EQ(Selected(), "B2");
    pad(GamepadButton::South);
    EXPECT_EQ(clicks, std::vector<std::string>{"B2"});
    Input::SetGamepadConnected(false);
}

TEST_F(GridNavigation, AHeldArrowRepeats) {
    events.SetSelected(grid[0][0]);
    Input::InjectKey(KeyCode::RightArrow, true);
    runtime.Step();
    EXPECT_EQ(Selected(), "A2");
    runtime.Steps(20);  // a third of a second: not yet
    EXPECT_EQ(Selected(), "A2");
    runtime.Steps(6);
    EXPECT_EQ(Selected(), "A3");
    Input::InjectKey(KeyCode::RightArrow, false);
    Input::InjectKey(KeyCode::DownArrow, true);
    runtime.Step();
    EXPECT_EQ(Selected(), "B3");
    Input::InjectKey(KeyCode::DownArrow, false);
    runtime.Steps(60);
    EXPECT_EQ(Selected(), "B3") << "let go: no more moves";
}

TEST_F(GridNavigation, TheSelectionFollowsTheScreensThatOpenAndClose) {
    // Two screens: the grid's row B is one screen, a second screen holds "Next" and "Other".
    RectTransform& second = Box("Second", root, {640, 360}, {1280, 720});
    Button& next = MakeButton("Next", second.transform(), {640, 200});
    MakeButton("Other", second.transform(), {300, 600});
    next.SetFirstOnScreen(true);
    second.gameObject().SetActive(false);
    runtime.Step();

    events.SetSelected(grid[1][1]);
    runtime.Step();
    FocusFrame* frame = events.focusFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->shown());
    const Rect b2 = grid[1][1]->GetComponent<RectTransform>()->screenRect();
    const Rect f = frame->frameRect();
    EXPECT_TRUE(f.xMin() < b2.xMin() && f.yMin() < b2.yMin() && f.xMax() > b2.xMax() &&
                f.yMax() > b2.yMax())
        << "the frame goes around the button";
    EXPECT_EQ(grid[1][1]->currentState(), Selectable::State::Highlighted);

    // The grid's screen goes and the second one opens in the same click: its first button.
    for (auto& row : grid)
        for (Button* b : row) b->gameObject().SetActive(false);
    second.gameObject().SetActive(true);
    runtime.Step();
    EXPECT_EQ(Selected(), "Next");

    // It closes, and what is left marks no first button: the selection clears.
    for (auto& row : grid)
        for (Button* b : row) b->gameObject().SetActive(true);
    second.gameObject().SetActive(false);
    runtime.Step();
    EXPECT_EQ(Selected(), "");
    EXPECT_FALSE(frame->shown());
    EXPECT_EQ(grid[1][1]->currentState(), Selectable::State::Normal);
    // A screen that opens later, while the keyboard is in use, still gets its first button.
    runtime.Steps(5);
    second.gameObject().SetActive(true);
    runtime.Step();
    EXPECT_EQ(Selected(), "Next");
}

TEST_F(GridNavigation, ThePointerAndTheSelectionMeet) {
    // The mouse alone never selects: no frame for players who never touch the keyboard.
    Input::InjectPointer(PointerPhase::Move, Input::kMouse, {640, 560});
    runtime.Step();
    EXPECT_EQ(Selected(), "");
    EXPECT_EQ(grid[0][1]->currentState(), Selectable::State::Highlighted) << "hover as before";

    Key(KeyCode::DownArrow);
    EXPECT_EQ(Selected(), "A1");
    // While the keyboard has a selection, the mouse moving onto a button takes it there.
    Input::InjectPointer(PointerPhase::Move, Input::kMouse, {840, 160});
    runtime.Step();
    EXPECT_EQ(Selected(), "C3");
    Key(KeyCode::LeftArrow);
    EXPECT_EQ(Selected(), "C2") << "the keys go on from there";
    // A click ends the keyboard's selection; the button clicks as always.
    Input::InjectTap(Input::kMouse, {440, 360});
    runtime.Step();
    EXPECT_EQ(Selected(), "");
    EXPECT_EQ(clicks, std::vector<std::string>{"B1"});
    EXPECT_FALSE(events.focusFrame()->shown());
}

TEST_F(UiNavigation, ASelectedSliderTakesTheArrowsAlongItsAxis) {
    RectTransform& track = Box("Lever", root, {300, 360}, {40, 400});
    track.gameObject().AddComponent<Image>();
    Slider& lever = track.gameObject().AddComponent<Slider>(
        [](Slider& s) { s.SetDirection(Slider::Direction::BottomToTop); });
    MakeButton("Doors", root, {700, 360});
    std::vector<float> heard;
    lever.onValueChanged.AddListener([&](float v) { heard.push_back(v); });
    runtime.Step();
    events.SetSelected(&lever);
    Key(KeyCode::UpArrow);
    Key(KeyCode::UpArrow);
    EXPECT_NEAR(lever.value(), 0.2f, 1e-5f);
    Key(KeyCode::DownArrow);
    EXPECT_NEAR(lever.value(), 0.1f, 1e-5f);
    EXPECT_EQ(heard.size(), 3u);
    EXPECT_EQ(Selected(), "Lever");
    Key(KeyCode::RightArrow);
    EXPECT_EQ(Selected(), "Doors") << "across its axis the selection moves on";
    Key(KeyCode::LeftArrow);
    lever.SetDirection(Slider::Direction::TopToBottom);
    lever.SetWholeNumbers(true);
    lever.SetMaxValue(5);
    lever.SetValue(2);
    Key(KeyCode::DownArrow);
    EXPECT_FLOAT_EQ(lever.value(), 3.0f) << "top to bottom: down raises it, by whole steps";
}

}  // namespace

TEST_F(UiNavigation, SteadyFramesOfNavigationAllocateNothing) {
    // A grid of labelled buttons, a popup over part of it, and a key every frame: arrows,
    // Tab and Enter, the selection and its frame moving, clicks counted.
    int presses = 0;
    for (int i = 0; i < 24; ++i) {
        RectTransform& rt =
            Box("Tile", root, {200.0f + 140.0f * float(i % 8), 560.0f - 150.0f * float(i / 8)},
                {120, 120});
        rt.gameObject().AddComponent<Image>();
        rt.gameObject().AddComponent<Button>().onClick.AddListener([&presses] { ++presses; });
        Box("Label", rt.transform(), {60, 60}, {120, 40}).gameObject().AddComponent<Text>();
    }
    Canvas& popup =
        GameObject::Create("Popup").AddComponent<Canvas>([](Canvas& c) { c.SetSortingOrder(2); });
    Box("Panel", popup.transform(), {1050, 360}, {400, 600}).gameObject().AddComponent<Image>();
    const KeyCode walk[] = {KeyCode::RightArrow, KeyCode::DownArrow, KeyCode::Tab,
                            KeyCode::LeftArrow,  KeyCode::UpArrow,   KeyCode::Return};
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            Input::InjectKey(walk[i % 6], true);
            Input::InjectKey(walk[i % 6], false);
            runtime.Step();
        }
    };
    frames(120);  // the first frames may size buffers
    ASSERT_NE(events.selected(), nullptr);
    const int pressesBefore = presses;
    std::int64_t allocations = 0;
    {
        testsupport::AllocationWindow window(true);
        frames(240);
        allocations = window.Count();
    }
    EXPECT_EQ(allocations, 0) << testsupport::AllocationHook::Traces();
    EXPECT_GT(presses, pressesBefore) << "Enter pressed the buttons";
}
