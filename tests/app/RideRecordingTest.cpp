#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/RideRecording.h"
#include "content/scenes/GameData.h"
#include "content/scenes/Scenes.h"
#include "engine/platform/Telemetry.h"
#include "engine/scene/Scene.h"
#include "rules/StaticData.h"
#include "rules/game/RideLog.h"
#include "sim/Autopilot.h"
#include "sim/KeyActuator.h"
#include "sim/SimulatedPlayer.h"
#include "tests/rules/FreshRun.h"
#include "tests/sim/RideSim.h"
#include "tests/support/EventLines.h"
#include "tests/support/TempDir.h"
#include "track/DefaultDataDir.h"

using namespace metro;

// A ride the player drives in the game, after a while in the menu, is kept in the save
// folder; the simulator rides it again on the same clock and tells the same events.
TEST(RideRecording, ARideFromTheMenuReplaysToTheSameEvents) {
    metro::testing::TempDir save;
    std::string played;
    {
        metro::testing::FreshRun({{"gold", 100}, {"first time", 0}, {"privacy consent", 2}});
        eng::Runtime runtime;
        DataError error;
        ASSERT_TRUE(content::GameData::Loaded() || content::GameData::Load(DefaultDataDir(), error))
            << error.ToString();
        content::RegisterScenes();
        eng::JsonLinesSink lines(&metro::testing::AppendEventLine, &played);
        eng::Telemetry::SetSink(&lines);
        RideRecording recording(save.str());
        eng::SceneManager::LoadSceneImmediate("Menu");
        runtime.Steps(95);  // the menu's own frames and clock come first
        StaticData::CurrentLevel = 4;
        StaticData::CurrentLine = 1;
        eng::SceneManager::LoadScene("Game");
        runtime.Step();
        SimulatedPlayer player(std::make_unique<Autopilot>(Autopilot::Settings{}),
                               std::make_unique<KeyActuator>());
        for (int i = 0; i < 6000; ++i) {
            runtime.Step();
            const RideLog* log = RideLog::Instance.get();
            if (log && log->report().result != RideReport::Result::Running) break;
        }
        ASSERT_NE(played.find("\"type\":\"win\""), std::string::npos) << played;
        eng::SceneManager::LoadScene("Menu");
        runtime.Steps(2);
        eng::Telemetry::SetSink(nullptr);
    }
    StaticData::Reset();
    const std::string file = (save.path / "replays" / "ride-1.replay").string();
    ASSERT_TRUE(std::filesystem::exists(file));

    SimOptions o;
    o.replayFile = file;
    const auto again = metro::testing::GameRide(o);
    ASSERT_EQ(again.outcome.exitCode, 0) << again.outcome.error;
    // The game's events up to the win; the simulator adds its result line.
    const std::size_t start = played.find("{\"t\"");
    const std::size_t win_end = played.find('\n', played.find("\"type\":\"win\"")) + 1;
    const std::string ride = played.substr(start, win_end - start);
    ASSERT_GE(again.text.size(), ride.size());
    EXPECT_EQ(again.text.substr(0, ride.size()), ride);
    EXPECT_NE(again.text.find("\"type\":\"result\""), std::string::npos);
}

// metrocab --seed: the first ride draws from the seed itself and the next from one that
// follows from it, the same in every run; without it each ride's seed is its own.
TEST(RideRecording, RidesTakeTheirSeedsFromAGivenOne) {
    auto seedsOfTwoRides = [](std::optional<std::uint64_t> seed) {
        metro::testing::TempDir save;
        {
            metro::testing::FreshRun({{"gold", 100}, {"first time", 0}, {"privacy consent", 2}});
            eng::Runtime runtime;
            DataError error;
            EXPECT_TRUE(content::GameData::Loaded() ||
                        content::GameData::Load(DefaultDataDir(), error))
                << error.ToString();
            content::RegisterScenes();
            RideRecording recording(save.str());
            if (seed) recording.SeedRidesFrom(*seed);
            StaticData::CurrentLine = 1;
            for (int ride = 0; ride < 2; ++ride) {
                eng::SceneManager::LoadScene("Game");
                runtime.Steps(3);
                eng::SceneManager::LoadScene("Menu");
                runtime.Steps(2);
            }
        }
        StaticData::Reset();
        std::vector<std::uint64_t> seeds;
        for (const char* file : {"ride-2.replay", "ride-1.replay"}) {  // oldest first
            Replay r;
            std::string error;
            EXPECT_TRUE(Replay::Load((save.path / "replays" / file).string(), r, error)) << error;
            seeds.push_back(r.seed);
        }
        return seeds;
    };
    const auto seeded = seedsOfTwoRides(7);
    ASSERT_EQ(seeded.size(), 2u);
    EXPECT_EQ(seeded[0], 7u);
    EXPECT_NE(seeded[1], 7u) << "each ride draws differently";
    EXPECT_LT(seeded[1], std::uint64_t(1) << 62) << "a seed a recording can hold";
    EXPECT_EQ(seedsOfTwoRides(7), seeded);
    EXPECT_NE(seedsOfTwoRides(8)[1], seeded[1]);
    const auto unseeded = seedsOfTwoRides(std::nullopt);
    EXPECT_NE(unseeded, seedsOfTwoRides(std::nullopt)) << "from entropy unless told";
}
