#include "engine/backends/gl/SpriteCells.h"

#include <algorithm>
#include <cmath>

namespace eng::gl {

namespace {
// How far the interpolated coordinates of a pixel may stray outside its cell.
constexpr float kSlack = 1e-3f;
}  // namespace

SpriteCells::SpriteCells() {
    // At most kMaxCells + 2 cells a side.
    constexpr std::size_t side = kMaxCells + 4;
    us_.reserve(side);
    vs_.reserve(side);
    kinds_.reserve(side * side);
    flats_.reserve(side * side);
    open_.reserve(side);
    next_.reserve(side);
}

void SpriteCells::Lines(float lo, float hi, std::vector<float>& lines) const {
    lines.clear();
    lines.push_back(lo);
    float step = float(kCellTexels);
    while ((hi - lo) / step > float(kMaxCells)) step *= 2.0f;
    for (float at = (std::floor(lo / step) + 1.0f) * step; at < hi; at += step) lines.push_back(at);
    lines.push_back(hi);
}

int SpriteCells::MipmapReach(float texelsPerPixel) {
    // Magnified a little short of a texel a pixel, so that rounding cannot tip the level.
    if (texelsPerPixel <= 0.99f) return 0;
    // The two levels trilinear sampling blends (with a little room for how the renderer rounds
    // the level); a texel of level L stands for 2^L of the picture's a side. Its bilinear
    // footprint there reaches 1.5 of those texels either side, and the copies of pictures of
    // odd sizes average a texel more per level: three of the coarsest level's texels in all.
    const int coarsest = int(std::floor(std::log2(std::max(texelsPerPixel, 1.0f) * 1.05f))) + 1;
    if (coarsest > 14) return 1 << 16;  // anything: the whole picture
    return 3 << coarsest;
}

void SpriteCells::Split(const AlphaCoverage& coverage, int height, int reach, float u0, float v0,
                        float u1, float v1, std::vector<Cell>& out) {
    out.clear();
    Lines(std::min(u0, u1), std::max(u0, u1), us_);
    Lines(std::min(v0, v1), std::max(v0, v1), vs_);
    const std::size_t columns = us_.size() - 1, rows = vs_.size() - 1;
    // What bilinear sampling reads for coordinates in a cell: the texels either side of
    // each (rows counted from the top).
    kinds_.clear();
    flats_.clear();
    for (std::size_t j = 0; j < rows; ++j) {
        const int y0 = int(std::floor(float(height) - vs_[j + 1] - 0.5f - kSlack)) - reach;
        const int y1 = int(std::floor(float(height) - vs_[j] - 0.5f + kSlack)) + 2 + reach;
        for (std::size_t i = 0; i < columns; ++i) {
            const int x0 = int(std::floor(us_[i] - 0.5f - kSlack)) - reach;
            const int x1 = int(std::floor(us_[i + 1] - 0.5f + kSlack)) + 2 + reach;
            const AlphaCoverage::Kind kind = coverage.Classify(x0, y0, x1, y1);
            kinds_.push_back(kind);
            flats_.push_back(kind != AlphaCoverage::Kind::Clear && coverage.Flat(x0, y0, x1, y1));
        }
    }
    // Runs of a kind along each row; a run that continues one of the row below with the
    // same columns and kind grows it upward.
    open_.clear();
    for (std::size_t j = 0; j < rows; ++j) {
        next_.clear();
        for (std::size_t i = 0; i < columns;) {
            const AlphaCoverage::Kind kind = kinds_[j * columns + i];
            const bool flat = flats_[j * columns + i] != 0;
            std::size_t end = i + 1;
            while (end < columns && kinds_[j * columns + end] == kind &&
                   (flats_[j * columns + end] != 0) == flat)
                ++end;
            next_.push_back({{us_[i], vs_[j], us_[end], vs_[j + 1], kind, flat}, false});
            i = end;
        }
        for (Open& run : next_) {
            for (Open& below : open_) {
                const Cell& b = below.cell;
                if (!below.continued && b.kind == run.cell.kind && b.flat == run.cell.flat &&
                    b.u0 == run.cell.u0 && b.u1 == run.cell.u1) {
                    run.cell.v0 = b.v0;
                    below.continued = true;
                    break;
                }
            }
        }
        for (const Open& below : open_)
            if (!below.continued) out.push_back(below.cell);
        std::swap(open_, next_);
    }
    for (const Open& top : open_) out.push_back(top.cell);
}

}  // namespace eng::gl
