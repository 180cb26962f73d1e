#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "app/RideRecording.h"
#include "app/RideReplayWatch.h"
#include "content/scenes/GameData.h"
#include "content/scenes/Scenes.h"
#include "engine/core/Log.h"
#include "engine/platform/FilePrefsStore.h"
#include "engine/platform/Input.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Telemetry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "ride/MainController.h"
#include "rules/StaticData.h"
#include "rules/game/RideLog.h"
#include "rules/game/RideReviewScreen.h"
#include "sim/Autopilot.h"
#include "sim/KeyActuator.h"
#include "sim/SimulatedPlayer.h"
#include "tests/support/EventLines.h"
#include "tests/support/TempDir.h"
#include "track/DefaultDataDir.h"

using namespace metro;

namespace {

std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The events of one ride, from its start to its win.
std::string RideToWin(const std::string& events, std::size_t from) {
    const std::size_t start = events.find("\"type\":\"ride_start\"", from);
    const std::size_t win = events.find("\"type\":\"win\"", from);
    if (start == std::string::npos || win == std::string::npos) return {};
    const std::size_t begin = events.rfind('\n', start) + 1;
    return events.substr(begin, events.find('\n', win) + 1 - begin);
}

// The player's game with its save in a folder, rides recorded and WATCH REPLAY on offer.
struct WatchFixture : ::testing::Test {
    metro::testing::TempDir save;
    std::string events;
    eng::JsonLinesSink lines{&metro::testing::AppendEventLine, &events};
    std::unique_ptr<eng::Runtime> runtime = std::make_unique<eng::Runtime>();
    std::unique_ptr<RideRecording> recording;
    std::unique_ptr<RideReplayWatch> watch;

    void SetUp() override {
        StaticData::Reset();
        eng::PlayerPrefs::SetStore(std::make_unique<eng::FilePrefsStore>(save.str()));
        for (const auto& [key, value] :
             {std::pair{"gold", 100}, {"first time", 0}, {"privacy consent", 2}})
            eng::PlayerPrefs::SetInt(key, value);
        eng::PlayerPrefs::Save();
        DataError error;
        ASSERT_TRUE(content::GameData::Loaded() || content::GameData::Load(DefaultDataDir(), error))
            << error.ToString();
        content::RegisterScenes();
        eng::Telemetry::SetSink(&lines);
        recording = std::make_unique<RideRecording>(save.str());
        watch = std::make_unique<RideReplayWatch>(*recording, DefaultDataDir());
    }
    void TearDown() override {
        eng::Telemetry::SetSink(nullptr);
        watch.reset();
        recording.reset();
        runtime.reset();
        StaticData::Reset();
        eng::PlayerPrefs::SetStore(nullptr);
    }

    // From the menu, mission 4 driven by keys to its win.
    void WinMission4() {
        eng::SceneManager::LoadSceneImmediate("Menu");
        runtime->Steps(95);
        StaticData::CurrentLevel = 4;
        StaticData::CurrentLine = 1;
        eng::SceneManager::LoadScene("Game");
        runtime->Step();
        {
            SimulatedPlayer player(std::make_unique<Autopilot>(Autopilot::Settings{}),
                                   std::make_unique<KeyActuator>());
            for (int i = 0; i < 6000 && Running(); ++i) runtime->Step();
        }
        runtime->Steps(30);
        ASSERT_FALSE(Running());
        ASSERT_NE(events.find("\"type\":\"win\""), std::string::npos) << events;
    }
    static bool Running() {
        const RideLog* log = RideLog::Instance.get();
        return !log || log->report().result == RideReport::Result::Running;
    }
    // A tap on a widget of the ride's screens, as the player's mouse gives it.
    void Tap(eng::Transform& under, const char* name) {
        eng::Transform* t = under.Find(name);
        ASSERT_NE(t, nullptr) << name;
        ASSERT_TRUE(t->gameObject().activeInHierarchy()) << name;
        eng::Vector2 c[4];
        eng::RectTransform::Of(t->gameObject()).GetScreenCorners(c);
        eng::Input::InjectTap(eng::Input::kMouse, (c[0] + c[2]) * 0.5f);
        runtime->Step();
    }
    void OpenReview() {
        Tap(MainController::Instance->win_screen->transform(), "Review");
        ASSERT_TRUE(RideReviewScreen::Instance->gameObject().activeSelf());
        runtime->Steps(20);
    }
};

}  // namespace

// WATCH REPLAY on the review of a won mission plays the ride again in the game: the same
// events as the ride itself, then the menu over the player's save, which the playback never
// wrote (the file is byte for byte what it was) and whose values are back as they were.
TEST_F(WatchFixture, TheReviewPlaysTheRideAgainAndLeavesTheSaveAsItWas) {
    WinMission4();
    OpenReview();
    const std::filesystem::path prefs = save.path / "playerprefs.txt";
    const std::string file_before = FileBytes(prefs);
    const auto values_before = eng::PlayerPrefs::values();
    ASSERT_FALSE(file_before.empty());
    const std::string ride = RideToWin(events, 0);
    ASSERT_FALSE(ride.empty());
    const std::size_t watch_from = events.size();

    Tap(RideReviewScreen::Instance->transform(), "Watch");
    ASSERT_TRUE(watch->Watching());
    EXPECT_EQ(eng::SceneManager::GetActiveScene().name(), "Game");
    EXPECT_NE(eng::PlayerPrefs::values(), values_before) << "the playback's own store";
    // The player's mouse does nothing to the playback.
    for (int i = 0; i < 6000 && watch->Watching(); ++i) {
        if (i % 50 == 0)
            eng::Input::PushPointer(eng::PointerPhase::Down, eng::Input::kMouse, {80, 500});
        runtime->Step();
    }
    EXPECT_FALSE(watch->Watching());
    EXPECT_EQ(eng::SceneManager::GetActiveScene().name(), "Menu");
    EXPECT_EQ(RideToWin(events, watch_from), ride);

    EXPECT_EQ(eng::PlayerPrefs::values(), values_before);
    EXPECT_EQ(StaticData::gold, values_before.at("gold"));
    runtime->Steps(10);
    eng::PlayerPrefs::Save();
    EXPECT_EQ(FileBytes(prefs), file_before);
    EXPECT_FALSE(std::filesystem::exists(save.path / "replays" / "ride-2.replay"))
        << "the playback is not recorded as a ride";
}

// Escape stops watching at once and goes to the menu, the save as it was.
TEST_F(WatchFixture, EscapeStopsThePlayback) {
    WinMission4();
    OpenReview();
    const auto values_before = eng::PlayerPrefs::values();
    Tap(RideReviewScreen::Instance->transform(), "Watch");
    runtime->Steps(120);
    ASSERT_TRUE(watch->Watching());
    eng::Input::PushKey(eng::KeyCode::Escape, true);
    runtime->Step();
    EXPECT_FALSE(watch->Watching());
    EXPECT_EQ(eng::SceneManager::GetActiveScene().name(), "Menu");
    EXPECT_EQ(eng::PlayerPrefs::values(), values_before);
}

// A recording that cannot be written or read leaves the player where they are, told why in
// the button's place.
TEST_F(WatchFixture, ARecordingThatCannotBeReadIsExplainedOnTheReview) {
    // The replays folder cannot be made: a file stands where it would be.
    std::ofstream(save.path / "replays") << "not a folder";
    eng::LogCapture log;
    WinMission4();
    OpenReview();
    eng::Transform& review = RideReviewScreen::Instance->transform();
    Tap(review, "Watch");
    EXPECT_FALSE(watch->Watching());
    EXPECT_EQ(eng::SceneManager::GetActiveScene().name(), "Game");
    EXPECT_FALSE(review.Find("Watch")->gameObject().activeSelf());
    eng::Transform* note = review.Find("WatchNote");
    ASSERT_TRUE(note && note->gameObject().activeSelf());
    EXPECT_EQ(note->gameObject().GetComponent<eng::Text>()->text(), "NO REPLAY: CAN'T READ IT");
    EXPECT_TRUE(log.Contains("can't write the replay")) << "the game's log says why";
}
