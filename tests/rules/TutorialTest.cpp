/*
 * Checks which texts the tutorial shows before a ride, when the ride is let go and what is saved
 * on the way. Each fixture test goes through Start, which fills the store, builds a paused ride
 * and initialises the tutorial on it, and then taps through the texts. The expected texts come
 * from Tutorial::Texts(), where part 0 is the introduction and part n the briefing of mission n.
 * The tests of the texts themselves need no ride: they call the static functions directly and pin
 * the wording that the fixture tests take as given.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "tests/rules/RulesFixture.h"

using namespace metro;
using metro::testing::RulesFixture;

namespace {

// The ride held at its start, as the ride controller hands over to the tutorial.
struct TutorialFixture : RulesFixture {
    eng::LogCapture quiet;  // the rules find none of the missions' stations on this line
    Tutorial* tutor = nullptr;
    eng::Text* label = nullptr;

    // The saved values and the level are in place before the ride and the tutorial are built, and
    // the ride is paused before Init, since TapThrough expects it held from the first text on. A
    // second call in one test builds a new panel and points tutor and label at it, so each case
    // taps its own tutorial.
    void Start(int level, eng::PrefsStore::Values saved) {
        Store(std::move(saved));
        StaticData::CurrentLevel = level;
        Line("ETSTE", {"Only"});
        Ride(level);
        mc->Pause();
        eng::GameObject& panel = eng::GameObject::Create("Tutorial");
        label = &Label("Text", &panel.transform());
        // The callback hands over the label while the component is being added, so it is set
        // before Init needs it.
        tutor = &panel.AddComponent<Tutorial>([&](Tutorial& t) { t.label = label; });
        panel.SetActive(false);
        tutor->Init();
    }
    // Taps until the ride runs; the texts shown, in order.
    std::vector<std::string> TapThrough() {
        std::vector<std::string> shown;
        // The limit of 50 ends the loop if the tutorial does not stop showing; the longest run
        // expected here is 10 texts, 8 of the introduction and 2 of a briefing. With nothing to
        // show the result is empty, and the ride must be running all the same.
        for (int taps = 0; tutor->Showing() && taps < 50; ++taps) {
            shown.push_back(label->text());
            EXPECT_TRUE(mc->pause) << "held while a text shows";
            tutor->Click();
        }
        EXPECT_FALSE(mc->pause);
        EXPECT_EQ(eng::Time::timeScale(), 1.0f);
        return shown;
    }
};

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

TEST_F(TutorialFixture, ShowsTheIntroductionOnTheFirstRideAndEachMissionsBriefing) {
    const auto texts = Tutorial::Texts();
    // An empty store counts as a first ride. Level 0 is the free ride and has no briefing, so it
    // shows part 0 the first time and nothing later.
    const struct {
        const char* what;
        int level;
        eng::PrefsStore::Values saved;
        std::vector<std::string> expected;
    } cases[] = {
        {"first ride, mission 1", 1, {}, Join(texts[0], texts[1])},
        {"first ride, free ride", 0, {}, texts[0]},
        {"a later free ride", 0, {{"gold", 5}, {"first time", 0}}, {}},
        {"mission 3", 3, {{"gold", 5}, {"first time", 0}, {"level", 3}}, texts[3]},
        {"mission 9", 9, {{"gold", 5}, {"first time", 0}, {"level", 9}}, texts[9]},
        // A store edited by hand: the introduction goes on with the mission being played.
        {"first ride, mission 5",
         5,
         {{"gold", 5}, {"first time", 1}, {"level", 5}},
         Join(texts[0], texts[5])},
    };
    for (const auto& c : cases) {
        Start(c.level, c.saved);
        EXPECT_EQ(TapThrough(), c.expected) << c.what;
        EXPECT_FALSE(StaticData::first_time) << c.what;
    }
}

TEST_F(TutorialFixture, TheIntroductionIsSavedAsDoneAtItsLastTap) {
    Start(1, {});
    // The introduction has 8 texts, so the store must still hold 1 before each of the 8 taps and 0
    // after the last one. A player who leaves halfway therefore gets the introduction again.
    for (int tap = 1; tap <= 8; ++tap) {
        EXPECT_EQ(store->saved().at("first time"), 1) << tap;
        tutor->Click();
    }
    EXPECT_EQ(store->saved().at("first time"), 0);
    EXPECT_TRUE(tutor->Showing()) << "the briefing follows";
    EXPECT_EQ(label->text(), Tutorial::Texts()[1][0]);
}

// A left-handed player with the levers swapped is sent to the lever on the right; the other
// texts name the levers by what they do and stay as they are.
TEST_F(TutorialFixture, TheIntroductionNamesTheSideTheSpeedLeverIsOn) {
    const auto texts = Tutorial::Texts();
    Start(0, {{"swap levers", 1}});
    const std::vector<std::string> shown = TapThrough();
    ASSERT_EQ(shown.size(), texts[0].size());
    for (std::size_t i = 0; i + 1 < shown.size(); ++i) EXPECT_EQ(shown[i], texts[0][i]) << i;
    EXPECT_EQ(shown.back(), "Now, turn up the right lever and start moving. Good luck!");

    // Swapped back from the pause screen while that text shows: it reads as written again.
    Start(0, {});
    // Seven taps on 8 texts leave the last one showing.
    for (std::size_t i = 0; i + 1 < texts[0].size(); ++i) tutor->Click();
    EXPECT_EQ(label->text(), texts[0].back());
    // No tap or frame follows the change, so the label has to follow the setting at once.
    GameSettings::Set(GameSettings::Setting::SwapLevers, 1);
    EXPECT_EQ(label->text(), "Now, turn up the right lever and start moving. Good luck!");
    GameSettings::Set(GameSettings::Setting::SwapLevers, 0);
    EXPECT_EQ(label->text(), texts[0].back());
}

TEST(TutorialTexts, ForLeversSwapsTheSidesBothWays) {
    // Both sides stand in one text because two plain replacements in a row would fail here: left
    // to right and then right to left would make both levers left.
    EXPECT_EQ(Tutorial::ForLevers("the left lever, then the right lever", true),
              "the right lever, then the left lever");
    EXPECT_EQ(Tutorial::ForLevers("the left lever, then the right lever", false),
              "the left lever, then the right lever");
    EXPECT_EQ(Tutorial::ForLevers("the left side", true), "the left side");
}

TEST(TutorialTexts, KeepTheirApostrophesSpacesAndLineBreak) {
    const auto t = Tutorial::Texts();
    std::vector<std::size_t> lengths;
    for (const auto& part : t) lengths.push_back(part.size());
    // One count per part, the introduction first. A text added to or taken from part 0 also
    // changes the 8 taps expected above.
    EXPECT_EQ(lengths, (std::vector<std::size_t>{8, 2, 4, 1, 2, 2, 2, 1, 1, 3, 2}));
    // The escapes keep the curly apostrophe apart from the straight one in part 2; part 6 uses
    // both.
    EXPECT_EQ(t[1][1], "It\u2019s pretty easy, you can do it.");
    EXPECT_EQ(t[2][1], "Turn down a speed lever.\nAnd then, turn up the brake.");
    EXPECT_EQ(t[2][3], "You'll see a red stop sign. Stop your train in front of it.");
    EXPECT_EQ(t[3][0],
              "Next lesson. Speed up the train to 70km/h and then stop it at the station. ");
    EXPECT_EQ(t[6][1],
              "Reach Gare de l'Est Station within 5 minutes and don\u2019t forget to stop at each "
              "station.");
    EXPECT_EQ(t[8][0],
              "Yesterday I achieved a record! I got to \u00c9glise de Pantin in 5 minutes. Can you "
              "beat it?");
    EXPECT_EQ(t[9][1], "Now, your destination point is  Quai de la Rap\u00e9e. ");
    EXPECT_EQ(t[10][1], "Drive there within 5 minutes. ");
}
