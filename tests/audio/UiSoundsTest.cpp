#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/UiSounds.h"
#include "engine/backends/null/NullAudioBackend.h"
#include "engine/core/Time.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/Button.h"
#include "rules/GameSettings.h"
#include "tests/menu/MenuSceneFixture.h"
#include "tests/sim/RideSim.h"

using namespace metro;
using metro::testing::FindAny;
using metro::testing::FindUnder;
using metro::testing::GameRide;
using metro::testing::MenuSceneFixture;

namespace {

eng::AudioSource* Source(std::string_view name) {
    eng::GameObject* g = FindAny(name);
    return g ? g->GetComponent<eng::AudioSource>() : nullptr;
}

// A source of the interface's sound board, which lives outside the loaded scene.
eng::AudioSource* Cue(UiSounds::Cue cue) {
    UiSounds* board = UiSounds::Instance.get();
    return board ? board->sources[std::size_t(cue)].get() : nullptr;
}

// The gain the sound device is given for the source's voice.
float HeardVolume(const eng::AudioSource& s) {
    auto& backend = static_cast<eng::NullAudioBackend&>(eng::AudioBackend::Current());
    const eng::NullAudioBackend::Voice* v = backend.Find(s.voice());
    return v ? v->volume : -1.0f;
}

// A press as the player makes it (pointer or Enter), not a call of its listeners.
bool Press(eng::GameObject* object) {
    eng::Button* b = object ? object->GetComponent<eng::Button>() : nullptr;
    if (!b || !b->IsInteractable()) return false;
    b->OnSubmit();
    return true;
}

// The simulator ends with the ride's result; the player looks at the result screen for a
// while (2.5 s), and `look` sees each frame of it until it returns true.
template <class Look>
bool LookAtTheResult(Look&& look) {
    for (int f = 0; f < 150; ++f) {
        eng::Runtime::Current().Step();
        if (look()) return true;
    }
    return false;
}

}  // namespace

using UiSoundsMenu = MenuSceneFixture;

// Every button clicks, the menu has its music, both follow the volume settings at once,
// and the click board outlives the menu while the music ends with it.
TEST_F(UiSoundsMenu, ButtonsClickAndTheMenuPlaysItsLoopUnderTheVolumeSettings) {
    eng::AudioBackend::Install(std::make_unique<eng::NullAudioBackend>());
    Open({{"gold", 500}, {"level", 3}});
    eng::AudioSource* click = Cue(UiSounds::Cue::Click);
    eng::AudioSource* music = Source("MenuMusic");
    ASSERT_TRUE(click && music);
    runtime.Step();
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FALSE(click->isPlaying());

    ASSERT_TRUE(Press(FindUnder("Start", "Play")));
    EXPECT_TRUE(click->isPlaying());
    EXPECT_FLOAT_EQ(HeardVolume(*click), click->volume());

    GameSettings::Set(GameSettings::Setting::FxVolume, 50);
    EXPECT_FLOAT_EQ(HeardVolume(*click), 0.5f * click->volume());
    EXPECT_FLOAT_EQ(HeardVolume(*music), music->volume()) << "the ambience has its own volume";
    GameSettings::Set(GameSettings::Setting::AmbienceVolume, 0);
    EXPECT_EQ(HeardVolume(*music), 0.0f);
    GameSettings::Set(GameSettings::Setting::AmbienceVolume, 100);
    GameSettings::Set(GameSettings::Setting::Mute, 1);
    EXPECT_EQ(HeardVolume(*click), 0.0f);
    EXPECT_EQ(HeardVolume(*music), 0.0f);
    GameSettings::Set(GameSettings::Setting::Mute, 0);
    EXPECT_FLOAT_EQ(HeardVolume(*music), music->volume());

    ASSERT_TRUE(Press(FindUnder("Mode", "Missions")));
    ASSERT_TRUE(Press(&Level(3).gameObject()));
    runtime.Steps(3);
    ASSERT_TRUE(RideLoaded());
    EXPECT_EQ(Source("MenuMusic"), nullptr);
    EXPECT_EQ(Cue(UiSounds::Cue::Click), click) << "the board lives on across scenes";
    GameSettings::Reset();
}

// The rules' cues come with the events the player sees: a penalty with the coins charged,
// a coin with each boarding fare, the fanfare with the win screen.
TEST(UiSoundsRide, RuleEventsHaveTheirSounds) {
    struct Case {
        const char* name;
        SimOptions options;
        UiSounds::Cue cue;  // must sound
        const char* when;   // at the first event of this type
    };
    SimOptions skipping;
    skipping.line = 1;
    skipping.skipStops = true;
    skipping.prefs = {{"gold", 5000}, {"first time", 0}};
    SimOptions boarding;
    boarding.line = 1;
    boarding.prefs = {{"gold", 5000}, {"first time", 0}};
    SimOptions mission;
    mission.level = 1;
    mission.prefs = {{"first time", 0}};
    const Case cases[] = {{"penalty", skipping, UiSounds::Cue::Penalty, "penalty"},
                          {"coin", boarding, UiSounds::Cue::Coin, "board"},
                          {"achievement", boarding, UiSounds::Cue::Achievement, "achievement"},
                          {"win", mission, UiSounds::Cue::Win, "win"}};
    for (const Case& c : cases) {
        bool heard = false, event_seen = false;
        const auto run = GameRide(c.options, {}, [&] {
            const auto listen = [&] {
                eng::AudioSource* s = Cue(c.cue);
                if (s && s->isPlaying()) heard = true;
                return heard;
            };
            if (listen()) return false;  // stop at the first cue
            if (MainController::Instance && MainController::Instance->ResultShown())
                return !LookAtTheResult(listen);
            return true;
        });
        for (const auto& e : run.events)
            if (e.Find("type") && e.Find("type")->AsString() == c.when) event_seen = true;
        EXPECT_TRUE(event_seen) << c.name;
        EXPECT_TRUE(heard) << c.name;
    }
}

// Every achievement of a mission is heard, the one that comes with the win screen at the
// last stop included (mission 1's ON TARGET), and the win's fanfare follows its jingle.
TEST(UiSoundsRide, EveryAchievementIsHeardTheOneWithTheWinIncluded) {
    SimOptions mission;
    mission.level = 1;
    mission.prefs = {{"first time", 0}};
    std::vector<long long> jingles, fanfares;  // frames at which each began
    bool jingle = false, fanfare = false;
    const auto look = [&] {
        const auto starts = [](UiSounds::Cue cue, bool& was, std::vector<long long>& at) {
            eng::AudioSource* s = Cue(cue);
            const bool now = s && s->isPlaying();
            if (now && !was) at.push_back(eng::Time::frameCount());
            was = now;
        };
        starts(UiSounds::Cue::Achievement, jingle, jingles);
        starts(UiSounds::Cue::Win, fanfare, fanfares);
    };
    const auto run = GameRide(mission, {}, [&] {
        look();
        if (!MainController::Instance || !MainController::Instance->ResultShown()) return true;
        LookAtTheResult([&] {
            look();
            return false;
        });
        return false;
    });
    const auto achievements = run.OfType("achievement");
    ASSERT_GE(achievements.size(), 2u) << run.text;
    const auto wins = run.OfType("win");
    ASSERT_EQ(wins.size(), 1u);
    ASSERT_EQ(jingles.size(), achievements.size());
    for (std::size_t i = 0; i < jingles.size(); ++i) {
        const auto at = (long long)achievements[i]->Find("frame")->AsNumber();
        EXPECT_GE(jingles[i], at);
        EXPECT_LE(jingles[i], at + 1) << "the jingle comes with the popup";
    }
    ASSERT_EQ(fanfares.size(), 1u);
    EXPECT_GT(fanfares[0], jingles.back()) << "the fanfare waits for the last jingle";
}
