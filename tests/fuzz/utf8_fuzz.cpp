// The engine's UTF-8 decoder against a reference written from the table of well-formed byte
// sequences, and text layout over the decoded text: no line wider than its box.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/backends/gl/FontAtlas.h"
#include "engine/backends/gl/TextLayout.h"
#include "engine/core/Utf8.h"
#include "tests/fuzz/FuzzCheck.h"

namespace {

// The length of the well-formed sequence starting at s[i], 0 when none does: the ranges of
// each byte by lead byte, as the Unicode standard tabulates them.
std::size_t ReferenceLength(std::string_view s, std::size_t i) {
    const auto at = [&](std::size_t k) { return k < s.size() ? int(std::uint8_t(s[k])) : -1; };
    const int b0 = at(i);
    const auto in = [](int b, int lo, int hi) { return b >= lo && b <= hi; };
    if (in(b0, 0x00, 0x7F)) return 1;
    if (in(b0, 0xC2, 0xDF)) return in(at(i + 1), 0x80, 0xBF) ? 2 : 0;
    int lo = 0x80, hi = 0xBF;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
    if (in(b0, 0xE0, 0xEF)) return in(at(i + 1), lo, hi) && in(at(i + 2), 0x80, 0xBF) ? 3 : 0;
    lo = b0 == 0xF0 ? 0x90 : 0x80;
    hi = b0 == 0xF4 ? 0x8F : 0xBF;
    if (in(b0, 0xF0, 0xF4))
        return in(at(i + 1), lo, hi) && in(at(i + 2), 0x80, 0xBF) && in(at(i + 3), 0x80, 0xBF) ? 4
                                                                                               : 0;
    return 0;
}

eng::gl::FontAtlas* Font() {
    static eng::gl::FontAtlas* font = [] {
        auto* f = new eng::gl::FontAtlas(1024);
        std::string error;
        if (!f->LoadFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", error)) {
            delete f;
            return static_cast<eng::gl::FontAtlas*>(nullptr);
        }
        return f;
    }();
    return font;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 2, size - 2);
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++count) {
        const std::size_t before = i;
        bool valid = false;
        const char32_t cp = eng::DecodeUtf8(text, i, &valid);
        const std::size_t expected = ReferenceLength(text, before);
        FUZZ_CHECK(valid == (expected != 0), "validity differs at byte " + std::to_string(before));
        FUZZ_CHECK(i - before == (valid ? expected : 1), "length differs");
        if (valid) {
            std::string again;
            eng::AppendUtf8(again, cp);
            FUZZ_CHECK(again == text.substr(before, expected), "decoded value differs");
        } else {
            FUZZ_CHECK(cp == eng::kReplacementChar, "a bad byte is not U+FFFD");
        }
    }
    FUZZ_CHECK(eng::DecodeUtf8(text).size() == count, "the two decoders disagree");

    eng::gl::FontAtlas* font = Font();
    if (!font || text.size() > 4096) return 0;
    eng::gl::TextLayoutParams p;
    p.pixelSize = 8 + data[0] % 40;
    p.width = 20.0f + float(data[1]) * 4.0f;
    p.height = 10000;
    static eng::gl::TextLayout layout;
    const eng::gl::TextLayoutInfo info = layout.Measure(*font, text, p);
    // A single glyph wider than the box has to stand alone; anything else fits.
    float widest = 0;
    for (char32_t c : eng::DecodeUtf8(text))
        widest = std::max(widest, font->Advance(c, p.pixelSize));
    if (widest <= p.width)
        FUZZ_CHECK(info.width <= p.width + 0.5f,
                   std::to_string(info.width) + " wide in a box of " + std::to_string(p.width));
    FUZZ_CHECK(info.lines >= 1, "no line");
    return 0;
}
