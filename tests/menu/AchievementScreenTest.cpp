/*
 * Checks how an AchievementGroup arranges its rows from the saved achievement levels: which rows
 * show, which layout's slots they move to, and what happens when no layout has the right number of
 * slots. Open() puts the saved values in place, initializes StaticData, builds the screen by hand
 * and activates it last, so the results can be read as soon as it returns. The tests compare rows
 * and slots by world position. The runtime must be alive before Open() runs, and StaticData is
 * shared by all tests, so it is reset after each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "menu/AchievementGroup.h"
#include "menu/AchivView.h"
#include "tests/menu/MenuTestKit.h"

using namespace metro;
using metro::testing::FreshRun;

namespace {

// The names serve as the rows' keys and as the tail of the saved "AchivLvl_" keys, so both uses
// depend on the same spelling.
const char* const kNames[] = {"Careful Driver", "On Target", "Speed Lover", "Station Collector",
                              "Money Maker"};

// An achievements screen of our own: the rows in the table's order, all at one place, and
// `layouts` layouts: layout k has k slots stacked 100 units apart.
struct ScreenFixture : ::testing::Test {
    // The pointers below refer to objects made in this runtime and do not own them, so they must
    // not be used once it is destroyed.
    eng::Runtime runtime;
    eng::GameObject* screen = nullptr;
    AchievementGroup* group = nullptr;
    std::vector<AchivView*> rows;
    std::vector<eng::RectTransform*> layouts;
    eng::GameObject* none = nullptr;

    void Open(eng::PrefsStore::Values saved, int layout_count = 5) {
        FreshRun(std::move(saved));
        StaticData::Init();
        eng::RectTransform& canvas = eng::RectTransform::Create("Canvas");
        canvas.gameObject().AddComponent<eng::Canvas>();
        eng::RectTransform& s = eng::RectTransform::Create("Screen", &canvas.transform());
        screen = &s.gameObject();
        // Stays inactive while it is filled, so that the group first becomes active with its
        // layouts, rows and message already set.
        screen->SetActive(false);
        for (int k = 1; k <= layout_count; ++k) {
            eng::RectTransform& layout =
                eng::RectTransform::Create("Layout" + std::to_string(k), &s.transform());
            // Each layout has its own x, 14 for Layout2 and 35 for Layout5, so a row put into the
            // wrong layout shows up in x even where the slot heights agree.
            layout.SetAnchoredPosition({float(k) * 7.0f, 20});
            for (int i = 0; i < k; ++i)
                eng::RectTransform::Create("Slot", &layout.transform())
                    .SetAnchoredPosition({0, -100.0f * float(i)});
            layouts.push_back(&layout);
        }
        for (const char* name : kNames) {
            eng::RectTransform& r = eng::RectTransform::Create(name, &s.transform());
            r.SetSizeDelta({400, 80});
            eng::Text& label =
                eng::GameObject::Create("Level", &r.transform()).AddComponent<eng::Text>();
            rows.push_back(&r.gameObject().AddComponent<AchivView>([&](AchivView& v) {
                v.key = name;
                v.level_label = &label;
            }));
        }
        none = &eng::GameObject::Create("None", &s.transform());
        none->SetActive(false);
        group = &screen->AddComponent<AchievementGroup>([&](AchievementGroup& g) {
            for (auto* l : layouts) g.parents.emplace_back(l);
            for (auto* r : rows) g.achievs.emplace_back(r);
            g.no_achieves_label = none;
        });
        screen->SetActive(true);
    }
    // StaticData is not part of the fixture, so its values would otherwise carry over into the
    // next test.
    void TearDown() override { StaticData::Reset(); }
    // Maps the rectangle's local origin to world space, which makes a row and a slot comparable
    // although their parents may differ. The object must have a RectTransform.
    static eng::Vector2 Where(const eng::Component& c) {
        return c.gameObject().GetComponent<eng::RectTransform>()->localToWorld().Apply({0, 0});
    }
    // One entry per row in the order of kNames, 1 when the row is active and 0 when it is hidden.
    std::vector<int> RowsShown() const {
        std::vector<int> out;
        for (auto* r : rows) out.push_back(r->gameObject().activeSelf());
        return out;
    }
};

}  // namespace

TEST_F(ScreenFixture, WithoutAchievementsOnlyTheMessageShows) {
    Open({{"gold", 1}});
    EXPECT_TRUE(none->activeSelf());
    EXPECT_EQ(RowsShown(), (std::vector<int>{0, 0, 0, 0, 0}));
}

TEST_F(ScreenFixture, UnlockedAchievementsArePackedIntoTheLayoutForTheirNumber) {
    const struct {
        std::vector<int> levels;  // per row of the table
        int layout;
    } cases[] = {
        {{0, 0, 1, 0, 3}, 2},
        {{1, 2, 3, 4, 5}, 5},
        {{0, 1, 0, 0, 0}, 1},
    };
    // In the first case two levels are above zero, so layouts[1] with its two slots is expected:
    // "Speed Lover" takes slot 0 and "Money Maker" slot 1, 100 units below.
    for (const auto& c : cases) {
        eng::PrefsStore::Values saved{{"gold", 1}};
        for (std::size_t i = 0; i < 5; ++i)
            saved[std::string("AchivLvl_") + kNames[i]] = c.levels[i];
        // Each case needs a new runtime at the same address, because the fixture still destroys
        // this member at the end. The vectors are cleared since Open() appends to them and their
        // pointers belong to the old runtime.
        runtime.~Runtime();
        new (&runtime) eng::Runtime();
        rows.clear();
        layouts.clear();
        Open(saved);
        EXPECT_FALSE(none->activeSelf());
        const eng::Transform& layout = layouts[std::size_t(c.layout - 1)]->transform();
        // Moves on only for unlocked rows, as the continue below skips the increment; locked rows
        // therefore must not leave gaps in the layout.
        int slot = 0;
        for (std::size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(rows[i]->gameObject().activeSelf(), c.levels[i] > 0) << i;
            if (c.levels[i] == 0) continue;
            EXPECT_EQ(rows[i]->level_label->text(), "LEVEL " + std::to_string(c.levels[i]));
            const eng::Vector2 at = Where(layout.GetChild(slot++).gameObject().transform());
            EXPECT_NEAR(Where(*rows[i]).x, at.x, 1e-3f) << i;
            EXPECT_NEAR(Where(*rows[i]).y, at.y, 1e-3f) << i;
        }
    }
}

TEST_F(ScreenFixture, AScreenWithTooFewLayoutsLeavesTheRowsWhereTheyAre) {
    // Has to exist before Open(), since the screen is activated in there and nothing runs
    // afterwards that could log the warning.
    eng::LogCapture log;
    // Three achievements are unlocked, but only the layouts with one and two slots are built.
    Open({{"gold", 1},
          {"AchivLvl_Careful Driver", 1},
          {"AchivLvl_On Target", 1},
          {"AchivLvl_Money Maker", 2}},
         2);
    EXPECT_EQ(RowsShown(), (std::vector<int>{1, 1, 0, 0, 1}));
    EXPECT_EQ(log.Count(eng::LogLevel::Warning, "no layout for 3"), 1);
    // The rows are all created at one place and slots lie 100 units apart, so equal heights for
    // the first and the last unlocked row mean that they were not spread over slots.
    EXPECT_NEAR(Where(*rows[0]).y, Where(*rows[4]).y, 1e-3f) << "not moved";
}
