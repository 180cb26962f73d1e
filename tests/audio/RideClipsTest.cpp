/*
 * Measures the synthesised clips sample by sample, then drives the Horn component through a small
 * running scene. The clip tests need no runtime; they check length, loudness and, for loops, the
 * join. The horn tests share a fixture in which the horn controls a separate looping source, and
 * they press, release and step frames to follow its level. Since time moves in whole frames,
 * levels in mid-swell are compared with a tolerance.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "content/audio/Horn.h"
#include "content/audio/RideClips.h"
#include "content/audio/UiClips.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"

using metro::content::Horn;
using metro::content::RideClips;
using metro::content::UiClips;

namespace {

// For the samples 1, 0, 0, 0 the peak is 1 and the rms 0.5; an empty clip gives 0 for both, which
// the loudness check then refuses.
struct Levels {
    float peak = 0.0f;
    float rms = 0.0f;
};

Levels Measure(const std::vector<float>& s) {
    Levels l;
    double sum = 0.0;
    for (float v : s) {
        l.peak = std::max(l.peak, std::fabs(v));
        sum += double(v) * double(v);
    }
    l.rms = s.empty() ? 0.0f : float(std::sqrt(sum / double(s.size())));
    return l;
}

}  // namespace

// Every synthesised clip: mono at the clips' rate, of its length, audible and never clipped;
// those made for looping join end to start without a click.
TEST(RideClipsTest, ClipsAreAudibleUnclippedAndOfTheirLength) {
    // The lengths are written out by hand, so a clip made longer or shorter has to be changed here
    // too. The loops flag decides whether the seam is checked.
    const struct {
        const char* name;
        std::shared_ptr<eng::AudioClip> clip;
        float seconds;
        bool loops;
    } cases[] = {
        {"doors open", RideClips::DoorsOpen(), 1.2f, false},
        {"doors close", RideClips::DoorsClose(), 1.0f, false},
        {"announce", RideClips::Announce(), 0.8f, false},
        {"tunnel", RideClips::Tunnel(), 13.0f, true},
        {"murmur", RideClips::Murmur(), 11.0f, true},
        {"rail joint", RideClips::RailJoint(), 0.2f, false},
        {"running", RideClips::Running(), 1.0f, true},
        {"brakes", RideClips::Brakes(), 1.5f, true},
        {"station", RideClips::Station(), 2.5f, false},
        {"horn", RideClips::Horn(), 1.0f, true},
        {"click", UiClips::Click(), 0.06f, false},
        {"refused", UiClips::Refused(), 0.22f, false},
        {"coin", UiClips::Coin(), 0.4f, false},
        {"penalty", UiClips::Penalty(), 0.55f, false},
        {"achievement", UiClips::Achievement(), 1.0f, false},
        {"win", UiClips::Win(), 1.6f, false},
        {"lose", UiClips::Lose(), 1.5f, false},
        {"menu loop", UiClips::MenuLoop(), 16.0f, true},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.clip, nullptr) << c.name;
        EXPECT_EQ(c.clip->channels(), 1) << c.name;
        EXPECT_EQ(c.clip->frequency(), RideClips::kFrequency) << c.name;
        EXPECT_NEAR(c.clip->length(), c.seconds, 0.01f) << c.name;
        const std::vector<float>& s = *c.clip->data();
        EXPECT_EQ(s.size(), c.clip->samples()) << c.name << ": made as long as announced";
        const Levels l = Measure(s);
        EXPECT_LE(l.peak, 0.95f) << c.name << ": clipped";
        EXPECT_GT(l.rms, 0.02f) << c.name << ": near silent";
        if (!c.loops) continue;
        // The step across the loop's seam is no bigger than the clip's own steps.
        float biggest = 0.0f;
        for (std::size_t i = 1; i < s.size(); ++i)
            biggest = std::max(biggest, std::fabs(s[i] - s[i - 1]));
        // If the largest step inside the clip is 0.10, the jump from last sample to first may be
        // up to 0.101; a larger one would be heard on each repeat.
        EXPECT_LE(std::fabs(s.front() - s.back()), biggest * 1.01f)
            << c.name << ": clicks at the seam";
    }
}

TEST(RideClipsTest, HornIsAChordOfTwoLowTones) {
    // Its energy sits low: the clip changes sign about as often as a tone of a few hundred
    // hertz does (the two reeds at 311 and 370 Hz and their overtones), far from a whistle.
    const std::vector<float>& s = *RideClips::Horn()->data();
    int crossings = 0;
    for (std::size_t i = 1; i < s.size(); ++i) crossings += (s[i - 1] < 0.0f) != (s[i] < 0.0f);
    // A tone crosses zero twice in a cycle, hence the division by two: 622 crossings in one second
    // make 311 Hz.
    const float per_second = float(crossings) / RideClips::Horn()->length() / 2.0f;
    EXPECT_GT(per_second, 250.0f);
    EXPECT_LT(per_second, 1200.0f);
}

namespace {

struct HornFixture : ::testing::Test {
    eng::Runtime runtime;
    eng::AudioSource* source = nullptr;
    Horn* horn = nullptr;
    void SetUp() override {
        source = &eng::GameObject::Create("horn sound")
                      .AddComponent<eng::AudioSource>([](eng::AudioSource& s) {
                          // Without this the source could sound before Press, and the first check
                          // of the swell test expects silence. Looping matters as well, since the
                          // clip lasts one second and the horn can be held longer.
                          s.SetPlayOnAwake(false);
                          s.SetLoop(true);
                          s.SetClip(RideClips::Horn());
                      });
        // The callback reads the source pointer, so the source has to be created first.
        horn = &eng::GameObject::Create("horn").AddComponent<Horn>(
            [&](Horn& h) { h.source = source; });
        runtime.Step();
    }
    // Frames of 1/60 s for so many seconds.
    void Run(float seconds) { runtime.Steps(int(std::lround(seconds * 60.0f))); }
};

}  // namespace

TEST_F(HornFixture, SwellsWhileHeldAndFadesAfterRelease) {
    EXPECT_FALSE(source->isPlaying());
    horn->Press();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->volume(), 0.0f) << "it swells in, no click";
    // Half the attack time should give half the level; the 0.07 leaves room for rounding to whole
    // frames.
    Run(horn->attack / 2.0f);
    EXPECT_NEAR(horn->level(), 0.5f, 0.07f);
    // One and a half attack times have now passed, so the level must have stopped at full instead
    // of climbing on.
    Run(horn->attack);
    EXPECT_FLOAT_EQ(source->volume(), horn->volume) << "full while held";
    Run(3.0f);  // longer than the clip: it loops
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->volume(), horn->volume);

    horn->Release();
    Run(horn->release / 2.0f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(horn->level(), 0.5f, 0.07f);
    // The extra 0.05 s is three frames, enough to carry the fade past its end despite rounding.
    Run(horn->release / 2.0f + 0.05f);
    EXPECT_FALSE(source->isPlaying()) << "stopped once faded";
    EXPECT_FALSE(horn->sounding());
}

TEST_F(HornFixture, ATapStillBlowsAShortBlastAndAPressDuringTheFadeSwellsAgain) {
    horn->Press();
    horn->Release();  // let go before a single frame went by
    runtime.Step();
    EXPECT_GT(horn->level(), 0.0f);
    Run(horn->min_blast - 0.05f);
    EXPECT_FLOAT_EQ(horn->level(), 1.0f) << "the blast goes on for its minimum length";
    // With the frame stepped above, this lands about 0.07 s plus half the release time after the
    // minimum blast ends, so the level is caught partway down.
    Run(0.1f + horn->release / 2.0f);
    const float fading = horn->level();
    EXPECT_GT(fading, 0.0f);
    EXPECT_LT(fading, 1.0f);
    horn->Press();
    runtime.Step();
    EXPECT_GT(horn->level(), fading) << "from where the fade was, without restarting the sound";
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(HornFixture, AnswersWhileTheRideIsHeldAndFallsSilentWhenSwitchedOff) {
    eng::Time::SetTimeScale(0.0f);
    horn->Press();
    Run(0.5f);
    EXPECT_FLOAT_EQ(horn->level(), 1.0f) << "real time, not the game clock";
    // The time scale is global, so it is put back before the test ends or later tests would run
    // with a stopped clock.
    eng::Time::SetTimeScale(1.0f);
    // Switching off has to silence the source at once: no frame is stepped before the checks, so
    // there is no fade to wait for.
    horn->gameObject().SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(horn->sounding());
}
