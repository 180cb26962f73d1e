// Every panel of the menu fits the screen at the sizes players have: nothing runs off the
// edges, no button covers another, and every button can be reached.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/engine/UiTestSupport.h"
#include "tests/menu/MenuSceneFixture.h"

using namespace metro;
using metro::testing::FindAny;
using metro::testing::MenuSceneFixture;

namespace {

struct MenuLayout : MenuSceneFixture {
    // Active objects under `t` with a T, skipping the hidden cross-promotion banner.
    template <class T>
    void Collect(eng::Transform& t, std::vector<T*>& out) {
        const eng::GameObject& g = t.gameObject();
        if (!g.activeInHierarchy() || g.name() == "CrossPromoCanvas") return;
        if (T* c = g.GetComponent<T>(); c && c->enabled()) out.push_back(c);
        for (int i = 0; i < t.childCount(); ++i) Collect(t.GetChild(i), out);
    }
};

bool Inside(eng::Rect r, float w, float h) {
    constexpr float kSlack = 0.5f;
    return r.xMin() >= -kSlack && r.yMin() >= -kSlack && r.xMax() <= w + kSlack &&
           r.yMax() <= h + kSlack;
}

bool Overlap(eng::Rect a, eng::Rect b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

}  // namespace

TEST_F(MenuLayout, EveryPanelFitsTheScreenAtEverySize) {
    const struct {
        int w, h;
    } sizes[] = {{1280, 720}, {2340, 1080}, {1024, 768}, {2560, 1080}, {844, 390}, {832, 390}};
    const char* panels[] = {"Start",    "Mode",         "Level",  "Line",
                            "Upgrades", "Achievements", "Loading"};
    for (const auto& size : sizes) {
        uitest::ScreenSize screen(size.w, size.h);
        // Progress enough that every kind of row shows: open and closed levels and lines,
        // a track at its top level, achievements.
        Open({{"gold", 900},
              {"level", 4},
              {"line", 2},
              {"engine", 9},
              {"AchivLvl_On Target", 3},
              {"AchivLvl_Money Maker", 1}});
        for (const char* panel : panels) {
            SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h) + " " + panel);
            for (const char* p : panels) FindAny(p)->SetActive(std::string(p) == panel);
            runtime.Step();
            eng::Transform& root = FindAny(panel)->transform();
            std::vector<eng::Text*> texts;
            Collect(root, texts);
            for (eng::Text* t : texts)
                EXPECT_TRUE(Inside(t->rectTransform().screenRect(), float(size.w), float(size.h)))
                    << t->gameObject().name() << " \"" << t->text() << "\" runs off the screen";
            std::vector<eng::Button*> buttons;
            Collect(root, buttons);
            // The cross-promotion banner, hidden until a promotion loads, must not land on
            // the title's buttons when it shows.
            if (std::string(panel) == "Start") {
                for (eng::Button* b : buttons)
                    EXPECT_FALSE(Overlap(eng::RectTransform::Of(b->gameObject()).screenRect(),
                                         eng::RectTransform::Of(*FindAny("Banner")).screenRect()))
                        << b->gameObject().name() << " under the banner";
            }
            for (std::size_t i = 0; i < buttons.size(); ++i) {
                const eng::Rect r = eng::RectTransform::Of(buttons[i]->gameObject()).screenRect();
                const std::string name = buttons[i]->gameObject().name();
                EXPECT_TRUE(Inside(r, float(size.w), float(size.h))) << name;
                if (buttons[i]->IsInteractable()) {
                    EXPECT_TRUE(eng::EventSystem::current()->IsNavigable(*buttons[i])) << name;
                }
                for (std::size_t j = i + 1; j < buttons.size(); ++j)
                    EXPECT_FALSE(
                        Overlap(r, eng::RectTransform::Of(buttons[j]->gameObject()).screenRect()))
                        << name << " and " << buttons[j]->gameObject().name();
            }
        }
    }
}

// A mission tile keeps its goal, number (or lock), stars and reward in bands of their own,
// at every size, whether the mission is open or not.
TEST_F(MenuLayout, MissionTilePartsNeverCoverEachOther) {
    const char* parts[] = {"Goal", "Number", "Stars", "Reward"};
    const char* closed_parts[] = {"Goal", "Lock", "Reward"};
    for (const auto& size : {std::pair{1280, 720}, std::pair{844, 390}, std::pair{1024, 768}}) {
        uitest::ScreenSize screen(size.first, size.second);
        Open({{"gold", 900}, {"level", 4}});
        for (const char* p : {"Start", "Level"}) FindAny(p)->SetActive(std::string(p) == "Level");
        runtime.Step();
        for (int level = 1; level <= StaticData::kLevels; ++level) {
            eng::Transform& tile = FindAny("Level" + std::to_string(level))->transform();
            const bool open = level <= StaticData::LastLevel;
            std::vector<const char*> names(open ? std::begin(parts) : std::begin(closed_parts),
                                           open ? std::end(parts) : std::end(closed_parts));
            for (std::size_t i = 0; i < names.size(); ++i)
                for (std::size_t j = i + 1; j < names.size(); ++j) {
                    const eng::Rect a =
                        eng::RectTransform::Of(tile.Find(names[i])->gameObject()).screenRect();
                    const eng::Rect b =
                        eng::RectTransform::Of(tile.Find(names[j])->gameObject()).screenRect();
                    EXPECT_FALSE(Overlap(a, b))
                        << "mission " << level << ": " << names[i] << " covers " << names[j]
                        << " at " << size.first << "x" << size.second;
                }
        }
    }
}
