/*
 * Calls the controller's Sounds() directly with chosen speeds and brake settings and checks the
 * play state, volume and pitch of two looping sources. No frame is stepped, so the sources change
 * only through At(). The squeal carries its state from one call to the next, which makes the order
 * of the calls part of the test.
 */
#include <gtest/gtest.h>

#include "content/audio/RideClips.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "ride/MainController.h"

using namespace metro;

namespace {

// The ride controller's sound step on its own: the brake squeal and the running noise.
struct RideSoundsFixture : ::testing::Test {
    eng::Runtime runtime;
    MainController* mc = nullptr;
    eng::AudioSource* squeal = nullptr;
    eng::AudioSource* noise = nullptr;
    void SetUp() override {
        auto source = [](const char* name,
                         std::shared_ptr<eng::AudioClip> clip) -> eng::AudioSource& {
            return eng::GameObject::Create(name).AddComponent<eng::AudioSource>(
                [&](eng::AudioSource& s) {
                    // A squeal that plays was therefore started by Sounds(), not by the source
                    // itself.
                    s.SetPlayOnAwake(false);
                    s.SetLoop(true);
                    s.SetClip(std::move(clip));
                });
        };
        squeal = &source("brakes", content::RideClips::Brakes());
        noise = &source("running", content::RideClips::Running());
        mc = &eng::GameObject::Create("controller")
                  .AddComponent<MainController>([&](MainController& m) {
                      m.brakes_snd = squeal;
                      m.train_snd = noise;
                  });
        mc->SetEnabled(false);  // not started: only the sound step runs
    }
    void At(float speed, float brake_lever) {
        mc->move_speed = speed;
        // The lever is a fraction of max_brake_speed, so the tests do not depend on that maximum.
        mc->brake_speed = brake_lever * mc->max_brake_speed;
        mc->Sounds();
    }
};

}  // namespace

TEST_F(RideSoundsFixture, SquealStartsOnHardBrakingAndStopsWhenEased) {
    At(30, 0.7f);
    EXPECT_TRUE(squeal->isPlaying());
    EXPECT_FLOAT_EQ(squeal->volume(), 0.7f) << "the larger of 30 / 60 and 0.7";
    At(30, 0.55f);
    EXPECT_TRUE(squeal->isPlaying()) << "between the two thresholds it goes on";
    // Following the lever would give 0.55 here, the larger of 30 / 60 and 0.55.
    EXPECT_FLOAT_EQ(squeal->volume(), 0.7f) << "set only when it starts";
    At(30, 0.45f);
    EXPECT_FALSE(squeal->isPlaying());
    // The squeal is off by now, so this tests starting: the lever is far enough, the speed is not.
    At(15, 0.9f);
    EXPECT_FALSE(squeal->isPlaying()) << "too slow to start";
    At(25, 0.9f);
    ASSERT_TRUE(squeal->isPlaying());
    At(2.5f, 0.9f);
    EXPECT_FALSE(squeal->isPlaying()) << "stops below 3";
}

TEST_F(RideSoundsFixture, RunningNoiseFollowsTheSpeed) {
    const struct {
        // Pitch is speed / 60 kept between 0.6 and 1: 6 gives 0.1, raised to 0.6; 45 gives 0.75;
        // 80 gives 1.33, cut to 1.
        float speed, volume, pitch;
    } cases[] = {{6, 1, 0.6f}, {45, 1, 0.75f}, {60, 1, 1}, {80, 1, 1}};
    for (const auto& c : cases) {
        At(c.speed, 0);
        EXPECT_FLOAT_EQ(noise->volume(), c.volume) << c.speed;
        EXPECT_FLOAT_EQ(noise->pitch(), c.pitch) << c.speed;
    }
    // The last case left the volume at 1, so Sounds() has to bring it down to 0.
    At(-5, 0);  // reverse: the train stands
    EXPECT_EQ(noise->volume(), 0.0f);
    At(0.05f, 0);
    EXPECT_EQ(noise->volume(), 0.0f);
}
