// The menu played with the keyboard alone: every key goes through the platform's input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "rules/StaticData.h"
#include "tests/engine/UiTestSupport.h"
#include "tests/menu/MenuSceneFixture.h"

using namespace metro;
using eng::KeyCode;
using metro::testing::MenuSceneFixture;

namespace {

// Adds key presses to the menu scene. Each press runs one frame, so an expectation after Key()
// sees the menu as that frame left it.
struct MenuKeyboard : MenuSceneFixture {
    // Press and release are both injected before the single Step(), so the whole tap falls into
    // one frame, and the menu has to react although the key is already up again.
    void Key(KeyCode key) {
        eng::Input::InjectKey(key, true);
        eng::Input::InjectKey(key, false);
        runtime.Step();
    }
    void Keys(std::initializer_list<KeyCode> keys) {
        for (KeyCode k : keys) Key(k);
    }
    // Gives an empty name when there is no event system or nothing is selected, so a lost
    // selection fails the comparison instead of dereferencing null.
    std::string Selected() const {
        const eng::EventSystem* events = eng::EventSystem::current();
        const eng::Selectable* s = events ? events->selected() : nullptr;
        return s ? s->gameObject().name() : "";
    }
};

struct Size {
    int width, height;
};
// Two landscape shapes, about 1.78 and 2.17 times as wide as high; the same keys must lead to the
// same buttons on both.
constexpr Size kScreens[] = {{1280, 720}, {2340, 1080}};

}  // namespace

TEST_F(MenuKeyboard, FromTheTitleIntoMissionOne) {
    for (Size size : kScreens) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        // Made before Open(), so the menu is opened at this size, and it lives until the end of
        // the loop body.
        uitest::ScreenSize screen(size.width, size.height);
        Open();
        runtime.Step();
        Key(KeyCode::DownArrow);
        EXPECT_EQ(Selected(), "Play") << "the title's first button";
        Key(KeyCode::Return);
        EXPECT_EQ(ShownPanels(), std::vector<std::string>{"Mode"});
        EXPECT_EQ(Selected(), "Missions") << "the new panel's first button takes the selection";
        Key(KeyCode::Return);
        EXPECT_EQ(ShownPanels(), std::vector<std::string>{"Level"});
        EXPECT_EQ(Selected(), "Level1");
        Keys({KeyCode::RightArrow, KeyCode::DownArrow});
        EXPECT_EQ(Selected(), "Level1") << "closed levels cannot be selected";
        Key(KeyCode::Return);
        // The choice is stored within the frame of the press, while the ride is given three more
        // frames to load.
        EXPECT_EQ(StaticData::CurrentLevel, 1);
        EXPECT_EQ(StaticData::CurrentLine, 1);
        runtime.Steps(3);
        EXPECT_TRUE(RideLoaded());
    }
}

TEST_F(MenuKeyboard, FromTheTitleIntoAFreeRideOnLineOne) {
    for (Size size : kScreens) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        uitest::ScreenSize screen(size.width, size.height);
        Open();
        // Starts from a level other than 0, so that the check for 0 below proves that choosing a
        // free ride clears it.
        StaticData::CurrentLevel = 4;
        // Tab selects Play, Return opens the mode choice with Missions selected, and the right
        // arrow moves on to FreeRide.
        Keys({KeyCode::Tab, KeyCode::Return, KeyCode::RightArrow});
        EXPECT_EQ(Selected(), "FreeRide");
        Key(KeyCode::Return);
        EXPECT_EQ(ShownPanels(), std::vector<std::string>{"Line"});
        EXPECT_EQ(Selected(), "Line1");
        // Line 2 is not open: the warning takes the keys until it is closed.
        Keys({KeyCode::DownArrow, KeyCode::Return});
        // Unlike a closed level in the grid, a closed line can be selected and pressed; the press
        // brings up the warning instead of a ride.
        EXPECT_TRUE(Shown("Warning"));
        EXPECT_EQ(Selected(), "Close");
        Keys({KeyCode::UpArrow, KeyCode::LeftArrow, KeyCode::Tab});
        EXPECT_EQ(Selected(), "Close") << "nothing behind the warning can be reached";
        Key(KeyCode::Return);
        EXPECT_FALSE(Shown("Warning"));
        EXPECT_EQ(Selected(), "Line1") << "back on the open line";
        Key(KeyCode::Return);
        EXPECT_EQ(StaticData::CurrentLine, 1);
        EXPECT_EQ(StaticData::CurrentLevel, 0);
        EXPECT_TRUE(Shown("Loading"));
        runtime.Steps(3);
        EXPECT_TRUE(RideLoaded());
    }
}

TEST_F(MenuKeyboard, EscapeStepsBackAndTheArrowsPageTheLines) {
    Open({{"gold", 5000}, {"line", 5}, {"level", 3}});
    // Into the shop and a purchase, by keys.
    Keys({KeyCode::DownArrow, KeyCode::DownArrow});
    // The first arrow only puts the selection on Play; the second moves it from there to Shop.
    EXPECT_EQ(Selected(), "Shop");
    Key(KeyCode::Return);
    EXPECT_EQ(ShownPanels(), std::vector<std::string>{"Upgrades"});
    EXPECT_EQ(Selected(), "Buy") << "the first buy button";
    // Only a drop in gold is checked, so the test does not depend on the price as long as the
    // saved 5000 covers it.
    const int gold = StaticData::gold;
    Key(KeyCode::Return);
    EXPECT_LT(StaticData::gold, gold);
    Key(KeyCode::Escape);
    EXPECT_EQ(ShownPanels(), std::vector<std::string>{"Start"});
    // Going forward, a new panel has its selection within the frame of the press; after Escape it
    // takes one frame more, hence this extra step.
    runtime.Step();
    EXPECT_EQ(Selected(), "Play") << "the panel's first button, from the next frame on";

    // The line list: the next-page arrow by keys, the newest open line on the second page.
    Keys({KeyCode::Return, KeyCode::RightArrow, KeyCode::Return});
    // Return opened the mode choice, the right arrow went from Missions to FreeRide, and the
    // second Return opened the line list.
    EXPECT_EQ(ShownPanels(), std::vector<std::string>{"Line"});
    Keys({KeyCode::RightArrow});
    EXPECT_EQ(Selected(), "NextLines");
    Key(KeyCode::Return);
    EXPECT_TRUE(Shown("Page2"));
    Key(KeyCode::LeftArrow);
    EXPECT_EQ(Selected(), "Line5");
    // Back out: the line list, the mode choice; the title has no back.
    Keys({KeyCode::Escape, KeyCode::Escape});
    EXPECT_EQ(ShownPanels(), std::vector<std::string>{"Start"});
    Key(KeyCode::Escape);
    EXPECT_EQ(ShownPanels(), std::vector<std::string>{"Start"});

    // The level grid starts on the newest open level.
    Keys({KeyCode::Return, KeyCode::Return});
    EXPECT_EQ(ShownPanels(), std::vector<std::string>{"Level"});
    EXPECT_EQ(Selected(), "Level3");
}
