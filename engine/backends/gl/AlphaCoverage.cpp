/*
 * Sorts a picture's texels into blocks by alpha so that later questions about a rectangle need not
 * read the texels again. The constructor scans the alpha values: a picture of one kind throughout
 * is remembered in whole_ and no tables are kept, while a mixed one gets block colours from
 * FindFlatBlocks and two prefix-sum tables. Classify wraps its rectangle into the picture, adds up
 * flagged blocks through Count and answers from the totals. Flat uses the colour tables instead
 * and walks the blocks it touches.
 */
#include "engine/backends/gl/AlphaCoverage.h"

#include <algorithm>
#include <cstring>

namespace eng::gl {

AlphaCoverage::AlphaCoverage(int width, int height, std::span<const std::uint8_t> rgba) {
    // Bad sizes or too few bytes leave width_ at 0 and the tables empty, so Classify answers Mixed
    // and Flat answers false.
    if (width <= 0 || height <= 0 || rgba.size() < std::size_t(width) * std::size_t(height) * 4)
        return;
    width_ = width;
    height_ = height;
    // Rounded up so that a partial block at the right or bottom edge counts: 10 texels give (10 +
    // 3) / 4 = 3 blocks, the last one 2 texels wide.
    blocksX_ = (width + kBlock - 1) / kBlock;
    blocksY_ = (height + kBlock - 1) / kBlock;
    // Per block: bit 0 some texel is not opaque, bit 1 some texel is not clear.
    std::vector<std::uint8_t> flags(std::size_t(blocksX_) * std::size_t(blocksY_), 0);
    std::uint8_t all = 0;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = rgba.data() + std::size_t(y) * std::size_t(width) * 4;
        std::uint8_t* blockRow = flags.data() + std::size_t(y / kBlock) * std::size_t(blocksX_);
        for (int x = 0; x < width; ++x) {
            const std::uint8_t a = row[std::size_t(x) * 4 + 3];
            // Alpha 255 gives 2, alpha 0 gives 1 and anything between gives 3, so a union of
            // exactly 2 or 1 proves that no texel differs.
            const std::uint8_t f = std::uint8_t((a != 255 ? 1 : 0) | (a != 0 ? 2 : 0));
            blockRow[x / kBlock] |= f;
            all |= f;
        }
    }
    if (all == 2) {
        whole_ = Kind::Opaque;
        return;
    }
    if (all == 1) {
        whole_ = Kind::Clear;
        return;
    }
    FindFlatBlocks(rgba);
    const std::size_t stride = std::size_t(blocksX_) + 1;
    // The extra row and column of zeros let the sums below read left and up of the first block
    // without a special case.
    notOpaque_.assign(stride * (std::size_t(blocksY_) + 1), 0);
    notClear_.assign(notOpaque_.size(), 0);
    for (int by = 0; by < blocksY_; ++by)
        for (int bx = 0; bx < blocksX_; ++bx) {
            const std::uint8_t f = flags[std::size_t(by) * std::size_t(blocksX_) + std::size_t(bx)];
            const std::size_t at = (std::size_t(by) + 1) * stride + std::size_t(bx) + 1;
            const std::size_t up = at - stride;
            // The region above and to the left is in both neighbouring sums, so it is subtracted
            // once.
            notOpaque_[at] = (f & 1) + notOpaque_[at - 1] + notOpaque_[up] - notOpaque_[up - 1];
            notClear_[at] = ((f >> 1) & 1) + notClear_[at - 1] + notClear_[up] - notClear_[up - 1];
        }
}

void AlphaCoverage::FindFlatBlocks(std::span<const std::uint8_t> rgba) {
    const std::size_t blocks = std::size_t(blocksX_) * std::size_t(blocksY_);
    blockColor_.assign(blocks, 0);
    blockFlat_.assign(blocks, 1);
    for (int y = 0; y < height_; ++y) {
        const std::uint8_t* row = rgba.data() + std::size_t(y) * std::size_t(width_) * 4;
        const std::size_t blockRow = std::size_t(y / kBlock) * std::size_t(blocksX_);
        for (int x = 0; x < width_; ++x) {
            std::uint32_t texel = 0;
            std::memcpy(&texel, row + std::size_t(x) * 4, 4);
            const std::size_t b = blockRow + std::size_t(x / kBlock);
            // A block's first texel (its top left) sets the colour the others must match.
            if (x % kBlock == 0 && y % kBlock == 0) {
                blockColor_[b] = texel;
            } else if (texel != blockColor_[b]) {
                blockFlat_[b] = 0;
            }
        }
    }
}

bool AlphaCoverage::Flat(int x0, int y0, int x1, int y1) const {
    if (blockFlat_.empty() || x1 <= x0 || y1 <= y0 || x0 < 0 || y0 < 0 || x1 > width_ ||
        y1 > height_)
        return false;
    const int bx0 = x0 / kBlock, by0 = y0 / kBlock;
    const int bx1 = (x1 + kBlock - 1) / kBlock, by1 = (y1 + kBlock - 1) / kBlock;
    // Blocks that are flat may still differ from one another, so each is also held against the
    // first one's colour.
    const std::uint32_t color =
        blockColor_[std::size_t(by0) * std::size_t(blocksX_) + std::size_t(bx0)];
    for (int by = by0; by < by1; ++by)
        for (int bx = bx0; bx < bx1; ++bx) {
            const std::size_t b = std::size_t(by) * std::size_t(blocksX_) + std::size_t(bx);
            if (!blockFlat_[b] || blockColor_[b] != color) return false;
        }
    return true;
}

void AlphaCoverage::Count(int bx0, int by0, int bx1, int by1, std::uint32_t& notOpaque,
                          std::uint32_t& notClear) const {
    const std::size_t stride = std::size_t(blocksX_) + 1;
    const auto sum = [&](const std::vector<std::uint32_t>& s) {
        // Four lookups give the count in the half-open block range, whatever its size; the corner
        // subtracted twice is added back.
        return s[std::size_t(by1) * stride + std::size_t(bx1)] -
               s[std::size_t(by0) * stride + std::size_t(bx1)] -
               s[std::size_t(by1) * stride + std::size_t(bx0)] +
               s[std::size_t(by0) * stride + std::size_t(bx0)];
    };
    notOpaque += sum(notOpaque_);
    notClear += sum(notClear_);
}

AlphaCoverage::Kind AlphaCoverage::Classify(int x0, int y0, int x1, int y1) const {
    if (width_ == 0) return Kind::Mixed;
    if (whole_ != Kind::Mixed || x1 <= x0 || y1 <= y0) return whole_;
    // Each axis as at most two ranges inside the picture.
    struct Range {
        int lo, hi;
    };
    const auto wrap = [](int lo, int hi, int size, Range* out) {
        if (hi - lo >= size) {
            out[0] = {0, size};
            return 1;
        }
        // The second % makes a negative start positive. With size 10, [-3, 2) starts at 7 and ends
        // at 12, so it splits into [7, 10) and [0, 2).
        const int start = ((lo % size) + size) % size;
        const int end = start + (hi - lo);
        if (end <= size) {
            out[0] = {start, end};
            return 1;
        }
        out[0] = {start, size};
        out[1] = {0, end - size};
        return 2;
    };
    Range xs[2], ys[2];
    const int nx = wrap(x0, x1, width_, xs), ny = wrap(y0, y1, height_, ys);
    std::uint32_t notOpaque = 0, notClear = 0;
    // Ranges grow outwards to whole blocks: texels [3, 5) become blocks [0, 2). Two wrapped ranges
    // may count the same block twice, which is harmless because only zero or not zero matters
    // below.
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i)
            Count(xs[i].lo / kBlock, ys[j].lo / kBlock, (xs[i].hi + kBlock - 1) / kBlock,
                  (ys[j].hi + kBlock - 1) / kBlock, notOpaque, notClear);
    if (notOpaque == 0) return Kind::Opaque;
    if (notClear == 0) return Kind::Clear;
    return Kind::Mixed;
}

}  // namespace eng::gl
