/*
 * Decodes UTF-8 one code point at a time. The vector version and the validity check both loop over
 * the indexed DecodeUtf8, so they agree on what is malformed. It reads text[i] at once, so i must
 * be below text.size(), as both loops ensure.
 */
#include "engine/core/Utf8.h"

namespace eng {

char32_t DecodeUtf8(std::string_view text, std::size_t& i, bool* valid) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const auto bad = [&] {
        ++i;
        if (valid) *valid = false;
        return kReplacementChar;
    };
    if (valid) *valid = true;
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    int extra = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
        minimum = 0x10000;
    } else {
        return bad();  // a continuation byte or 0xF8..0xFF where a character should start
    }
    // The bytes left include the lead byte, so two left are too few when extra is 2.
    if (text.size() - i <= std::size_t(extra)) return bad();  // truncated at the end
    for (int k = 1; k <= extra; ++k) {
        const unsigned char c = byte(i + std::size_t(k));
        if ((c & 0xC0) != 0x80) return bad();
        // E2 82 AC runs 2, 130, 8364, which is U+20AC.
        cp = (cp << 6) | (c & 0x3F);
    }
    // The minimum rejects overlong forms: C0 80 decodes to 0, below 0x80.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return bad();
    i += std::size_t(extra) + 1;
    return cp;
}

std::vector<char32_t> DecodeUtf8(std::string_view text) {
    std::vector<char32_t> out;
    // A code point takes at least one byte, so this is enough.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) out.push_back(DecodeUtf8(text, i));
    return out;
}

bool IsValidUtf8(std::string_view text) {
    bool valid = true;
    for (std::size_t i = 0; i < text.size() && valid;) DecodeUtf8(text, i, &valid);
    return valid;
}

}  // namespace eng
