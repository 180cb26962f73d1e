// The font atlas and text layout (no GL context needed).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/backends/gl/FontAtlas.h"
#include "engine/backends/gl/TextLayout.h"

namespace {

using eng::gl::FontAtlas;
using eng::gl::GlyphQuad;
using eng::gl::TextAlignH;
using eng::gl::TextAlignV;
using eng::gl::TextLayout;
using eng::gl::TextLayoutParams;

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// googletest builds a new fixture for each test, so each one starts with an empty atlas. Without
// the font file the whole group skips.
class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        if (!font.LoadFile(kFont, error)) GTEST_SKIP() << error << " (install fonts-dejavu-core)";
    }
    eng::gl::TextLayoutInfo Lay(std::string_view text, TextLayoutParams p) {
        quads.clear();
        return layout.Layout(font, text, p, quads);
    }
    // Left edge of the glyphs from `from` up to, but not including, `to`; an empty range gives
    // 1e9.
    static float Left(const std::vector<GlyphQuad>& q, std::size_t from, std::size_t to) {
        float x = 1e9f;
        for (std::size_t i = from; i < to; ++i) x = std::min(x, q[i].x0);
        return x;
    }
    FontAtlas font;
    TextLayout layout;
    std::vector<GlyphQuad> quads;
};

TEST_F(TextLayoutTest, AccentedLettersHaveRealGlyphs) {
    for (char32_t c : {U'é', U'Ÿ', U'ü', U'ö', U'ß', U'Ж'}) EXPECT_TRUE(font.HasGlyph(c)) << int(c);
    auto info = Lay("Éé Ÿ", {.pixelSize = 24, .width = 500, .height = 100});
    EXPECT_EQ(info.lines, 1);
    ASSERT_EQ(quads.size(), 3u);  // the space draws nothing
    // The capital's accent rises above the plain capital's top.
    std::vector<GlyphQuad> plain;
    // A separate list keeps the accented quads for the comparison. y grows downwards, so the
    // smaller y0 is the higher top.
    TextLayout().Layout(font, "E", {.pixelSize = 24, .width = 500, .height = 100}, plain);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_LT(quads[0].y0, plain[0].y0);
}

TEST_F(TextLayoutTest, LineBreaksStackLinesOneLineHeightApart) {
    const auto m = font.GetMetrics(20);
    // CR LF must count as one break: the text has four breaks and so five lines, but only four
    // letters to draw.
    auto info = Lay("H\nH\r\nH\n\nH", {.pixelSize = 20, .width = 400, .height = 400});
    EXPECT_EQ(info.lines, 5);  // the empty line counts
    ASSERT_EQ(quads.size(), 4u);
    const float lh = std::round(m.lineHeight);
    EXPECT_NEAR(quads[1].y1 - quads[0].y1, lh, 0.5f);
    EXPECT_NEAR(quads[2].y1 - quads[1].y1, lh, 0.5f);
    EXPECT_NEAR(quads[3].y1 - quads[2].y1, 2 * lh, 0.5f);
    for (const auto& q : quads) EXPECT_NEAR(q.x0, quads[0].x0, 1.0f);  // all start at the left
}

TEST_F(TextLayoutTest, WrapsAtSpacesAndBreaksWordsLongerThanTheBox) {
    // Measuring in a wide box first ties the narrow width to the font's real metrics; a natural
    // width of 120, say, gives a box of 84.
    auto one = Lay("Next station", {.pixelSize = 20, .width = 1000, .height = 200});
    ASSERT_EQ(one.lines, 1);
    const float narrow = one.width * 0.7f;  // too narrow for both words, wide enough for one

    auto two = Lay("Next station", {.pixelSize = 20, .width = narrow, .height = 200});
    EXPECT_EQ(two.lines, 2);
    // Four letters and seven, with nothing drawn for the space; quads[4] is the first letter of
    // the second word.
    ASSERT_EQ(quads.size(), 11u);
    EXPECT_GT(quads[4].y0, quads[0].y0);          // "station" went to line 2
    EXPECT_NEAR(quads[4].x0, quads[0].x0, 2.0f);  // and starts at the left edge
    for (const auto& q : quads) EXPECT_LE(q.x1, narrow + 1.0f);

    // There is no space to wrap at, so the line must break between letters. The limit of 61 is the
    // box plus one pixel of slack.
    auto forced = Lay("WWWWWWWWWW", {.pixelSize = 20, .width = 60, .height = 200});
    EXPECT_GE(forced.lines, 3);
    for (const auto& q : quads) EXPECT_LE(q.x1, 61.0f);

    auto unwrapped =
        Lay("Next station", {.pixelSize = 20, .wrap = false, .width = narrow, .height = 200});
    EXPECT_EQ(unwrapped.lines, 1);
}

// A word carried to the next line together with the glyph that made the line overflow is
// measured again: when it is too wide for a line of its own it breaks too.
TEST_F(TextLayoutTest, NoWrappedLineIsWiderThanItsBox) {
    const char* texts[] = {"i WWW", "l. WWWWW", "a b WWWW WW", "Porte de la Villette WWWWWW"};
    for (const char* text : texts) {
        const float widest = Lay(text, {.pixelSize = 20, .width = 10000, .height = 200}).width;
        // Sweeps from a narrow box to just past the natural width, where no wrapping is needed. A
        // natural width of 100 gives 30, 33 and so on up to 117.
        for (float width = 30; width < widest + 20; width += 3) {
            auto info = Lay(text, {.pixelSize = 20, .width = width, .height = 1000});
            EXPECT_LE(info.width, width) << text << " in " << width;
            for (const auto& q : quads) EXPECT_LE(q.x1, width + 1.0f) << text << " in " << width;
        }
    }
}

TEST_F(TextLayoutTest, AlignsEachLineAndTheBlock) {
    const float w = 300, h = 200;
    auto info = Lay("ab\nabcdef", {.pixelSize = 20,
                                   .alignH = TextAlignH::Center,
                                   .alignV = TextAlignV::Middle,
                                   .width = w,
                                   .height = h});
    // Quads come in text order: 0 and 1 are the short line, 2 to 7 the long one.
    ASSERT_EQ(quads.size(), 8u);
    // Both lines centred: the short one starts further right.
    EXPECT_GT(Left(quads, 0, 2), Left(quads, 2, 8) + 10);
    float top = 1e9f, bottom = -1e9f;
    for (const auto& q : quads) top = std::min(top, q.y0), bottom = std::max(bottom, q.y1);
    // This measures the drawn shapes, which need not fill their lines evenly, so the middle may
    // lie anywhere from 92 to 108.
    EXPECT_NEAR((top + bottom) * 0.5f, h * 0.5f, 8.0f);
    (void)info;

    Lay("ab", {.pixelSize = 20,
               .alignH = TextAlignH::Right,
               .alignV = TextAlignV::Bottom,
               .width = w,
               .height = h});
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_NEAR(quads[1].x1, w, 3.0f);
    EXPECT_LE(quads[1].y1, h);
    // Neither letter reaches below the baseline, so room for descenders can leave a gap under
    // them; the bottom must lie below 188 but not past 200.
    EXPECT_GT(quads[1].y1, h - 12);
}

TEST_F(TextLayoutTest, GlyphsAreBakedOnceAndTheAtlasRefillsWhenFull) {
    Lay("station", {.pixelSize = 18, .width = 500, .height = 50});
    const std::size_t baked = font.glyphCount();
    Lay("station", {.pixelSize = 18, .width = 500, .height = 50});
    EXPECT_EQ(font.glyphCount(), baked);

    FontAtlas small(128);
    std::string error;
    ASSERT_TRUE(small.LoadFile(kFont, error));
    // Compared again after BeginFrame: a changed number tells holders of older quads that the
    // glyphs they refer to are gone.
    const auto generation = small.generation();
    std::vector<GlyphQuad> q;
    TextLayout().Layout(small, "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                        {.pixelSize = 60, .width = 5000, .height = 100}, q);
    // Letters that find no room are left out of the quads; the layout itself still returns.
    EXPECT_LT(q.size(), 26u);  // the atlas ran out of room
    small.BeginFrame();
    EXPECT_NE(small.generation(), generation);
    EXPECT_EQ(small.glyphCount(), 0u);
    q.clear();
    TextLayout().Layout(small, "AB", {.pixelSize = 60, .width = 5000, .height = 100}, q);
    EXPECT_EQ(q.size(), 2u);
}

TEST(FontAtlasTest, RefusesFilesThatAreNotFonts) {
    FontAtlas font;
    std::string error;
    EXPECT_FALSE(font.LoadFile("/nonexistent/font.ttf", error));
    EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);
    EXPECT_FALSE(
        font.LoadMemory({'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't', '!', '!', '!'}, error));
    EXPECT_FALSE(font.loaded());
    // Asking an atlas without a font is allowed and gives a glyph that is not visible.
    EXPECT_FALSE(font.GetGlyph('A', 20).visible);
}

}  // namespace
