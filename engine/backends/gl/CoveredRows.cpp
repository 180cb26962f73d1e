/*
 * Trims the fully covered rows off the bottom and top of a picture. Uncovered moves inwards from
 * both ends and asks RowCovered about one row at a time, skipping rows over which the answer can't
 * change to uncovered.
 */
#include "engine/backends/gl/CoveredRows.h"

#include <algorithm>

namespace eng::gl {

CoveredRows::CoveredRows() {
    rects_.reserve(256);
    spans_.reserve(256);
}

void CoveredRows::Add(int x0, int y0, int x1, int y1) {
    if (x1 > x0 && y1 > y0) rects_.push_back({x0, y0, x1, y1});
}

bool CoveredRows::RowCovered(int row, int width, int step, int& until) {
    spans_.clear();
    until = step > 0 ? 1 << 30 : -(1 << 30);
    for (const Rect& r : rects_) {
        if (row < r.y0 || row >= r.y1) continue;
        spans_.push_back({r.x0, r.x1});
        // Every rectangle found here holds the rows from `row` to its far edge.
        until = step > 0 ? std::min(until, r.y1) : std::max(until, r.y0 - 1);
    }
    std::sort(spans_.begin(), spans_.end(),
              [](const Span& a, const Span& b) { return a.x0 < b.x0; });
    int covered = 0;  // columns [0, covered) are covered
    for (const Span& s : spans_) {
        // With the spans sorted by left edge, a start beyond the covered part is a gap that no
        // later span can fill.
        if (s.x0 > covered) break;
        covered = std::max(covered, s.x1);
    }
    return covered >= width;
}

CoveredRows::Rows CoveredRows::Uncovered(int width, int height) {
    Rows rows{0, height};
    if (width <= 0 || height <= 0) return rows;
    int until = 0;
    while (rows.first < height && RowCovered(rows.first, width, 1, until))
        rows.first = std::min(until, height);
    // `until` is the next row to test, so the exclusive end is one above it: a full-width
    // rectangle on rows [90, 100) gives until = 89 and last = 90.
    while (rows.last > rows.first && RowCovered(rows.last - 1, width, -1, until))
        rows.last = std::max(until + 1, rows.first);
    return rows;
}

}  // namespace eng::gl
