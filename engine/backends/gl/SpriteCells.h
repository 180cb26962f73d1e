#pragma once
#include <cstdint>
#include <vector>

#include "engine/backends/gl/AlphaCoverage.h"

namespace eng::gl {

// Splits the part of a picture that a sprite's rectangle shows into rectangles that bilinear
// sampling finds wholly transparent, wholly opaque or mixed, on a grid of kCellTexels texels,
// neighbours of a kind merged. The interface leaves the transparent ones out and draws the
// opaque ones without blending, and samples those of one colour throughout without filtering:
// the same pixels for less work.
class SpriteCells {
public:
    static constexpr int kCellTexels = 16;
    // Cells per side at most; bigger parts get bigger cells.
    static constexpr int kMaxCells = 48;

    struct Cell {
        float u0, v0, u1, v1;  // texels from the bottom left, u0 < u1 and v0 < v1
        AlphaCoverage::Kind kind;
        // Every texel its sampling can read holds the same colour (never for Clear cells).
        bool flat = false;
    };

    SpriteCells();
    // The part [u0, u1] × [v0, v1] (texels from the bottom left, either way round) of a picture
    // `height` texels high whose coverage is given, as cells in `out` (cleared first).
    // `reach`: how many texels further than bilinear sampling's own the sampling may read
    // (0 for the full-size picture alone; more for its smaller copies, each of whose texels
    // stands for several).
    void Split(const AlphaCoverage& coverage, int height, int reach, float u0, float v0, float u1,
               float v1, std::vector<Cell>& out);
    // The reach of trilinear sampling (mipmaps) for a picture drawn at most `texelsPerPixel`
    // texels a pixel: 0 when it is magnified (the full-size picture only).
    static int MipmapReach(float texelsPerPixel);

private:
    // Grid lines from lo to hi: the ends and the multiples of the cell size between them.
    void Lines(float lo, float hi, std::vector<float>& lines) const;

    std::vector<float> us_, vs_;
    std::vector<AlphaCoverage::Kind> kinds_;
    std::vector<std::uint8_t> flats_;
    // The merged cells of the row before, and whether the row being merged continues them.
    struct Open {
        Cell cell;
        bool continued;
    };
    std::vector<Open> open_, next_;
};

}  // namespace eng::gl
