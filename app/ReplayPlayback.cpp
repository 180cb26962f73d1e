/*
 * Replays a recorded ride and can open the review at its end. The calls go in order: load the
 * recording, prepare the saved values and the choice of ride, then start the clock, seed and input
 * just before the scene loads.
 */
#include "app/ReplayPlayback.h"

#include <cstdio>

#include "content/scenes/DataVersion.h"
#include "content/scenes/RideReviewUi.h"
#include "engine/core/Random.h"
#include "engine/platform/Input.h"
#include "engine/platform/MemoryPrefsStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "rules/StaticData.h"

namespace metro {

bool ReplayPlayback::Load(const std::string& file, const std::string& dataDir, std::string& error) {
    if (!Replay::Load(file, replay_, error)) return false;
    const std::uint32_t version = content::DataVersion(dataDir);
    // The same input on other data would lead to a different ride, so a mismatch is refused.
    if (version != replay_.dataVersion) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "was recorded on data version %08x; this data is %08x",
                      unsigned(replay_.dataVersion), unsigned(version));
        error = "replay '" + file + "' " + buf;
        return false;
    }
    return true;
}

void ReplayPlayback::PrepareGame() const {
    eng::PrefsStore::Values values;
    for (const auto& [key, value] : replay_.prefs) values[key] = value;
    eng::PlayerPrefs::SetStore(std::make_unique<eng::MemoryPrefsStore>(std::move(values)));
    StaticData::Reset();
    StaticData::CurrentLevel = replay_.level;
    StaticData::CurrentLine = replay_.level > 0 ? 1 : replay_.line;
}

void ReplayPlayback::Start() {
    replay_.SetClock();
    eng::Random::InitState(replay_.seed);
    hook_ = std::make_unique<ReplayHook>(replay_);
    // The recording is all the input the ride gets: the window's own would change it.
    eng::Input::MutePlatform(true);
}

ReviewWhenRideEnds::ReviewWhenRideEnds() {
    eng::Runtime::Current().AddFrameHook(this);
    registered_ = true;
}

ReviewWhenRideEnds::~ReviewWhenRideEnds() {
    // The flag is cleared when the runtime ends, so the hook is not removed from a runtime that
    // has already dropped it.
    if (registered_ && eng::Runtime::Exists()) eng::Runtime::Current().RemoveFrameHook(this);
}

void ReviewWhenRideEnds::OnFrameEnd() {
    // Tried at the end of each frame until it succeeds, then not again.
    if (!opened_) opened_ = content::OpenReviewOverResult();
}

}  // namespace metro
