/*
 * Fills the fixed arrays of a ride's report and works out figures from them. Stops, penalties and
 * marks are appended until their array is full; after that the caller gets nullptr and the entry
 * is dropped. The speed trace makes room by merging its samples instead.
 */
#include "rules/RideReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace metro {

void RideReport::SetName(Name& name, std::string_view text) {
    // One byte stays free for the closing zero, which View needs to find the end.
    std::size_t n = std::min(text.size(), kNameSize - 1);
    // Never cut a letter of several bytes in two.
    if (n < text.size())
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    if (n > 0) std::memcpy(name.data(), text.data(), n);  // an empty view may have no data
    name[n] = 0;
}

std::string RideReport::Distance(float m) {
    char buf[32];
    if (m < 1000.0f)
        std::snprintf(buf, sizeof buf, "%d M", int(std::lround(m)));
    else
        std::snprintf(buf, sizeof buf, "%.2f KM", double(m) / 1000.0);
    return buf;
}

RideReport::Stop* RideReport::AddStop() {
    if (stop_count >= kMaxStops) return nullptr;
    stops[stop_count] = Stop{};
    return &stops[stop_count++];
}

RideReport::Penalty* RideReport::AddPenalty() {
    if (penalty_count >= kMaxPenalties) return nullptr;
    penalties[penalty_count] = Penalty{};
    return &penalties[penalty_count++];
}

RideReport::Mark* RideReport::AddMark(MarkKind kind, float at, float value,
                                      std::string_view label) {
    if (mark_count >= kMaxMarks) return nullptr;
    Mark& m = marks[mark_count++];
    m = Mark{};
    m.kind = kind;
    m.at = at;
    m.value = value;
    SetName(m.label, label);
    return &m;
}

void RideReport::AddSample(float at, float kmh) {
    // Distances are expected to grow. With a step of 5 and the last sample at 10 m, a speed at 12
    // m can only raise that sample's peak.
    if (sample_count > 0 && at < samples[sample_count - 1].at + sample_step) {
        Sample& last = samples[sample_count - 1];
        last.kmh = std::max(last.kmh, kmh);
        return;
    }
    if (sample_count == kMaxSamples) {
        // Full: every two samples become one, at twice the step.
        for (std::size_t i = 0; i < kMaxSamples / 2; ++i) {
            samples[i].at = samples[2 * i].at;
            samples[i].kmh = std::max(samples[2 * i].kmh, samples[2 * i + 1].kmh);
        }
        sample_count = kMaxSamples / 2;
        sample_step *= 2.0f;
        // With 480 samples merged into 240 and the step doubled, the new speed may now belong to
        // the last sample, so it is tested again.
        AddSample(at, kmh);
        return;
    }
    samples[sample_count++] = {at, kmh};
}

RideReport::Stop* RideReport::OpenStop() {
    // Only the newest stop is looked at; an older one still marked open is not found.
    return stop_count > 0 && stops[stop_count - 1].open ? &stops[stop_count - 1] : nullptr;
}

float RideReport::StopAccuracy() const {
    if (stop_count == 0) return -1.0f;
    float sum = 0;
    // Without the absolute value, a stop 1 m short and one 1 m past would average to 0 instead of
    // 1.
    for (std::size_t i = 0; i < stop_count; ++i) sum += std::fabs(stops[i].offset);
    return sum / float(stop_count);
}

}  // namespace metro
