#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace eng::gl {

// Which parts of a picture are fully opaque and which fully transparent, kept in blocks of
// kBlock × kBlock texels, so that the interface can draw a sprite's opaque parts without
// blending (and hide the scene under them) and leave its transparent parts out. Answers are
// conservative: a part that is only partly known to be one or the other is Mixed. For pictures
// of mixed coverage it also knows which parts hold one colour throughout: there every way of
// sampling (nearest, bilinear, the smaller copies) reads that colour, so the cheapest will do.
class AlphaCoverage {
public:
    static constexpr int kBlock = 4;
    enum class Kind : std::uint8_t { Clear, Opaque, Mixed };

    // Nothing known: everything is Mixed.
    AlphaCoverage() = default;
    // From RGBA8 texels, top row first.
    AlphaCoverage(int width, int height, std::span<const std::uint8_t> rgba);

    // Every texel fully opaque.
    bool opaque() const { return whole_ == Kind::Opaque; }
    // The texels in columns [x0, x1) and rows [y0, y1) from the top left. Ranges beyond the
    // picture wrap around, as a repeating texture samples them.
    Kind Classify(int x0, int y0, int x1, int y1) const;
    // Whether the texels in columns [x0, x1) and rows [y0, y1) from the top left all hold the
    // same RGBA value (as far as whole blocks tell). False for ranges that reach beyond the
    // picture, and for pictures of one kind throughout (whose colours are not looked at).
    bool Flat(int x0, int y0, int x1, int y1) const;

private:
    void FindFlatBlocks(std::span<const std::uint8_t> rgba);
    // Blocks that are not wholly opaque and not wholly clear in a block range.
    void Count(int bx0, int by0, int bx1, int by1, std::uint32_t& notOpaque,
               std::uint32_t& notClear) const;

    int width_ = 0, height_ = 0, blocksX_ = 0, blocksY_ = 0;
    Kind whole_ = Kind::Mixed;
    // Prefix sums over the blocks, (blocksX_ + 1) × (blocksY_ + 1); empty when the whole
    // picture is one kind.
    std::vector<std::uint32_t> notOpaque_, notClear_;
    // Per block, its texels' one colour (RGBA bytes in memory order), and whether it has one.
    std::vector<std::uint32_t> blockColor_;
    std::vector<std::uint8_t> blockFlat_;
};

}  // namespace eng::gl
