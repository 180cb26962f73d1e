#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng::gl {

// A TrueType font rendered into one single-channel texture on demand: each glyph is
// rasterised the first time it is asked for at a pixel size, then reused. A texel is the
// glyph's coverage (drawn as white with that alpha); a small fully covered block in the
// corner serves solid shapes, so text and filled rectangles draw from the same texture.
class FontAtlas {
public:
    struct Glyph {
        // Quad relative to the pen on the baseline, in pixels, y down.
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        float advance = 0;
        bool visible = false;  // false for blanks and glyphs that did not fit
    };
    struct Metrics {
        float ascent = 0;   // above the baseline, positive
        float descent = 0;  // below the baseline, positive
        float lineHeight = 0;
    };

    explicit FontAtlas(int size = 1024);
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // Reads a .ttf file. False with the reason in `error`.
    bool LoadFile(const std::string& path, std::string& error);
    bool LoadMemory(std::vector<unsigned char> ttf, std::string& error);
    bool loaded() const { return font_ != nullptr; }

    // Sizes are whole pixels (the em height), clamped to 4..256.
    const Glyph& GetGlyph(char32_t codepoint, int pixelSize);
    // The pen advance of the glyph, without rasterising it (for measuring).
    float Advance(char32_t codepoint, int pixelSize) const;
    Metrics GetMetrics(int pixelSize) const;
    float Kerning(char32_t left, char32_t right, int pixelSize) const;
    // Whether the font has a real glyph (not the missing-glyph box) for the code point.
    bool HasGlyph(char32_t codepoint) const;

    int size() const { return size_; }
    // Coverage, one byte per texel, top row first.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    // UV of the centre of the white block.
    float whiteU() const { return 1.0f / float(size_); }
    float whiteV() const { return 1.0f / float(size_); }
    // Rows changed since the last MarkClean (for partial uploads); empty when minRow > maxRow.
    int dirtyMinRow() const { return dirtyMin_; }
    int dirtyMaxRow() const { return dirtyMax_; }
    void MarkClean();
    // Bumped when the atlas was emptied and every glyph must be rebuilt.
    std::uint32_t generation() const { return generation_; }
    // Call between frames: empties the atlas if it ran out of room during the last one.
    void BeginFrame();
    std::size_t glyphCount() const { return glyphs_.size(); }

private:
    struct FontData;
    static int ClampSize(int px);
    void Reset();
    bool Allocate(int w, int h, int& x, int& y);

    int size_;
    std::vector<std::uint8_t> pixels_;
    std::unique_ptr<FontData> font_;
    std::unordered_map<std::uint64_t, Glyph> glyphs_;
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
    int dirtyMin_ = 0, dirtyMax_ = -1;
    bool full_ = false;
    std::uint32_t generation_ = 0;
};

}  // namespace eng::gl
