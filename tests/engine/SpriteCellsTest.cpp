// A picture's coverage (which blocks are wholly opaque or wholly transparent) and the cells a
// sprite's rectangle is cut into along it: the cells tile the rectangle exactly, and a cell
// called opaque or transparent is so in every texel its sampling can read, wrapping around
// the picture's edges as a repeating texture does, the smaller copies' reach included; and
// where the picture holds one colour throughout, which lets any sampling read it unfiltered.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/backends/gl/AlphaCoverage.h"
#include "engine/backends/gl/SpriteCells.h"

namespace {

using eng::gl::AlphaCoverage;
using eng::gl::SpriteCells;
using Kind = AlphaCoverage::Kind;

struct Picture {
    int width, height;
    std::vector<std::uint8_t> rgba;
    std::uint8_t Alpha(int x, int y) const {  // wraps around
        x = ((x % width) + width) % width;
        y = ((y % height) + height) % height;
        return rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4 + 3];
    }
    AlphaCoverage Coverage() const { return AlphaCoverage(width, height, rgba); }
};

// Transparent, with an opaque disc in the middle whose rim is half see-through.
Picture Disc(int size) {
    Picture p{size, size, std::vector<std::uint8_t>(std::size_t(size) * std::size_t(size) * 4, 0)};
    const float c = float(size) / 2.0f, r = float(size) * 0.4f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(float(x) + 0.5f - c, float(y) + 0.5f - c);
            std::uint8_t* px = &p.rgba[(std::size_t(y) * std::size_t(size) + std::size_t(x)) * 4];
            px[0] = px[1] = px[2] = 200;
            px[3] = d < r - 1.0f ? 255 : d < r + 1.0f ? 128 : 0;
        }
    return p;
}

// What the texels [x0, x1) × [y0, y1) are, looked at one by one.
Kind BruteForce(const Picture& p, int x0, int y0, int x1, int y1) {
    bool opaque = true, clear = true;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            opaque = opaque && p.Alpha(x, y) == 255;
            clear = clear && p.Alpha(x, y) == 0;
        }
    return opaque ? Kind::Opaque : clear ? Kind::Clear : Kind::Mixed;
}

TEST(AlphaCoverageTest, ClassifiesRegionsOfAPictureConservatively) {
    const Picture disc = Disc(64);
    const AlphaCoverage coverage = disc.Coverage();
    EXPECT_FALSE(coverage.opaque());
    const struct {
        const char* name;
        int x0, y0, x1, y1;
        Kind kind;
    } cases[] = {
        {"the middle of the disc", 24, 24, 40, 40, Kind::Opaque},
        {"a corner", 0, 0, 6, 6, Kind::Clear},
        {"across the rim", 0, 28, 20, 36, Kind::Mixed},
        {"the whole picture", 0, 0, 64, 64, Kind::Mixed},
        {"corners wrapped around: all four", -4, -4, 4, 4, Kind::Clear},
        {"wrapped around into the disc", 60, 24, 90, 40, Kind::Mixed},
        {"nothing", 10, 10, 10, 20, Kind::Mixed},
    };
    for (const auto& c : cases)
        EXPECT_EQ(coverage.Classify(c.x0, c.y0, c.x1, c.y1), c.kind) << c.name;
    // Against the texels themselves: never more sure than they are.
    std::mt19937 random(7);
    for (int i = 0; i < 2000; ++i) {
        const int x0 = int(random() % 140) - 70, y0 = int(random() % 140) - 70;
        const int x1 = x0 + 1 + int(random() % 40), y1 = y0 + 1 + int(random() % 40);
        const Kind kind = coverage.Classify(x0, y0, x1, y1);
        if (kind != Kind::Mixed) {
            EXPECT_EQ(kind, BruteForce(disc, x0, y0, x1, y1));
        }
    }
}

// Whether the texels [x0, x1) × [y0, y1), inside the picture, all hold one RGBA value.
bool BruteForceFlat(const Picture& p, int x0, int y0, int x1, int y1) {
    const auto texel = [&](int x, int y) {
        const std::uint8_t* t =
            &p.rgba[(std::size_t(y) * std::size_t(p.width) + std::size_t(x)) * 4];
        return std::uint32_t(t[0]) | std::uint32_t(t[1]) << 8 | std::uint32_t(t[2]) << 16 |
               std::uint32_t(t[3]) << 24;
    };
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (texel(x, y) != texel(x0, y0)) return false;
    return true;
}

TEST(AlphaCoverageTest, KnowsWherePicturesHoldOneColour) {
    // Half see-through grey, with an opaque red square at (16..32, 8..24) and one texel of a
    // slightly other grey at (40, 40): colours differ where the alpha does not.
    Picture p{64, 48, {}};
    p.rgba.resize(64 * 48 * 4);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            std::uint8_t* t = &p.rgba[(std::size_t(y) * 64 + std::size_t(x)) * 4];
            const bool red = x >= 16 && x < 32 && y >= 8 && y < 24;
            t[0] = red ? 220 : 120;
            t[1] = t[2] = red ? 10 : 120;
            t[3] = red ? 255 : 128;
        }
    p.rgba[(40 * 64 + 40) * 4 + 1] = 121;
    const AlphaCoverage coverage = p.Coverage();
    const struct {
        const char* name;
        int x0, y0, x1, y1;
        bool flat;
    } cases[] = {
        {"inside the red square", 17, 9, 31, 23, true},
        {"the whole red square", 16, 8, 32, 24, true},
        {"red and grey", 12, 8, 32, 24, false},
        {"grey away from the odd texel", 0, 28, 36, 48, true},
        {"grey round the odd texel", 36, 36, 44, 44, false},
        {"grey in the odd texel's block, but beside it", 41, 41, 44, 44, false},
        {"beyond the left edge", -1, 30, 10, 40, false},
        {"beyond the bottom edge", 0, 40, 10, 49, false},
        {"nothing", 4, 4, 4, 8, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(coverage.Flat(c.x0, c.y0, c.x1, c.y1), c.flat) << c.name;
        // Never sure of one colour where the texels disagree.
        if (c.flat) {
            EXPECT_TRUE(BruteForceFlat(p, c.x0, c.y0, c.x1, c.y1)) << c.name;
        }
    }
    Picture solid{8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 255)};
    EXPECT_FALSE(solid.Coverage().Flat(0, 0, 8, 8)) << "pictures of one kind are not looked at";
    EXPECT_FALSE(AlphaCoverage().Flat(0, 0, 1, 1)) << "nothing known";
}

TEST(AlphaCoverageTest, PicturesOfOneKindAndPicturesNotKnown) {
    Picture solid{6, 5, std::vector<std::uint8_t>(6 * 5 * 4, 255)};
    EXPECT_TRUE(solid.Coverage().opaque());
    EXPECT_EQ(solid.Coverage().Classify(-3, 2, 40, 3), Kind::Opaque);
    Picture empty{6, 5, std::vector<std::uint8_t>(6 * 5 * 4, 0)};
    EXPECT_FALSE(empty.Coverage().opaque());
    EXPECT_EQ(empty.Coverage().Classify(0, 0, 6, 5), Kind::Clear);
    solid.rgba[4 * 7 + 3] = 254;  // one texel not quite opaque
    EXPECT_FALSE(solid.Coverage().opaque());
    EXPECT_EQ(solid.Coverage().Classify(0, 0, 6, 5), Kind::Mixed);
    EXPECT_EQ(AlphaCoverage().Classify(0, 0, 1, 1), Kind::Mixed) << "nothing known";
    EXPECT_EQ(AlphaCoverage(4, 4, std::vector<std::uint8_t>(8)).Classify(0, 0, 1, 1), Kind::Mixed)
        << "too few bytes for its size";
}

// Random sprite rectangles over random pictures: the cells cover the rectangle exactly
// once, and every opaque or clear cell is so in all the texels its sampling reads, as every
// cell of one colour is of one colour there.
TEST(SpriteCellsTest, CellsTileTheRectangleAndAreWhatTheyClaim) {
    std::mt19937 random(11);
    SpriteCells cells;
    std::vector<SpriteCells::Cell> out;
    int opaque = 0, clear = 0, flat = 0;
    for (int round = 0; round < 300; ++round) {
        const int w = 8 + int(random() % 120), h = 8 + int(random() % 120);
        Picture p = round % 3 == 0 ? Disc(w) : Picture{w, h, {}};
        if (round % 3 != 0) {
            // Transparent, opaque and half see-through rectangles.
            p.rgba.assign(std::size_t(w) * std::size_t(h) * 4, 0);
            for (int k = 0; k < 4; ++k) {
                const int x0 = int(random() % unsigned(w)), y0 = int(random() % unsigned(h));
                const int x1 = std::min(w, x0 + 4 + int(random() % 60));
                const int y1 = std::min(h, y0 + 4 + int(random() % 60));
                const std::uint8_t a = k == 3 ? 90 : 255;
                for (int y = y0; y < y1; ++y)
                    for (int x = x0; x < x1; ++x)
                        p.rgba[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4 + 3] = a;
            }
        }
        const AlphaCoverage coverage = p.Coverage();
        // A part of the picture, texels from the bottom left, possibly mirrored.
        float u0 = float(random() % unsigned(p.width)), v0 = float(random() % unsigned(p.height));
        float u1 = u0 + 1 + float(random() % unsigned(p.width)) + 0.25f;
        float v1 = v0 + 1 + float(random() % unsigned(p.height)) + 0.5f;
        if (round % 4 == 1) std::swap(u0, u1);
        const int reach = round % 5 == 0 ? SpriteCells::MipmapReach(4.0f) : 0;
        cells.Split(coverage, p.height, reach, u0, v0, u1, v1, out);

        const float lo_u = std::min(u0, u1), hi_u = std::max(u0, u1);
        double area = 0;
        for (const SpriteCells::Cell& c : out) {
            ASSERT_LT(c.u0, c.u1);
            ASSERT_LT(c.v0, c.v1);
            ASSERT_GE(c.u0, lo_u);
            ASSERT_LE(c.u1, hi_u);
            ASSERT_GE(c.v0, v0);
            ASSERT_LE(c.v1, v1);
            area += double(c.u1 - c.u0) * double(c.v1 - c.v0);
            // Bilinear sampling at a coordinate reads the texels either side of it, and the
            // smaller copies `reach` texels further; rows count from the top.
            const int x0 = int(std::floor(c.u0 - 0.5f)) - reach;
            const int x1 = int(std::floor(c.u1 - 0.5f)) + 2 + reach;
            const int y0 = int(std::floor(float(p.height) - c.v1 - 0.5f)) - reach;
            const int y1 = int(std::floor(float(p.height) - c.v0 - 0.5f)) + 2 + reach;
            if (c.flat) {
                ++flat;
                ASSERT_NE(c.kind, Kind::Clear) << "round " << round;
                ASSERT_TRUE(x0 >= 0 && y0 >= 0 && x1 <= p.width && y1 <= p.height);
                ASSERT_TRUE(BruteForceFlat(p, x0, y0, x1, y1)) << "round " << round;
            }
            if (c.kind == Kind::Mixed) continue;
            (c.kind == Kind::Opaque ? opaque : clear) += 1;
            ASSERT_EQ(BruteForce(p, x0, y0, x1, y1), c.kind) << "round " << round;
        }
        // No overlaps and no gaps: the areas add up and a grid of points lands in one each.
        EXPECT_NEAR(area, double(hi_u - lo_u) * double(v1 - v0), 1e-3 * area) << round;
        for (float u = lo_u + 0.1f; u < hi_u; u += 1.7f)
            for (float v = v0 + 0.1f; v < v1; v += 1.3f) {
                int inside = 0;
                for (const SpriteCells::Cell& c : out)
                    inside += u >= c.u0 && u < c.u1 && v >= c.v0 && v < c.v1;
                ASSERT_EQ(inside, 1) << "round " << round << " at " << u << ", " << v;
            }
    }
    EXPECT_GT(opaque, 50) << "the test meets opaque cells";
    EXPECT_GT(clear, 50) << "and clear ones";
    EXPECT_GT(flat, 50) << "and cells of one colour";
}

TEST(SpriteCellsTest, NeighboursOfAKindMergeAndSmallerCopiesReachFurther) {
    const Picture disc = Disc(128);
    const AlphaCoverage coverage = disc.Coverage();
    SpriteCells cells;
    std::vector<SpriteCells::Cell> out;
    cells.Split(coverage, 128, 0, 0, 0, 128, 128, out);
    // An 8 × 8 grid of 16-texel cells, merged into far fewer rectangles.
    EXPECT_LT(out.size(), 40u);
    double opaque = 0, clear = 0;
    for (const auto& c : out) {
        const double a = double(c.u1 - c.u0) * double(c.v1 - c.v0);
        if (c.kind == Kind::Opaque) opaque += a;
        if (c.kind == Kind::Clear) clear += a;
    }
    EXPECT_GT(opaque, 0.15 * 128 * 128) << "the middle of the disc";
    EXPECT_GT(clear, 0.05 * 128 * 128) << "the corners";
    // Sampled from its smaller copies the picture blurs: less is sure either way.
    cells.Split(coverage, 128, SpriteCells::MipmapReach(3.0f), 0, 0, 128, 128, out);
    double opaqueFar = 0;
    for (const auto& c : out)
        if (c.kind == Kind::Opaque) opaqueFar += double(c.u1 - c.u0) * double(c.v1 - c.v0);
    EXPECT_GT(opaqueFar, 0);
    EXPECT_LT(opaqueFar, opaque);
    EXPECT_EQ(SpriteCells::MipmapReach(0.9f), 0) << "magnified: the full-size picture alone";
    EXPECT_GE(SpriteCells::MipmapReach(2.0f), 3 * 2) << "levels 1 and 2";
}

}  // namespace
