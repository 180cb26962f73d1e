/*
 * Draws a RideReport with distance across the plot and km/h up it. Show first fixes the two
 * scales, then lays out the grid and columns, then walks the marks once, taking the next free
 * widget of the matching pool for each, and at last places the stops. Widgets left over in the
 * pools of marks and stops are hidden, so the chart can be shown again for another ride. Pools do
 * not grow: what finds no free widget is not drawn.
 */
#include "rules/game/SpeedChart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/scene/GameObject.h"

namespace metro {

namespace {

const eng::Color kColumn(0.35f, 0.7f, 1.0f, 0.9f);
const eng::Color kLimit(1.0f, 0.3f, 0.25f, 1.0f);
const eng::Color kRed(1.0f, 0.25f, 0.2f, 1.0f);
const eng::Color kClear(0.3f, 0.9f, 0.4f, 1.0f);
const eng::Color kOnTarget(0.3f, 0.9f, 0.4f, 1.0f);
const eng::Color kOffTarget(1.0f, 0.7f, 0.2f, 1.0f);
constexpr float kNameWidth = 260;  // a station name's room over the plot

template <class T>
void HideFrom(std::vector<eng::Ref<T>>& pool, std::size_t first) {
    // Switches off pieces that a fuller ride may have left on; first is the number used this time.
    for (std::size_t i = first; i < pool.size(); ++i)
        if (pool[i]) pool[i]->gameObject().SetActive(false);
}

// Places a piece by its lower-left corner inside the plot.
void Place(eng::Component& c, float x, float y, float w, float h) {
    auto* rt = c.gameObject().GetComponent<eng::RectTransform>();
    if (!rt) return;
    // Anchors and pivot are set on every call, so x and y count from the plot's corner whatever
    // the piece had before.
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    rt->SetAnchoredPosition({x, y});
    rt->SetSizeDelta({w, h});
    c.gameObject().SetActive(true);
}

}  // namespace

float SpeedChart::ScaleKmh(const RideReport& r) {
    // Limits count too, otherwise a limit well above the speeds driven would be clamped to the top
    // edge and drawn at the wrong height.
    float top = r.top_kmh;
    for (std::size_t i = 0; i < r.mark_count; ++i)
        if (r.marks[i].kind == RideReport::MarkKind::Limit) top = std::max(top, r.marks[i].value);
    // Adds 5 km/h of headroom and rounds up to a multiple of 20, with 40 as the least: 62 gives 67
    // and so 80, while 76 gives 81 and so 100.
    return std::max(40.0f, std::ceil((top + 5.0f) / 20.0f) * 20.0f);
}

void SpeedChart::Show(const RideReport& r) {
    if (!area) return;
    const eng::Rect plot = area->rect();
    const float w = plot.width, h = plot.height;
    // At least 1, so that X does not divide by zero for a train that has not moved.
    const float length = std::max(r.distance, 1.0f);
    const float top = ScaleKmh(r);
    auto X = [&](float at) { return std::clamp(at / length, 0.0f, 1.0f) * w; };
    auto Y = [&](float kmh) { return std::clamp(kmh / top, 0.0f, 1.0f) * h; };

    // Grid lines at even fractions of the scale.
    for (std::size_t i = 0; i < grid_lines.size(); ++i) {
        // The scale is split evenly with the last line at the top: four lines on a scale of 80
        // stand at 20, 40, 60 and 80. The floor gets no line.
        const float kmh = top * float(i + 1) / float(grid_lines.size());
        if (grid_lines[i]) Place(*grid_lines[i], 0, Y(kmh) - 1, w, 2);
        if (i < grid_labels.size() && grid_labels[i]) {
            Place(*grid_labels[i], -74, Y(kmh) - 14, 66, 28);
            grid_labels[i]->SetText(std::to_string(int(kmh)));
        }
    }
    if (distance_label) {
        Place(*distance_label, w - 200, -34, 200, 28);
        distance_label->SetText(RideReport::Distance(r.distance));
    }

    // Columns: the fastest sample in each slice; a slice without one keeps its neighbour's.
    const std::size_t n = columns.size();
    // This cursor runs on from slice to slice and does not go back, so each sample is looked at
    // once; it relies on samples being stored by rising distance.
    std::size_t s = 0;
    float last = 0;
    for (std::size_t c = 0; c < n; ++c) {
        const float end = length * float(c + 1) / float(n);
        // -1 marks a slice without samples, since 0 is a real speed for a standing train.
        float best = -1;
        for (; s < r.sample_count && r.samples[s].at <= end; ++s)
            best = std::max(best, r.samples[s].kmh);
        if (best >= 0) last = best;
        // Tested only after the slice's samples are used up, so a missing column does not push its
        // speeds into the next one.
        if (!columns[c]) continue;
        const float colW = w / float(n);
        // Leaves a gap of one unit between columns, but keeps each at least one unit wide and
        // high, so a standstill still shows as a sliver.
        Place(*columns[c], float(c) * colW, 0, std::max(1.0f, colW - 1.0f),
              std::max(1.0f, Y(last)));
        columns[c]->SetColor(kColumn);
    }

    // Stations, with names where they do not run into the last one.
    std::size_t lines = 0, names = 0;
    // Far to the left of the plot, so the first name has room wherever its station is.
    float last_name_end = -1e9f;
    std::size_t limits = 0, signals = 0;
    for (std::size_t i = 0; i < r.mark_count; ++i) {
        const RideReport::Mark& m = r.marks[i];
        switch (m.kind) {
            case RideReport::MarkKind::Station: {
                if (lines < station_lines.size() && station_lines[lines])
                    Place(*station_lines[lines++], X(m.at) - 1, 0, 2, h);
                // Names are centred on their line, except at the ends of the plot, where they
                // keep inside it (clear of the km/h figures on its left); one that would run
                // into the last is left out.
                const float centred = X(m.at) - kNameWidth / 2;
                // On a plot 1000 wide, a station at 50 would centre its name from -80, so it moves
                // to 0; one at 980 would start at 850 and moves back to 740. The inner max keeps
                // the upper bound from falling below the lower one on a plot narrower than a name,
                // which std::clamp does not allow.
                const float x = std::clamp(centred, 0.0f, std::max(w - kNameWidth, 0.0f));
                if (x >= last_name_end && names < station_names.size() && station_names[names]) {
                    eng::Text& name = *station_names[names++];
                    Place(name, x, h + 2, kNameWidth, 26);
                    // A name pushed right belongs to a line near the left edge, so its text hugs
                    // the left side, and the other way round.
                    name.SetAlignment(x > centred   ? eng::TextAnchor::LowerLeft
                                      : x < centred ? eng::TextAnchor::LowerRight
                                                    : eng::TextAnchor::LowerCenter);
                    name.SetText(RideReport::View(m.label));
                    last_name_end = x + kNameWidth;
                }
                break;
            }
            case RideReport::MarkKind::Limit: {
                // A limit without a later LimitEnd still stood when the report was taken, so its
                // bar runs to the end of the distance driven.
                float end = r.distance;
                for (std::size_t j = i + 1; j < r.mark_count; ++j)
                    if (r.marks[j].kind == RideReport::MarkKind::LimitEnd) {
                        end = r.marks[j].at;
                        break;
                    }
                if (limits < limit_bars.size() && limit_bars[limits]) {
                    Place(*limit_bars[limits], X(m.at), Y(m.value) - 2,
                          std::max(4.0f, X(end) - X(m.at)), 4);
                    limit_bars[limits]->SetColor(kLimit);
                    // Labels share the bars' counter, so label and bar of one limit have the same
                    // index and a bar without a label shifts nothing.
                    if (limits < limit_labels.size() && limit_labels[limits]) {
                        Place(*limit_labels[limits], X(m.at), Y(m.value) + 2, 90, 24);
                        limit_labels[limits]->SetText(std::to_string(int(m.value)));
                    }
                    ++limits;
                }
                break;
            }
            case RideReport::MarkKind::SignalRed:
            case RideReport::MarkKind::SignalClear:
                // Red and clear signals draw from one pool, so the colour is set each time a
                // widget is used.
                if (signals < signal_marks.size() && signal_marks[signals]) {
                    Place(*signal_marks[signals], X(m.at) - 7, h - 16, 14, 14);
                    signal_marks[signals++]->SetColor(
                        m.kind == RideReport::MarkKind::SignalRed ? kRed : kClear);
                }
                break;
            // Already used by the forward search of the limit it closes.
            case RideReport::MarkKind::LimitEnd:
                break;
        }
    }
    HideFrom(station_lines, lines);
    HideFrom(station_names, names);
    HideFrom(limit_bars, limits);
    HideFrom(limit_labels, limits);
    HideFrom(signal_marks, signals);

    std::size_t stops = 0;
    for (std::size_t i = 0; i < r.stop_count && stops < stop_marks.size(); ++i) {
        if (!stop_marks[stops]) continue;
        // Half the dot's 18 units are taken off both ways, which centres it on the stop's distance
        // and on the floor.
        Place(*stop_marks[stops], X(r.stops[i].at) - 9, -9, 18, 18);
        stop_marks[stops++]->SetColor(r.stops[i].on_target ? kOnTarget : kOffTarget);
    }
    HideFrom(stop_marks, stops);
}

}  // namespace metro
