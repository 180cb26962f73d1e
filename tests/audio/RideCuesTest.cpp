#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/RideCues.h"
#include "audio/UiSounds.h"
#include "content/audio/UiSoundBoard.h"
#include "engine/backends/null/NullAudioBackend.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "rules/StaticData.h"

using namespace metro;
using Cue = UiSounds::Cue;

namespace {

struct RideCuesFixture : ::testing::Test {
    eng::Runtime runtime;
    eng::GameObject* win = nullptr;
    eng::GameObject* lose = nullptr;

    void SetUp() override {
        eng::AudioBackend::Install(std::make_unique<eng::NullAudioBackend>());
        StaticData::gold = 100;
        StaticData::InitAchivments();
        content::EnsureUiSounds();
        win = &eng::GameObject::Create("Win");
        lose = &eng::GameObject::Create("Lose");
        for (eng::GameObject* g : {win, lose}) g->SetActive(false);
        eng::GameObject::Create("Cues").AddComponent<RideCues>([&](RideCues& c) {
            c.win_screen = win;
            c.lose_screen = lose;
        });
        runtime.Step();  // the cues' first look
    }
    void TearDown() override {
        eng::AudioBackend::Install(nullptr);
        StaticData::InitAchivments();
    }

    // An achievement reaches its next level, as the rules unlock it.
    static void Unlock() {
        Achivment& a = *StaticData::achivments.begin();
        a.SetLevel(a.Level() + 1);
    }

    static bool Playing(Cue cue) {
        eng::AudioSource* s = UiSounds::Instance->sources[std::size_t(cue)].get();
        return s && s->isPlaying();
    }
    // The cues that start sounding over the next `frames` frames, in order.
    std::vector<Cue> Heard(int frames) {
        std::vector<Cue> heard;
        bool was[UiSounds::kCues] = {};
        for (int f = 0; f < frames; ++f) {
            if (f > 0) runtime.Step();
            for (int c = 0; c < UiSounds::kCues; ++c) {
                const bool now = Playing(Cue(c));
                if (now && !was[c]) heard.push_back(Cue(c));
                was[c] = now;
            }
        }
        return heard;
    }
};

}  // namespace

// Events that come in one frame each get their cue, one after another, the first at once:
// the last stop's achievement comes with the win screen (which hides its popup in the same
// frame), an achievement with a fare.
TEST_F(RideCuesFixture, CuesThatComeTogetherAreHeardOneAfterAnother) {
    struct Case {
        const char* name;
        bool unlock, show_win, show_lose;
        int gold_change;
        std::vector<Cue> heard;
    };
    const Case cases[] = {
        {"achievement with the win", true, true, false, 0, {Cue::Achievement, Cue::Win}},
        {"achievement with the loss", true, false, true, 0, {Cue::Achievement, Cue::Lose}},
        {"achievement with a fare", true, false, false, 20, {Cue::Achievement, Cue::Coin}},
        {"charge alone", false, false, false, -10, {Cue::Penalty}},
        {"the win's reward under its fanfare", false, true, false, 300, {Cue::Win}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (eng::GameObject* g : {win, lose}) g->SetActive(false);
        Heard(200);  // whatever the last case left sounding ends
        if (c.unlock) Unlock();
        win->SetActive(c.show_win);
        lose->SetActive(c.show_lose);
        StaticData::gold += c.gold_change;
        runtime.Step();
        ASSERT_FALSE(c.heard.empty());
        EXPECT_TRUE(Playing(c.heard.front())) << "the first cue sounds at once";
        std::vector<Cue> heard = Heard(240);
        EXPECT_EQ(heard, c.heard);
    }
}

// The cues follow one another on real time while the ride's clock stands (under the
// achievement's popup).
TEST_F(RideCuesFixture, CuesFollowOnRealTimeUnderAHeldRide) {
    eng::Time::SetTimeScale(0.0f);
    Unlock();
    StaticData::gold += 10;
    runtime.Step();
    std::vector<Cue> heard = Heard(120);
    EXPECT_EQ(heard, (std::vector<Cue>{Cue::Achievement, Cue::Coin}));
    eng::Time::SetTimeScale(1.0f);
}
