/*
 * Turns UTF-8 text into lines and then into glyph quads placed in a box, in pixels with y growing
 * downward. Measure, BestFit and Layout all go through BreakLines, which overwrites the shared
 * text_ and lines_. Layout therefore breaks the text again itself and places glyphs from that
 * result.
 */
#include "engine/backends/gl/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Utf8.h"

namespace eng::gl {

// Kerning needs a left neighbour on the same line, so a character's advance can change when a
// break makes it the first one.
float TextLayout::Advance(const FontAtlas& font, std::size_t i, std::size_t lineBegin,
                          int px) const {
    float a = font.Advance(text_[i], px);
    if (i > lineBegin) a += font.Kerning(text_[i - 1], text_[i], px);
    return a;
}

TextLayoutInfo TextLayout::BreakLines(const FontAtlas& font, std::string_view utf8,
                                      const TextLayoutParams& params) {
    text_.clear();
    lines_.clear();
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t c = DecodeUtf8(utf8, i);
        if (c == '\r') {
            // Drops the carriage return; the next turn decodes the line feed. A lone one becomes a
            // line feed below.
            if (i < utf8.size() && utf8[i] == '\n') continue;  // "\r\n" is one break
            c = '\n';
        }
        if (c == '\t') c = ' ';
        text_.push_back(c);
    }

    const int px = params.pixelSize;
    const bool wrap = params.wrap && params.width > 0;
    // Trailing spaces do not count, so centred and right-aligned lines are placed by their last
    // other character.
    const auto trimmedWidth = [&](std::size_t begin, std::size_t end) {
        while (end > begin && text_[end - 1] == ' ') --end;
        float w = 0;
        for (std::size_t k = begin; k < end; ++k) w += Advance(font, k, begin, px);
        return w;
    };

    std::size_t begin = 0;
    std::size_t lastSpace = std::string_view::npos;
    float pen = 0;
    for (std::size_t i = 0; i < text_.size(); ++i) {
        const char32_t c = text_[i];
        if (c == '\n') {
            lines_.push_back({begin, i, trimmedWidth(begin, i)});
            begin = i + 1;
            lastSpace = std::string_view::npos;
            pen = 0;
            continue;
        }
        const float a = Advance(font, i, begin, px);
        // Spaces never cause a break and may hang past the width. Requiring i > begin leaves at
        // least one character on each wrapped line, however narrow the box.
        if (wrap && c != ' ' && i > begin && pen + a > params.width) {
            // Breaks at the last space, which is dropped, or before this character when the line
            // has none. With advances of 10, no kerning and width 40, "ab cd" overflows at 'd' (40
            // + 10): the line is "ab", and the next starts at 'c' with the pen at 20.
            std::size_t end = i, next = i;
            if (lastSpace != std::string_view::npos && lastSpace > begin) {
                end = lastSpace;
                next = lastSpace + 1;
            }
            lines_.push_back({begin, end, trimmedWidth(begin, end)});
            begin = next;
            lastSpace = std::string_view::npos;
            pen = 0;
            for (std::size_t k = begin; k <= i; ++k) pen += Advance(font, k, begin, px);
            // The word carried over, with the glyph that did not fit, can be too wide for a
            // line of its own: then it breaks before that glyph.
            if (pen > params.width && i > begin) {
                lines_.push_back({begin, i, trimmedWidth(begin, i)});
                begin = i;
                pen = Advance(font, i, begin, px);
            }
            continue;
        }
        if (c == ' ') lastSpace = i;
        pen += a;
    }
    // Pushed even when empty, so empty text still gives one line and the size() - 1 below cannot
    // wrap round.
    lines_.push_back({begin, text_.size(), trimmedWidth(begin, text_.size())});

    const FontAtlas::Metrics m = font.GetMetrics(px);
    const float lineHeight = std::round(m.lineHeight * params.lineSpacing);
    TextLayoutInfo info;
    info.lines = int(lines_.size());
    info.height = m.ascent + m.descent + lineHeight * float(lines_.size() - 1);
    for (const Line& l : lines_) info.width = std::max(info.width, l.width);
    return info;
}

TextLayoutInfo TextLayout::Measure(const FontAtlas& font, std::string_view utf8,
                                   const TextLayoutParams& params) {
    return BreakLines(font, utf8, params);
}

int TextLayout::BestFit(const FontAtlas& font, std::string_view utf8, TextLayoutParams params,
                        int minSize, int maxSize) {
    if (maxSize < minSize) std::swap(minSize, maxSize);
    // Binary search for the largest size that fits, assuming that sizes below a fitting one fit
    // too. For 10 to 20 where 16 is the largest fit, it tries 15, 18, 16 and 17. When nothing
    // fits, minSize is returned.
    int lo = minSize, hi = maxSize, best = minSize;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        params.pixelSize = mid;
        const TextLayoutInfo info = BreakLines(font, utf8, params);
        const bool fits = info.height <= params.height + 0.5f && info.width <= params.width + 0.5f;
        if (fits) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return best;
}

TextLayoutInfo TextLayout::Layout(FontAtlas& font, std::string_view utf8,
                                  const TextLayoutParams& params, std::vector<GlyphQuad>& out) {
    const TextLayoutInfo info = BreakLines(font, utf8, params);
    const int px = params.pixelSize;
    const FontAtlas::Metrics m = font.GetMetrics(px);
    const float lineHeight = std::round(m.lineHeight * params.lineSpacing);

    std::size_t shown = lines_.size();
    float blockHeight = info.height;
    if (params.truncate) {
        // Lines that do not fit the height entirely are left out, the first one included.
        shown = 0;
        // Tests the height with one more line each turn. With ascent 15, descent 4, line height 19
        // and box height 40, heights 19 and 38 pass and 57 fails, so two lines are shown.
        while (shown < lines_.size() &&
               m.ascent + m.descent + lineHeight * float(shown) <= params.height + 0.5f)
            ++shown;
        blockHeight = shown ? m.ascent + m.descent + lineHeight * float(shown - 1) : 0.0f;
    }

    float top = 0;
    // Text taller than the box gets a negative top here and spills out equally above and below.
    if (params.alignV == TextAlignV::Middle) top = (params.height - blockHeight) * 0.5f;
    if (params.alignV == TextAlignV::Bottom) top = params.height - blockHeight;
    // The baseline starts on a whole pixel and lineHeight is rounded, so later baselines stay
    // whole too.
    float baseline = std::round(top + m.ascent);
    for (std::size_t li = 0; li < shown; ++li) {
        const Line& l = lines_[li];
        float x = 0;
        if (params.alignH == TextAlignH::Center) x = (params.width - l.width) * 0.5f;
        if (params.alignH == TextAlignH::Right) x = params.width - l.width;
        x = std::round(x);
        for (std::size_t k = l.begin; k < l.end; ++k) {
            if (k > l.begin) x += font.Kerning(text_[k - 1], text_[k], px);
            const FontAtlas::Glyph& g = font.GetGlyph(text_[k], px);
            if (g.visible) {
                // Only the drawn position is rounded; x keeps its fraction, so rounding errors do
                // not add up along the line.
                const float gx = std::round(x);
                out.push_back({gx + g.x0, baseline + g.y0, gx + g.x1, baseline + g.y1, g.u0, g.v0,
                               g.u1, g.v1});
            }
            x += g.advance;
        }
        baseline += lineHeight;
    }
    // Describes the full text, including lines that truncation left out.
    return info;
}

}  // namespace eng::gl
