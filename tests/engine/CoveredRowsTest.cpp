// The rows at the bottom and the top of a picture that opaque rectangles cover from edge to
// edge (where the scene is not drawn): only rows covered across the whole width count, by one
// rectangle or by several side by side, stacked or overlapping; a gap of one pixel anywhere in
// a row stops the band there.
#include <gtest/gtest.h>

#include <vector>

#include "engine/backends/gl/CoveredRows.h"

namespace {

using eng::gl::CoveredRows;

struct R {
    int x0, y0, x1, y1;
};

TEST(CoveredRowsTest, OnlyRowsCoveredFromEdgeToEdgeAtTheBottomOrTopAreLeftOut) {
    constexpr int kW = 100, kH = 60;
    struct Case {
        const char* name;
        std::vector<R> rects;
        int first, last;
    };
    const Case cases[] = {
        {"nothing", {}, 0, kH},
        {"a full-width bar at the bottom", {{0, 0, kW, 20}}, 20, kH},
        {"a full-width bar at the top", {{0, 45, kW, kH}}, 0, 45},
        {"both, and a panel between them",
         {{0, 0, kW, 20}, {0, 45, kW, kH}, {10, 20, 90, 45}},
         20,
         45},
        {"wider than the picture", {{-5, -3, kW + 5, 10}}, 10, kH},
        {"a pixel short of the right edge", {{0, 0, kW - 1, 20}}, 0, kH},
        {"a bar off the bottom edge", {{0, 1, kW, 20}}, 0, kH},
        {"two halves side by side", {{0, 0, 50, 20}, {50, 0, kW, 20}}, 20, kH},
        {"two halves with a gap", {{0, 0, 49, 20}, {50, 0, kW, 20}}, 0, kH},
        {"overlapping halves", {{0, 0, 60, 20}, {40, 0, kW, 20}}, 20, kH},
        {"halves of different heights", {{0, 0, 50, 10}, {50, 0, kW, 20}}, 10, kH},
        {"stacked bars", {{0, 0, kW, 10}, {0, 10, kW, 25}}, 25, kH},
        {"stacked from halves", {{0, 0, kW, 10}, {0, 10, 50, 25}, {50, 5, kW, 30}}, 25, kH},
        {"a bar above a gap row", {{0, 0, kW, 10}, {0, 11, kW, 25}}, 10, kH},
        {"everything", {{0, 0, kW, kH}}, kH, kH},
        {"everything in two bars", {{0, 0, kW, 30}, {0, 30, kW, kH}}, kH, kH},
        {"empty rectangles", {{0, 0, kW, 0}, {0, 0, 0, 20}}, 0, kH},
    };
    CoveredRows rows;
    for (const Case& c : cases) {
        rows.Clear();
        for (const R& r : c.rects) rows.Add(r.x0, r.y0, r.x1, r.y1);
        const CoveredRows::Rows u = rows.Uncovered(kW, kH);
        EXPECT_EQ(u.first, c.first) << c.name;
        EXPECT_EQ(u.last, c.last) << c.name;
    }
}

}  // namespace
