#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Random.h"
#include "engine/scene/Runtime.h"
#include "sim/Replay.h"
#include "sim/ReplayRecorder.h"

namespace metro {

// Every ride the player drives is recorded into the save folder's replays/: the newest few
// as ride-1.replay (the latest) to ride-<kKept>.replay, and each mission's fastest win as
// best-mission-N.replay. Each ride gets its own seed for the game's random draws, written
// into its recording with the clock it starts on, so `metrocab --replay FILE` rides it again.
class RideRecording : public eng::FrameHook {
public:
    static constexpr int kKept = 5;

    // Rides are built by the "Game" scene builder; this wraps it (and unwraps on going).
    explicit RideRecording(std::string saveDir);
    ~RideRecording() override;
    RideRecording(const RideRecording&) = delete;
    RideRecording& operator=(const RideRecording&) = delete;

    void OnFrameEnd() override;
    void OnRuntimeEnd() override;

    // Ends the recording of the ride under way, if any, and writes it.
    void Finish();
    // The file the latest ride is written to.
    std::string LatestFile() const;
    // While a recording plays in the game (not null), rides are not recorded, and the first
    // ride built draws its random numbers from the recording's seed, as it did when recorded.
    void SetPlaying(const Replay* replay) {
        playing_ = replay;
        seeded_ = false;
    }

    // With metrocab --seed, each ride's seed comes from `seed` instead of entropy: the first
    // ride's is `seed` itself (so it draws as a screenshot with that seed does), the later
    // ones follow from it.
    void SeedRidesFrom(std::uint64_t seed) { seeds_.emplace(seed, seed); }

private:
    void Begin();
    std::uint64_t NextSeed();

    std::string dir_;
    std::uint32_t dataVersion_ = 0;
    std::unique_ptr<Replay> replay_;
    std::unique_ptr<ReplayRecorder> recorder_;
    int level_ = 0;
    bool new_time_record_ = false;
    bool seen_ride_ = false;  // the ride's log has been seen since the recording began
    bool registered_ = false;
    const Replay* playing_ = nullptr;
    bool seeded_ = false;
    struct SeedSequence {
        SeedSequence(std::uint64_t first, std::uint64_t base) : next(first), draws(base) {}
        std::uint64_t next;
        eng::Random draws;
    };
    std::optional<SeedSequence> seeds_;
};

}  // namespace metro
