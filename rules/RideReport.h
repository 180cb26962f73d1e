#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace metro {

// What happened on one ride, for the review after it: every stop, every penalty, the speed
// along the way and what the chart marks on it. Fixed-size storage, so keeping it up to date
// during a ride never touches the heap; a very long ride keeps its speed trace at a coarser
// step rather than growing.
struct RideReport {
    static constexpr std::size_t kMaxStops = 48;
    static constexpr std::size_t kMaxPenalties = 32;
    static constexpr std::size_t kMaxMarks = 96;
    static constexpr std::size_t kMaxSamples = 480;
    static constexpr std::size_t kNameSize = 64;

    using Name = std::array<char, kNameSize>;
    static void SetName(Name& name, std::string_view text);
    static std::string_view View(const Name& name) { return name.data(); }
    // A distance driven as the review writes it: "640 M", "1.25 KM".
    static std::string Distance(float metres);

    enum class Result { Running, Win, Lose, NewLine };

    struct Stop {
        Name station{};
        float at = 0;           // metres driven when the train stopped
        float offset = 0;       // metres from the sign: positive short of it, negative past it
        bool on_target = true;  // no stand short of the stop zone before this stop
        float dwell = 0;        // seconds from the stop to the departure (or the end)
        int boardings = 0;
        int fares = 0;     // coins the boardings brought
        bool open = true;  // the train has not left yet
    };
    struct Penalty {
        Name kind{};
        int value = 0;
        float at = 0;       // metres driven
        float seconds = 0;  // into the ride
    };
    enum class MarkKind { Station, Limit, LimitEnd, SignalRed, SignalClear };
    struct Mark {
        MarkKind kind = MarkKind::Station;
        float at = 0;
        float value = 0;  // a limit's km/h
        Name label{};
    };
    struct Sample {
        float at = 0;
        float kmh = 0;
    };

    int level = 0;  // 1..10 a mission, 0 a free ride
    int line = 1;
    Result result = Result::Running;
    float seconds = 0;     // game-clock seconds of the ride
    float time_limit = 0;  // a timed mission's limit, else 0
    float distance = 0;    // metres driven
    float top_kmh = 0;
    int coins_start = 0;
    int coins_end = 0;
    int coins_earned = 0;  // every coin added, fares included, before penalties
    bool new_time_record = false;
    bool new_stop_record = false;

    std::array<Stop, kMaxStops> stops{};
    std::size_t stop_count = 0;
    std::array<Penalty, kMaxPenalties> penalties{};
    std::size_t penalty_count = 0;
    std::array<Mark, kMaxMarks> marks{};
    std::size_t mark_count = 0;
    std::array<Sample, kMaxSamples> samples{};
    std::size_t sample_count = 0;
    float sample_step = 5.0f;  // metres between two samples; doubles when the trace is full

    Stop* AddStop();
    Penalty* AddPenalty();
    Mark* AddMark(MarkKind kind, float at, float value = 0, std::string_view label = {});
    // The speed at a distance; kept once per sample step (the highest of that step).
    void AddSample(float at, float kmh);
    Stop* OpenStop();
    // The mean distance from the sign over the ride's stops, in metres; negative when the
    // ride made no stop.
    float StopAccuracy() const;
};

}  // namespace metro
