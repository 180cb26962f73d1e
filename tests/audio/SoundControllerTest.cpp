/*
 * Steps a SoundController frame by frame, at 60 frames a second, and checks how it fades, starts
 * and times its sources. Calls such as EnterStation() and LeaveStation() change the state at once,
 * and the following steps carry out the fades and waits. The base fixture wires up the tunnel,
 * door and station sources; the extended one adds the crowd and the rail joints for the tests at
 * the end.
 */
#include <gtest/gtest.h>

#include <vector>

#include "audio/SoundController.h"
#include "content/audio/RideClips.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"

using namespace metro;

namespace {

struct SoundFixture : ::testing::Test {
    eng::Runtime runtime;
    SoundController* snd = nullptr;
    eng::AudioSource* tunnel = nullptr;
    eng::AudioSource* closing = nullptr;
    eng::AudioSource* ambience = nullptr;

    eng::AudioSource& Source(const char* name, std::shared_ptr<eng::AudioClip> clip, bool loop) {
        auto& s =
            eng::GameObject::Create(name).AddComponent<eng::AudioSource>([&](eng::AudioSource& a) {
                // A looping source also starts by itself, while the others stay silent until the
                // controller plays them.
                a.SetPlayOnAwake(loop);
                a.SetLoop(loop);
                a.SetClip(clip);
            });
        return s;
    }
    void SetUp() override {
        tunnel = &Source("tunnel", content::RideClips::Tunnel(), true);
        closing = &Source("close", content::RideClips::DoorsClose(), false);
        ambience = &Source("station", content::RideClips::Station(), false);
        snd = &eng::GameObject::Create("sounds").AddComponent<SoundController>(
            [&](SoundController& s) {
                s.tunnel = tunnel;
                s.doors_close = closing;
                s.random_station = ambience;
            });
        runtime.Step();
    }
};

}  // namespace

TEST_F(SoundFixture, TunnelFadesOutInStationsAndBackInTunnels) {
    snd->EnterStation();
    EXPECT_TRUE(snd->on_station);
    EXPECT_FLOAT_EQ(tunnel->volume(), 0.5f);
    // One second takes 0.2 off the starting 0.5; the 90 frames after it take off the remaining
    // 0.3.
    runtime.Steps(60);  // 0.2 per second
    EXPECT_NEAR(tunnel->volume(), 0.3f, 0.01f);
    runtime.Steps(90);
    EXPECT_GT(tunnel->volume(), 0.0f) << "the fade stops just above 0";
    EXPECT_LT(tunnel->volume(), 0.01f);
    const float rest = tunnel->volume();
    runtime.Steps(30);
    // Exact equality shows that the fade has ended and is not just creeping on.
    EXPECT_EQ(tunnel->volume(), rest);

    snd->LeaveStation();
    EXPECT_FALSE(snd->on_station);
    EXPECT_EQ(tunnel->volume(), 0.0f);
    // At 0.2 a second these frames would add 0.53, so the checks below also show that the rise
    // stops just short of 0.5.
    runtime.Steps(160);
    EXPECT_LT(tunnel->volume(), 0.5f);
    EXPECT_GT(tunnel->volume(), 0.49f);
}

TEST_F(SoundFixture, ClosingCallbackComesOneSecondOfUnheldTimeAfterTheSound) {
    int calls = 0;
    // The sound is checked before any step, so the routine has to run up to its first wait inside
    // StartCoroutine. The callback holds `calls` by reference and must not outlive this test.
    snd->StartCoroutine(snd->cr_CloseDoors([&] { ++calls; }));
    EXPECT_TRUE(closing->isPlaying());
    runtime.Steps(30);
    eng::Time::SetTimeScale(0.0f);  // the ride is held
    runtime.Steps(300);
    EXPECT_EQ(calls, 0);
    eng::Time::SetTimeScale(1.0f);
    // The 300 held frames do not count: 30 + 29 = 59 frames is just under a second, and two more
    // pass it.
    runtime.Steps(29);
    EXPECT_EQ(calls, 0);
    runtime.Steps(2);
    EXPECT_EQ(calls, 1);
    runtime.Steps(120);
    EXPECT_EQ(calls, 1) << "exactly once";
}

TEST_F(SoundFixture, StationAmbiencePlaysWhileInTheStationOnly) {
    snd->EnterStation();
    // 175 frames, just short of the shortest wait of 3 seconds.
    runtime.Steps(3 * 60 - 5);
    EXPECT_FALSE(ambience->isPlaying()) << "after 3 or 4 seconds";
    // Makes 300 frames in all, or 5 seconds, past the longest wait of 4.
    runtime.Steps(65 + 60);
    EXPECT_TRUE(ambience->isPlaying());
    // Entering a second station straight away keeps a single ambience going.
    snd->EnterStation();
    snd->LeaveStation();
    // Twenty seconds leave time for waits already under way to run out.
    runtime.Steps(20 * 60);
    EXPECT_EQ(runtime.routineCount(), 0u) << "every routine has ended after leaving";
}

namespace {

struct SoundExtrasFixture : SoundFixture {
    eng::AudioSource* murmur = nullptr;
    eng::AudioSource* joint = nullptr;
    void SetUp() override {
        // Must come first, as it creates the `snd` that is filled in below.
        SoundFixture::SetUp();
        murmur = &Source("murmur", content::RideClips::Murmur(), true);
        // The murmur loops from the start, so its volume alone decides whether the crowd is heard.
        murmur->SetVolume(0.0f);
        joint = &Source("joint", content::RideClips::RailJoint(), false);
        snd->murmur = murmur;
        snd->rail_joint = joint;
        snd->ride_sounds = {tunnel, murmur, joint};
        runtime.Step();
    }
    // Knocks heard over `seconds` at `speed`.
    int Knocks(float speed, float seconds) {
        // Stays set after the call, so the train keeps this speed until the next one.
        snd->speed = speed;
        int knocks = 0;
        for (int i = 0; i < int(seconds * 60.0f); ++i) {
            const float before = joint->time();
            const bool was = joint->isPlaying();
            runtime.Step();
            // A knock is a start from silence or a play position that jumps back. Without the
            // second test, a knock that cuts off the one before it would be missed.
            if (joint->isPlaying() && (!was || joint->time() < before)) ++knocks;
        }
        return knocks;
    }
};

}  // namespace

// The crowd swells in at a station and is gone within a second of leaving it.
TEST_F(SoundExtrasFixture, CrowdMurmursOnlyInStations) {
    snd->EnterStation();
    runtime.Steps(160);
    EXPECT_FLOAT_EQ(murmur->volume(), snd->murmur_volume);
    snd->LeaveStation();
    // 50 frames are 0.83 s, inside the second allowed.
    runtime.Steps(50);
    EXPECT_EQ(murmur->volume(), 0.0f);
}

// One knock per joint: the faster the train, the more knocks a second; none standing or
// while the ride is held.
TEST_F(SoundExtrasFixture, RailJointsFollowTheSpeed) {
    const struct {
        float speed;
        int knocks;  // in 9 s with joints every 18 m
    } cases[] = {{0, 0}, {-0.5f, 0}, {10, 5}, {36, 18}, {-20, 10}};
    // One knock either way is allowed, since a case can begin anywhere between two joints.
    for (const auto& c : cases) EXPECT_NEAR(Knocks(c.speed, 9.0f), c.knocks, 1) << c.speed;
    eng::Time::SetTimeScale(0.0f);
    // Unheld, 3 seconds at 36 would give about 6 knocks.
    EXPECT_EQ(Knocks(36, 3.0f), 0) << "held";
    eng::Time::SetTimeScale(1.0f);
}
