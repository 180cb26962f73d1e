/*
 * Tests the menu from two sides. One group loads the registered "Menu" scene through Open, which
 * sets the saved values and static state before the load, then taps buttons and reads back which
 * panels show and whether "Game" has replaced the menu. The other group builds a bare
 * MenuController with Make, so that the order of the buttons and the number of pages are the
 * test's own choice. Progress lives in static members that outlast a test, so both fixtures reset
 * StaticData and the first-entry flag in TearDown.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/menu/RulesSprites.h"
#include "content/scenes/MenuScene.h"
#include "content/scenes/Scenes.h"
#include "engine/backends/null/RecordingUrlOpener.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "menu/LevelButton.h"
#include "menu/MenuController.h"
#include "ride/MainController.h"
#include "ride/RideHooks.h"
#include "tests/menu/MenuSceneFixture.h"
#include "tests/menu/MenuTestKit.h"

using namespace metro;
using metro::testing::FindAny;
using metro::testing::FindUnder;
using metro::testing::FreshRun;
using metro::testing::MenuSceneFixture;
using metro::testing::Tap;

TEST_F(MenuSceneFixture, FirstStartShowsTheTitleWithLevelOneAndLineOneOpen) {
    Open();
    EXPECT_EQ(ShownPanels(), (std::vector<std::string>{"Start"}));
    EXPECT_FALSE(MenuController::first_time_in_menu);
    // The save held no gold, so the 100 coins can only come from the menu setting up a new player
    // and writing that to the store.
    EXPECT_EQ(store->saved().at("gold"), 100) << "the state was made ready";
    for (int n = 1; n <= 10; ++n) {
        LevelButton& b = Level(n);
        EXPECT_EQ(b.button->enabled(), n == 1) << n;
        EXPECT_EQ(b.block_image->enabled(), n != 1) << n;
        EXPECT_EQ(b.label->enabled(), n == 1) << n;
    }
    EXPECT_EQ(Level(1).label->text(), "1");

    // The panels have to be walked in this order: Tap refuses a button that is not shown, and
    // FreeRide sits on the Mode panel, which Play opens.
    ASSERT_TRUE(Tap(FindUnder("Start", "Play")));
    ASSERT_TRUE(Tap(FindUnder("Mode", "FreeRide")));
    EXPECT_EQ(ShownPanels(), (std::vector<std::string>{"Line"}));
    for (int line = 1; line <= 3; ++line) {
        eng::Image* img =
            FindUnder("Line" + std::to_string(line), "Picture")->GetComponent<eng::Image>();
        EXPECT_EQ(img->sprite(), line == 1 ? content::RulesSprites::LineOpen()
                                           : content::RulesSprites::LineClosed())
            << line;
    }
}

TEST_F(MenuSceneFixture, ComingBackShowsTheShopOrTheModeLastPlayed) {
    // The cases fix an order of precedence. The upgrade flag wins even on a first entry (second
    // case); next a first entry gives the title, even with level 4 set (last case); after that a
    // level above 0 leads to the missions and level 0, a free ride, to the lines.
    const struct {
        bool first_entry, upgrade;
        int level;
        const char* panel;
    } cases[] = {{false, true, 3, "Upgrades"},
                 {true, true, 0, "Upgrades"},
                 {false, false, 3, "Level"},
                 {false, false, 0, "Line"},
                 {true, false, 4, "Start"}};
    for (const auto& c : cases) {
        Open({{"gold", 500}, {"level", 4}}, c.first_entry, c.upgrade, c.level);
        EXPECT_EQ(ShownPanels(), (std::vector<std::string>{c.panel})) << c.panel;
        // Opening the menu uses the flag up, so that a later visit does not land in the shop
        // again.
        EXPECT_FALSE(MenuController::load_upgrade);
    }
    // The ride's upgrade button sets the flag through its hook.
    MenuController::load_upgrade = false;
    ASSERT_TRUE(RideHooks::open_upgrade_shop);
    RideHooks::open_upgrade_shop();
    EXPECT_TRUE(MenuController::load_upgrade);
}

TEST_F(MenuSceneFixture, AnOpenLevelStartsItsMissionOnLineOne) {
    Open({{"gold", 500}, {"level", 3}});
    // Any line but 1 would do here: it is left over from a free ride, and starting the mission has
    // to put it back to 1.
    StaticData::CurrentLine = 5;
    EXPECT_FALSE(Tap(&Level(4).gameObject())) << "closed";
    ASSERT_TRUE(Tap(FindUnder("Start", "Play")));
    ASSERT_TRUE(Tap(FindUnder("Mode", "Missions")));
    ASSERT_TRUE(Tap(&Level(3).gameObject()));
    EXPECT_EQ(StaticData::CurrentLevel, 3);
    EXPECT_EQ(StaticData::CurrentLine, 1);
    EXPECT_FALSE(Shown("Loading")) << "no loading panel for a mission";
    // The load is delayed: after one step the menu is still the active scene, and after three in
    // all the ride must be.
    runtime.Step();
    EXPECT_FALSE(RideLoaded()) << "the menu stays a frame longer";
    runtime.Steps(2);
    EXPECT_TRUE(RideLoaded());
}

TEST_F(MenuSceneFixture, FreeRideStartsOnOpenLinesOnlyAndWarnsOtherwise) {
    Open({{"gold", 500}, {"line", 2}}, false);
    ASSERT_EQ(ShownPanels(), (std::vector<std::string>{"Line"}));
    ASSERT_TRUE(Tap(FindAny("Line3")));
    EXPECT_TRUE(Shown("Warning"));
    EXPECT_EQ(StaticData::CurrentLine, 1) << "nothing else changes";
    EXPECT_FALSE(Shown("Loading"));
    // Three steps are as many as the good start further down gets, so still being in the menu
    // afterwards means that no ride was queued.
    runtime.Steps(3);
    EXPECT_FALSE(RideLoaded());
    ASSERT_TRUE(Tap(FindUnder("Warning", "Close")));
    EXPECT_FALSE(Shown("Warning"));

    // A mission number left from before must go back to 0, since 0 is what marks a free ride.
    StaticData::CurrentLevel = 7;
    ASSERT_TRUE(Tap(FindAny("Line2")));
    EXPECT_EQ(StaticData::CurrentLine, 2);
    EXPECT_EQ(StaticData::CurrentLevel, 0);
    EXPECT_TRUE(Shown("Loading"));
    runtime.Steps(3);
    EXPECT_TRUE(RideLoaded());
}

TEST_F(MenuSceneFixture, TheLineArrowsPageThroughAndTurnEachOtherBackOn) {
    Open({}, false);
    eng::GameObject* prev = FindAny("PrevLines");
    eng::GameObject* next = FindAny("NextLines");
    auto pages = [&] {
        std::vector<int> shown;
        // Shown gives a bool, stored as 0 or 1, so {1, 0, 0} reads as "only the first page".
        for (int p = 1; p <= 3; ++p) shown.push_back(Shown(("Page" + std::to_string(p)).c_str()));
        return shown;
    };
    EXPECT_EQ(pages(), (std::vector<int>{1, 0, 0}));
    // Prev starts switched off on the first page. The same arrow answers further down only because
    // a step forward turned it on.
    EXPECT_FALSE(Tap(prev));
    EXPECT_TRUE(Tap(next));
    EXPECT_TRUE(Tap(next));
    EXPECT_EQ(pages(), (std::vector<int>{0, 0, 1}));
    EXPECT_FALSE(Tap(next)) << "the last page";
    EXPECT_TRUE(Tap(prev));
    EXPECT_EQ(pages(), (std::vector<int>{0, 1, 0}));
    EXPECT_TRUE(Tap(next)) << "on again after a step back";
}

TEST_F(MenuSceneFixture, FreeGamesOpensItsPage) {
    auto opener = std::make_unique<eng::RecordingUrlOpener>();
    // The reference has to be taken before the move, which leaves `opener` empty; the object it
    // points to stays where it is.
    eng::RecordingUrlOpener& urls = *opener;
    eng::Application::SetUrlOpener(std::move(opener));
    Open();
    ASSERT_TRUE(Tap(FindUnder("Start", "FreeGames")));
    ASSERT_EQ(urls.opened().size(), 1u);
    EXPECT_EQ(urls.opened()[0],
              FindAny(content::MenuNames::kController)->GetComponent<MenuController>()->URL);
    // Comes after the last use of `urls`, since the recorder may be gone once it is replaced.
    eng::Application::SetUrlOpener(nullptr);
    // The services' controls on the title panel.
    for (const char* name : {"FacebookButton", "PrivacyButton", "CrossPromoCanvas"})
        EXPECT_NE(FindUnder("Start", name), nullptr) << name;
}

namespace {

// A controller of our own making, with `buttons` level buttons and `pages` line pages.
struct MenuControllerFixture : ::testing::Test {
    eng::Runtime runtime;
    eng::Transform* grid = nullptr;
    std::vector<LevelButton*> buttons;
    std::vector<eng::GameObject*> pages;
    MenuController* menu = nullptr;

    // Call FreshRun first: the controller reads the progress while it is being added. `order`
    // holds indexes into `buttons`, counted from 0, and sets the sequence of the controller's
    // list; left empty, the list follows the sibling order.
    void Make(int button_count, int page_count, std::vector<int> order = {}) {
        grid = &eng::GameObject::Create("Grid").transform();
        for (int i = 0; i < button_count; ++i) {
            eng::GameObject& b = eng::GameObject::Create("Button" + std::to_string(i + 1), grid);
            LevelButton& lb = b.AddComponent<LevelButton>();
            lb.button = &b.AddComponent<eng::Button>();
            // Starts off, so that a button found enabled later was opened by the controller.
            lb.button->SetEnabled(false);
            lb.label = &eng::GameObject::Create("Label", &b.transform()).AddComponent<eng::Text>();
            buttons.push_back(&lb);
        }
        for (int p = 0; p < page_count; ++p) {
            pages.push_back(&eng::GameObject::Create("Page" + std::to_string(p)));
            // Only the first page shows, in step with a line_id that starts at 0.
            pages.back()->SetActive(p == 0);
        }
        // The lists are filled in the callback and not after the call, because the tests look at
        // the opened buttons straight after Make, without a step in between.
        menu =
            &eng::GameObject::Create("Menu").AddComponent<MenuController>([&](MenuController& m) {
                if (order.empty())
                    for (LevelButton* b : buttons) m.level_buttons.emplace_back(b);
                else
                    for (int i : order) m.level_buttons.emplace_back(buttons[std::size_t(i)]);
                for (eng::GameObject* p : pages) m.line_groups.emplace_back(p);
            });
    }
    void TearDown() override {
        StaticData::Reset();
        MenuController::first_time_in_menu = true;
    }
};

}  // namespace

TEST_F(MenuControllerFixture, LevelNumbersComeFromTheButtonsPlacesAmongTheirSiblings) {
    FreshRun({{"gold", 10}, {"level", 2}});
    Make(3, 1, {2, 0, 1});  // the array lists the third button first
    // The number is the place in the grid plus one, whatever the list says: buttons[2] is first in
    // the list and still gets 3.
    EXPECT_EQ(buttons[2]->id, 3);
    EXPECT_EQ(buttons[2]->label->text(), "3");
    EXPECT_EQ(buttons[0]->id, 1);
    // Opening goes by the list instead. Two open levels cover its first two entries, buttons[2]
    // and buttons[0], which leaves buttons[1] closed.
    EXPECT_FALSE(buttons[1]->button->enabled()) << "level 2's place in the array is the third";
    menu->LoadLevel(buttons[2]);
    EXPECT_EQ(StaticData::CurrentLevel, 3);
}

TEST_F(MenuControllerFixture, AShortGridOpensTheButtonsItHas) {
    FreshRun({{"gold", 10}, {"level", 10}});
    // Has to exist before Make, since the warning is logged while the controller is being added.
    eng::LogCapture log;
    Make(3, 1);
    for (LevelButton* b : buttons) EXPECT_TRUE(b->button->enabled());
    EXPECT_EQ(log.Count(eng::LogLevel::Warning, "3 level buttons for 10 open levels"), 1);
}

TEST_F(MenuControllerFixture, ArrowsStopAtTheEndsWithoutLeavingThePages) {
    FreshRun();
    Make(1, 3);
    eng::Button& next = eng::GameObject::Create("Next").AddComponent<eng::Button>();
    eng::Button& prev = eng::GameObject::Create("Prev").AddComponent<eng::Button>();
    auto shown = [&] {
        std::vector<int> out;
        for (auto* p : pages) out.push_back(p->activeSelf());
        return out;
    };
    // Calling the methods directly skips the check in Tap, so the limits tested here are those of
    // the controller itself. Two calls take line_id from 0 to 2, the last of three pages.
    menu->NextLines(&next);
    menu->NextLines(&next);
    EXPECT_EQ(shown(), (std::vector<int>{0, 0, 1}));
    EXPECT_FALSE(next.interactable());
    menu->NextLines(&next);  // a tap that still gets through
    EXPECT_EQ(menu->line_id, 2);
    EXPECT_EQ(shown(), (std::vector<int>{0, 0, 1}));
    menu->PrevLines(&prev);
    menu->PrevLines(&prev);
    EXPECT_EQ(shown(), (std::vector<int>{1, 0, 0}));
    EXPECT_FALSE(prev.interactable());
    EXPECT_FALSE(next.interactable()) << "the other arrow is the scene's to turn back on";
    menu->PrevLines(&prev);
    EXPECT_EQ(menu->line_id, 0);
}

// Erasing starts over for good: the state in memory goes back to a new player's too, so the
// next save (after any coin award) cannot write the old progress back.
TEST_F(MenuControllerFixture, ClearStartsOverInMemoryAndInTheStore) {
    eng::MemoryPrefsStore& store = FreshRun({{"gold", 777}, {"level", 4}, {"engine", 2}});
    Make(10, 1);
    menu->Clear();
    EXPECT_EQ(StaticData::gold, 100);
    EXPECT_EQ(StaticData::LastLevel, 1);
    // Clear has already written the store by itself; the Save below is a second write.
    EXPECT_EQ(store.saved().at("gold"), 100);
    // Saves from memory. Had Clear reset only the store, this would bring level 4 and engine 2
    // back.
    StaticData::Save();
    // A full save writes every key, not just those the test began with, so a newly added saved key
    // changes this count.
    EXPECT_EQ(store.saved().size(), 17u);
    EXPECT_EQ(store.saved().at("level"), 1);
    EXPECT_EQ(store.saved().at("engine"), 0);
}
