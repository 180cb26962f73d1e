/*
 * Keeps a font and a square coverage texture that fills up as glyphs are requested. GetGlyph looks
 * in the cache first; on a miss it measures the glyph, gets room from Allocate, rasterises into
 * pixels_ and widens the dirty row range for the next upload. Allocate packs glyphs left to right
 * on shelves and frees nothing singly. When room runs out, full_ is set and BeginFrame empties
 * everything through Reset, which also raises the generation so that users of old texture
 * coordinates can notice.
 */
#include "engine/backends/gl/FontAtlas.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/FileText.h"

// stb_truetype's functions stay private to this file.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#define STB_TRUETYPE_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace eng::gl {

// The font info points into the file's bytes, so both live together on the heap and the bytes must
// stay unchanged while the info is in use.
struct FontAtlas::FontData {
    std::vector<unsigned char> ttf;
    stbtt_fontinfo info{};
};

namespace {
constexpr int kPadding = 1;
constexpr std::size_t kMaxFontBytes = 64 << 20;  // the largest font files are a few megabytes
constexpr int kWhite = 4;  // the white block's side, at the atlas' top-left corner
const FontAtlas::Glyph kBlank{};
}  // namespace

FontAtlas::FontAtlas(int size) : size_(std::max(size, 64)) {
    // The buffer must have its full size before Reset, which only fills it and draws the white
    // block.
    pixels_.assign(std::size_t(size_) * std::size_t(size_), 0);
    Reset();
}

FontAtlas::~FontAtlas() = default;

bool FontAtlas::LoadFile(const std::string& path, std::string& error) {
    std::string text, problem;
    if (!ReadFileText(path, kMaxFontBytes, text, problem)) {
        error = "can't read the font '" + path + "': " + problem;
        return false;
    }
    std::vector<unsigned char> bytes(text.begin(), text.end());
    if (!LoadMemory(std::move(bytes), error)) {
        error = "the font '" + path + "': " + error;
        return false;
    }
    return true;
}

bool FontAtlas::LoadMemory(std::vector<unsigned char> ttf, std::string& error) {
    // The new font is built aside, so a failed load leaves the current font and its glyphs in
    // place.
    auto data = std::make_unique<FontData>();
    data->ttf = std::move(ttf);
    // A font file's header takes 12 bytes; shorter data is refused before stb_truetype reads it.
    const int offset =
        data->ttf.size() >= 12 ? stbtt_GetFontOffsetForIndex(data->ttf.data(), 0) : -1;
    if (offset < 0 || !stbtt_InitFont(&data->info, data->ttf.data(), offset)) {
        error = "not a TrueType font";
        return false;
    }
    font_ = std::move(data);
    Reset();
    return true;
}

int FontAtlas::ClampSize(int px) {
    return std::clamp(px, 4, 256);
}

void FontAtlas::Reset() {
    std::fill(pixels_.begin(), pixels_.end(), 0);
    for (int y = 0; y < kWhite; ++y)
        for (int x = 0; x < kWhite; ++x)
            pixels_[std::size_t(y) * std::size_t(size_) + std::size_t(x)] = 255;
    glyphs_.clear();
    // Packing starts beside the white block, at x = 5, and the shelf counts as 4 rows high, so the
    // next shelf begins at row 5 or lower down and never overwrites the block.
    shelfX_ = kWhite + kPadding;
    shelfY_ = 0;
    shelfH_ = kWhite;
    // Every texel was rewritten, so the whole texture has to be uploaded again.
    dirtyMin_ = 0;
    dirtyMax_ = size_ - 1;
    full_ = false;
    ++generation_;
}

void FontAtlas::BeginFrame() {
    // Waiting until the next frame keeps texture coordinates already handed out during a full
    // frame pointing at their glyphs.
    if (full_) Reset();
}

void FontAtlas::MarkClean() {
    dirtyMin_ = 0;
    dirtyMax_ = -1;
}

bool FontAtlas::Allocate(int w, int h, int& x, int& y) {
    if (w + kPadding > size_ || h + kPadding > size_) return false;
    // Opens a new shelf below the tallest glyph of this one. In a 64 texel atlas with shelfX_ at
    // 50, a glyph 20 wide needs 50 + 20 + 1 = 71 and moves down.
    if (shelfX_ + w + kPadding > size_) {
        shelfY_ += shelfH_ + kPadding;
        shelfX_ = 0;
        shelfH_ = 0;
    }
    if (shelfY_ + h + kPadding > size_) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + kPadding;
    shelfH_ = std::max(shelfH_, h);
    return true;
}

const FontAtlas::Glyph& FontAtlas::GetGlyph(char32_t codepoint, int pixelSize) {
    if (!font_) return kBlank;
    const int px = ClampSize(pixelSize);
    // The clamped size is at most 256 and fits the low 16 bits, so the code point above it can't
    // collide: code point 65 at 16 pixels gives 65 * 65536 + 16 = 4259856.
    const std::uint64_t key = (std::uint64_t(codepoint) << 16) | std::uint64_t(px);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

    const stbtt_fontinfo& info = font_->info;
    const float scale = stbtt_ScaleForMappingEmToPixels(&info, float(px));
    const int index = stbtt_FindGlyphIndex(&info, int(codepoint));
    Glyph g;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&info, index, &advance, &bearing);
    g.advance = float(advance) * scale;
    int ix0 = 0, iy0 = 0, ix1 = 0, iy1 = 0;
    stbtt_GetGlyphBitmapBox(&info, index, scale, scale, &ix0, &iy0, &ix1, &iy1);
    const int w = ix1 - ix0, h = iy1 - iy0;
    if (w > 0 && h > 0 && !stbtt_IsGlyphEmpty(&info, index)) {
        int ax = 0, ay = 0;
        if (!Allocate(w, h, ax, ay)) {
            // The glyph is not cached, so a request after the atlas was emptied tries again.
            full_ = true;  // emptied before the next frame; this glyph stays invisible now
            return kBlank;
        }
        // Straight into its place: the atlas' rows are the bitmap's stride.
        stbtt_MakeGlyphBitmap(&info,
                              &pixels_[std::size_t(ay) * std::size_t(size_) + std::size_t(ax)], w,
                              h, size_, scale, scale, index);
        // An empty range is 0..-1, whose 0 would wrongly win the minimum, so the glyph's own row
        // is used instead: a glyph 10 high at row 5 gives 5..14.
        dirtyMin_ = std::min(dirtyMin_ <= dirtyMax_ ? dirtyMin_ : ay, ay);
        dirtyMax_ = std::max(dirtyMax_, ay + h - 1);
        const float inv = 1.0f / float(size_);
        g.x0 = float(ix0);
        g.y0 = float(iy0);
        g.x1 = float(ix1);
        g.y1 = float(iy1);
        g.u0 = float(ax) * inv;
        g.v0 = float(ay) * inv;
        g.u1 = float(ax + w) * inv;
        g.v1 = float(ay + h) * inv;
        g.visible = true;
    }
    // Blanks such as the space are cached too, with their advance but no quad. The reference lasts
    // until Reset clears the map; later insertions don't move it.
    return glyphs_.emplace(key, g).first->second;
}

FontAtlas::Metrics FontAtlas::GetMetrics(int pixelSize) const {
    Metrics m;
    if (!font_) return m;
    const float scale = stbtt_ScaleForMappingEmToPixels(&font_->info, float(ClampSize(pixelSize)));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&font_->info, &ascent, &descent, &gap);
    m.ascent = float(ascent) * scale;
    // Fonts store the descent as a negative number. With ascent 800, descent -200, no gap and a
    // scale of 0.02, the results are 16, 4 and a line height of 20.
    m.descent = float(-descent) * scale;
    m.lineHeight = float(ascent - descent + gap) * scale;
    return m;
}

// Uses the same clamped size and scale as GetGlyph, so measured text matches drawn text.
float FontAtlas::Advance(char32_t codepoint, int pixelSize) const {
    if (!font_) return 0.0f;
    const float scale = stbtt_ScaleForMappingEmToPixels(&font_->info, float(ClampSize(pixelSize)));
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&font_->info, int(codepoint), &advance, &bearing);
    return float(advance) * scale;
}

float FontAtlas::Kerning(char32_t left, char32_t right, int pixelSize) const {
    if (!font_) return 0.0f;
    const float scale = stbtt_ScaleForMappingEmToPixels(&font_->info, float(ClampSize(pixelSize)));
    return float(stbtt_GetCodepointKernAdvance(&font_->info, int(left), int(right))) * scale;
}

bool FontAtlas::HasGlyph(char32_t codepoint) const {
    // Index 0 is the glyph a font shows for characters it lacks.
    return font_ && stbtt_FindGlyphIndex(&font_->info, int(codepoint)) != 0;
}

}  // namespace eng::gl
