#include "app/RideReplayWatch.h"

#include <string_view>

#include "app/ReplayPlayback.h"
#include "content/scenes/MenuScene.h"
#include "engine/platform/Input.h"
#include "engine/platform/MemoryPrefsStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Scene.h"
#include "rules/GameSettings.h"
#include "rules/StaticData.h"

namespace metro {

namespace {

RideReplayWatch* current = nullptr;

// Settings that change how the game sounds or where its window is, not how a ride goes: the
// player's own stay in force while watching. (Swapped levers stay as recorded: they move
// the places the recorded pointer pressed.)
constexpr GameSettings::Setting kPlayersOwn[] = {
    GameSettings::Setting::FxVolume, GameSettings::Setting::AmbienceVolume,
    GameSettings::Setting::Mute,     GameSettings::Setting::Vibration,
    GameSettings::Setting::ShowFps,  GameSettings::Setting::Fullscreen};

// The part of a refusal the player can act on, without the file's path.
std::string ForThePlayer(const std::string& error) {
    const std::size_t at = error.find("': ");
    if (error.rfind("replay '", 0) == 0 && at != std::string::npos) return error.substr(at + 3);
    const std::size_t was = error.find("' was recorded");
    if (error.rfind("replay '", 0) == 0 && was != std::string::npos)
        return "it" + error.substr(was + 1);
    return error;
}

}  // namespace

RideReplayWatch::RideReplayWatch(RideRecording& recording, std::string dataDir)
    : recording_(recording), dataDir_(std::move(dataDir)) {
    current = this;
    content::ReplayWatcher::Install(this);
    // The player's save comes back before the menu is built on it.
    eng::SceneManager::Register("Menu", [](eng::Scene& scene) {
        if (current && current->watching_) current->Restore();
        content::BuildMenuScene(scene);
    });
    eng::Runtime::Current().AddFrameHook(this);
    registered_ = true;
}

RideReplayWatch::~RideReplayWatch() {
    if (watching_) Restore();
    if (registered_ && eng::Runtime::Exists()) eng::Runtime::Current().RemoveFrameHook(this);
    eng::SceneManager::Register("Menu", content::BuildMenuScene);
    content::ReplayWatcher::Install(nullptr);
    current = nullptr;
}

bool RideReplayWatch::Watch(std::string& why) {
    if (Watching()) {
        why = "a replay is playing";
        return false;
    }
    // The ride's recording so far is complete: the player leaves the ride to watch it.
    recording_.Finish();
    ReplayPlayback playback;
    std::string error;
    if (!playback.Load(recording_.LatestFile(), dataDir_, error)) {
        why = ForThePlayer(error);
        return false;
    }
    replay_ = playback.replay();
    pending_ = true;
    return true;
}

void RideReplayWatch::OnFrameEnd() {
    if (pending_) {
        pending_ = false;
        Start();
        return;
    }
    if (!watching_) return;
    ++played_;
    const bool over = replay_.frames > 0 && played_ >= replay_.frames;
    const bool stopped = eng::Input::MutedKeyWentDown(eng::KeyCode::Escape);
    if (over || stopped) eng::SceneManager::LoadSceneImmediate("Menu");
}

void RideReplayWatch::Start() {
    // Leaving the ride, as MENU would: what it won is kept in the player's save.
    StaticData::Save();
    eng::PlayerPrefs::Save();
    live_clock_ = eng::Time::state;
    live_width_ = eng::Screen::width();
    live_height_ = eng::Screen::height();

    eng::PrefsStore::Values values;
    for (const auto& [key, value] : replay_.prefs) values[key] = value;
    for (GameSettings::Setting s : kPlayersOwn) {
        const std::string key(GameSettings::Key(s));
        if (eng::PlayerPrefs::HasKey(key))
            values[key] = eng::PlayerPrefs::GetInt(key);
        else
            values.erase(key);
    }
    live_store_ = eng::PlayerPrefs::SwapStore(std::make_unique<eng::MemoryPrefsStore>(values));
    StaticData::Reset();
    StaticData::CurrentLevel = replay_.level;
    StaticData::CurrentLine = replay_.level > 0 ? 1 : replay_.line;

    eng::Input::Reset();
    eng::Input::MutePlatform(true);
    // The recorded pointer pressed at places on the screen it was recorded on.
    if (replay_.UsesPointer()) eng::Screen::SetSize(replay_.screenWidth, replay_.screenHeight);
    replay_.SetClock();
    eng::Time::state.timeScale = 1.0;
    eng::Time::state.delta = eng::Time::state.step;
    recording_.SetPlaying(&replay_);
    hook_ = std::make_unique<ReplayHook>(replay_);
    played_ = 0;
    watching_ = true;
    eng::SceneManager::LoadSceneImmediate("Game");
}

void RideReplayWatch::Restore() {
    watching_ = false;
    hook_.reset();
    recording_.SetPlaying(nullptr);
    eng::PlayerPrefs::SwapStore(std::move(live_store_));
    StaticData::Reset();
    eng::Input::MutePlatform(false);
    eng::Input::Reset();
    eng::Screen::SetSize(live_width_, live_height_);
    eng::Time::state = live_clock_;
    eng::Time::state.timeScale = 1.0;
}

}  // namespace metro
