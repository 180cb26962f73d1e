/*
 * Checks which vibration pulses the game's penalties and coins ask for. The fixture swaps in a
 * vibrator that notes each length instead of shaking a device, and the tests compare that list.
 * Frames are stepped by hand because the coin pulse is limited by time.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/platform/Vibration.h"
#include "engine/scene/Runtime.h"
#include "rules/Buzz.h"
#include "rules/GameSettings.h"
#include "tests/rules/FreshRun.h"

using namespace metro;

namespace {

struct RecordingVibrator : eng::Vibrator {
    explicit RecordingVibrator(std::vector<int>& out) : pulses(out) {}
    void Vibrate(int ms) override { pulses.push_back(ms); }
    // Refers to the fixture's list, since the vibrator itself is handed over to Vibration.
    std::vector<int>& pulses;
};

struct BuzzTest : ::testing::Test {
    eng::Runtime runtime;
    std::vector<int> pulses;
    void SetUp() override {
        metro::testing::FreshRun();
        GameSettings::Reset();
        eng::Vibration::SetVibrator(std::make_unique<RecordingVibrator>(pulses));
    }
    void TearDown() override {
        // Drops the recorder while the list it refers to still exists.
        eng::Vibration::SetVibrator(nullptr);
        GameSettings::Reset();
    }
};

}  // namespace

// A penalty buzzes every time; coins tick once however many come in a row, again after a
// pause; with vibration off, nothing.
TEST_F(BuzzTest, PenaltiesAndCoinsBuzzWhileTheSettingIsOn) {
    ASSERT_TRUE(GameSettings::Vibration()) << "on for a new player";
    runtime.Steps(60);
    Buzz::Penalty();
    Buzz::Penalty();
    for (int i = 0; i < 5; ++i) {
        Buzz::Coins();
        runtime.Step();  // passengers boarding one after another
    }
    // The cast drops any part of a frame; the extra frame makes sure the pause is over.
    runtime.Steps(int(Buzz::kCoinsEvery * 60) + 1);
    Buzz::Coins();
    EXPECT_EQ(pulses, (std::vector<int>{Buzz::kPenaltyMs, Buzz::kPenaltyMs, Buzz::kCoinsMs,
                                        Buzz::kCoinsMs}));

    pulses.clear();
    GameSettings::Set(GameSettings::Setting::Vibration, 0);
    runtime.Steps(60);
    Buzz::Penalty();
    Buzz::Coins();
    EXPECT_TRUE(pulses.empty());
}

TEST_F(BuzzTest, PulsesAreCutToASecondAndNothingWithoutAMotor) {
    eng::Vibration::Pulse(0);
    eng::Vibration::Pulse(-5);
    // Only this call leaves a pulse, cut to kMaxPulse; 0 and -5 leave none.
    eng::Vibration::Pulse(5000);
    EXPECT_EQ(pulses, (std::vector<int>{eng::Vibration::kMaxPulse}));
    eng::Vibration::SetVibrator(nullptr);
    EXPECT_FALSE(eng::Vibration::Available());
    Buzz::Penalty();  // no motor: nothing to do, nothing breaks
    EXPECT_EQ(pulses.size(), 1u);
}
