// The screenshot's PNG writer, read back through the image decoder the game uses.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/backends/gl/PngWriter.h"
#include "engine/backends/stb/StbImageDecoder.h"
#include "tests/support/TempDir.h"

namespace {

TEST(GlPngTest, WrittenPixelsDecodeToTheSameValues) {
    const int w = 7, h = 3;  // odd sizes: no row padding assumptions
    std::vector<std::uint8_t> rgba(std::size_t(w * h * 4));
    // Since 37 is odd, the values repeat only after 256 bytes. All 84 bytes here differ (11, 48,
    // 85, ...), so swapped rows or channels would show.
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = std::uint8_t(i * 37 + 11);
    // Clears the alpha of every fourth pixel but leaves its colour, so the comparison also proves
    // that colours under zero alpha survive.
    for (std::size_t i = 3; i < rgba.size(); i += 16) rgba[i] = 0;  // some transparent pixels

    const metro::testing::TempDir dir("metrocab-png-test");
    const auto path = dir.path / "picture.png";
    std::string error;
    ASSERT_TRUE(eng::gl::WritePng(path.string(), w, h, rgba, error)) << error;
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());

    eng::StbImageDecoder decoder;
    eng::ImageDecoder::Image image;
    ASSERT_TRUE(decoder.Decode(bytes, image, error)) << error;
    EXPECT_EQ(image.width, w);
    EXPECT_EQ(image.height, h);
    EXPECT_EQ(image.rgba, rgba);  // top row first, alpha kept
}

TEST(GlPngTest, RefusesMismatchedSizesAndUnwritablePaths) {
    // 16 bytes fit 2 x 2 pixels of 4 bytes; 3 x 3 would need 36. An empty picture is refused even
    // though its buffer matches its size.
    std::vector<std::uint8_t> rgba(16, 255);
    EXPECT_TRUE(eng::gl::EncodePng(3, 3, rgba).empty());
    EXPECT_TRUE(eng::gl::EncodePng(0, 0, {}).empty());
    EXPECT_FALSE(eng::gl::EncodePng(2, 2, rgba).empty());
    std::string error;
    EXPECT_FALSE(eng::gl::WritePng("/nonexistent-dir/shot.png", 2, 2, rgba, error));
    // The error must name the path that failed.
    EXPECT_NE(error.find("/nonexistent-dir/shot.png"), std::string::npos);
}

}  // namespace
