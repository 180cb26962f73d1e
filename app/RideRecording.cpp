/*
 * Records each ride to a file by standing in for the game scene's builder. Every load of that
 * scene finishes the recording before it and begins a new one, with its own seed and the state it
 * starts from. The frame hook watches for the scene to go away, which ends the recording; so do
 * the runtime's end and the destructor. When a recording is being played back, the ride is only
 * seeded and nothing is written.
 */
#include "app/RideRecording.h"

#include <filesystem>
#include <random>
#include <system_error>

#include "content/scenes/DataVersion.h"
#include "content/scenes/GameData.h"
#include "content/scenes/GameScene.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Scene.h"
#include "rules/StaticData.h"
#include "rules/game/RideLog.h"
#include "track/DefaultDataDir.h"

namespace metro {

namespace {
// Lets the registered builder, which captures nothing, reach the live recorder. It is null when
// there is none.
RideRecording* current = nullptr;
}

RideRecording::RideRecording(std::string saveDir)
    : dir_((std::filesystem::path(saveDir) / "replays").string()) {
    dataVersion_ = content::DataVersion(
        content::GameData::Dir().empty() ? DefaultDataDir() : content::GameData::Dir());
    current = this;
    eng::SceneManager::Register("Game", [](eng::Scene& scene) {
        // Runs before the scene is built, so that draws made while building it already come from
        // the recorded seed.
        if (current) current->Begin();
        content::BuildGameScene(scene);
    });
    eng::Runtime::Current().AddFrameHook(this);
    registered_ = true;
}

RideRecording::~RideRecording() {
    // Saves a ride still in progress first; then the plain builder is put back, so later loads no
    // longer come through here.
    Finish();
    if (registered_ && eng::Runtime::Exists()) eng::Runtime::Current().RemoveFrameHook(this);
    eng::SceneManager::Register("Game", content::BuildGameScene);
    current = nullptr;
}

void RideRecording::OnRuntimeEnd() {
    Finish();
    registered_ = false;
}

void RideRecording::Begin() {
    Finish();
    if (playing_) {
        // Seeds only the first load; a later one carries on with the running draws.
        if (!seeded_) eng::Random::InitState(playing_->seed);
        seeded_ = true;
        return;
    }
    // Its own seed: the ride's draws no longer depend on what the menu drew before it.
    const std::uint64_t seed = NextSeed();
    eng::Random::InitState(seed);
    replay_ = std::make_unique<Replay>();
    Replay& r = *replay_;
    r.dataVersion = dataVersion_;
    r.seed = seed;
    r.level = StaticData::CurrentLevel;
    r.line = r.level > 0 ? 0 : StaticData::CurrentLine;
    r.screenWidth = eng::Screen::width();
    r.screenHeight = eng::Screen::height();
    r.startFrame = eng::Time::frameCount();
    r.startTime = eng::Time::timeAsDouble();
    r.startUnscaledTime = eng::Time::unscaledTimeAsDouble();
    for (const auto& [key, value] : eng::PlayerPrefs::values()) r.prefs.emplace_back(key, value);
    recorder_ = std::make_unique<ReplayRecorder>(r);
    // Kept for the file name at the end, along with the record flag below, which must not carry
    // over from the previous ride.
    level_ = r.level;
    new_time_record_ = false;
    seen_ride_ = false;
}

std::uint64_t RideRecording::NextSeed() {
    constexpr std::uint64_t kSeedMask = (1ull << 62) - 1;  // what a recording's seed holds
    if (!seeds_) {
        std::random_device entropy;
        // The first draw moved up 30 bits and a second 32-bit draw fill 62 bits together, which
        // the mask bounds.
        return (std::uint64_t(entropy()) << 30 ^ entropy()) & kSeedMask;
    }
    // With a seed source, hands out the stored seed and draws the one for the following ride, so
    // the whole series follows from the first.
    const std::uint64_t seed = seeds_->next;
    seeds_->next =
        (std::uint64_t(seeds_->draws.NextU32()) << 32 | seeds_->draws.NextU32()) & kSeedMask;
    return seed;
}

void RideRecording::OnFrameEnd() {
    if (!replay_) return;
    // The ride's scene went (back to the menu): its recording is complete.
    if (eng::SceneManager::GetActiveScene().name() != "Game") {
        Finish();
        return;
    }
    // Copied while the ride is there, since its log may be gone by the time the recording is
    // finished.
    if (const RideLog* log = RideLog::Instance.get())
        new_time_record_ = log->report().new_time_record;
}

std::string RideRecording::LatestFile() const {
    return (std::filesystem::path(dir_) / "ride-1.replay").string();
}

void RideRecording::Finish() {
    // Several paths end a recording; after the first, this makes the others do nothing.
    if (!replay_) return;
    // The recorder was built on the replay, so it goes before the replay is trimmed, saved and
    // released.
    recorder_.reset();
    Replay& r = *replay_;
    // Up to where the ride went: its inputs and its frames, which bound the replay (the
    // clock may have stood for most of it, paused).
    const std::int64_t last = eng::Time::frameCount();
    r.frames = last - r.startFrame;
    r.maxSeconds = 1e7;
    while (!r.inputs.empty() && r.inputs.back().frame > last) r.inputs.pop_back();
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    const std::filesystem::path d(dir_);
    auto name = [&](int n) { return (d / ("ride-" + std::to_string(n) + ".replay")).string(); };
    // Goes from the oldest down, so no file is overwritten before it has moved: with three kept, 2
    // becomes 3, then 1 becomes 2. Errors are ignored, as early on some of the files do not exist
    // yet.
    for (int n = kKept - 1; n >= 1; --n) std::filesystem::rename(name(n), name(n + 1), ec);
    std::string error;
    if (!r.Save(name(1), error)) eng::Log::Warning(error);
    // A mission's record ride also gets a file outside the rotation, replaced only by the next
    // record on that mission.
    if (level_ > 0 && new_time_record_) {
        const std::string best =
            (d / ("best-mission-" + std::to_string(level_) + ".replay")).string();
        if (!r.Save(best, error)) eng::Log::Warning(error);
    }
    replay_.reset();
}

}  // namespace metro
