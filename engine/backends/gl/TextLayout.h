#pragma once
#include <string_view>
#include <vector>

#include "engine/backends/gl/FontAtlas.h"

namespace eng::gl {

enum class TextAlignH { Left, Center, Right };
enum class TextAlignV { Top, Middle, Bottom };

struct TextLayoutParams {
    int pixelSize = 16;
    float lineSpacing = 1.0f;  // multiple of the font's line height
    TextAlignH alignH = TextAlignH::Left;
    TextAlignV alignV = TextAlignV::Top;
    bool wrap = true;       // break lines at spaces (or inside a word too long for a line)
    bool truncate = false;  // leave out the lines that do not fit the height entirely
    float width = 0;        // the box the text is placed in, pixels
    float height = 0;
};

// One glyph to draw: a quad relative to the box's top-left corner (y down) and its UVs.
struct GlyphQuad {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
};

struct TextLayoutInfo {
    int lines = 0;     // laid out (before truncation)
    float width = 0;   // widest line
    float height = 0;  // all lines
};

// Lays out UTF-8 text in a box: '\n' (and "\r\n") break lines, long lines wrap at the
// last space, each line is aligned on its own, the block as a whole vertically. Keeps
// its scratch buffers between calls, so laying out every frame does not allocate once
// the buffers have grown.
class TextLayout {
public:
    // Glyph quads appended to `out`.
    TextLayoutInfo Layout(FontAtlas& font, std::string_view utf8, const TextLayoutParams& params,
                          std::vector<GlyphQuad>& out);
    // Line breaking only: sizes without rasterising any glyph.
    TextLayoutInfo Measure(const FontAtlas& font, std::string_view utf8,
                           const TextLayoutParams& params);
    // The largest size from minSize to maxSize at which the text fits the box (the smallest
    // when none does).
    int BestFit(const FontAtlas& font, std::string_view utf8, TextLayoutParams params, int minSize,
                int maxSize);

private:
    struct Line {
        std::size_t begin, end;  // code point indices, end exclusive
        float width;
    };
    float Advance(const FontAtlas& font, std::size_t i, std::size_t lineBegin, int px) const;
    TextLayoutInfo BreakLines(const FontAtlas& font, std::string_view utf8,
                              const TextLayoutParams& params);

    std::vector<char32_t> text_;
    std::vector<Line> lines_;
};

}  // namespace eng::gl
