/*
 * Turns UTF-8 bytes into one code point per call: the lead byte sets the sequence length and the
 * smallest value that length may encode, each continuation byte adds six bits, and the result is
 * range-checked before the index moves past the whole sequence.
 */
#include "engine/backends/gl/Utf8.h"

namespace eng::gl {

char32_t DecodeUtf8(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    // The caller must keep i below text.size(); nothing here checks it.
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
        ++i;  // a continuation byte or 0xF8..0xFF where a character should start
        return kReplacementChar;
    }
    // With 2 bytes left and extra = 2, 2 <= 2 holds, so the missing third byte is not read.
    if (text.size() - i <= std::size_t(extra)) {  // truncated at the end
        ++i;
        return kReplacementChar;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char c = byte(i + std::size_t(k));
        if ((c & 0xC0) != 0x80) {
            ++i;
            return kReplacementChar;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    // The bytes C0 80 decode to 0, below the two-byte minimum 0x80, and are refused as overlong.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacementChar;
    }
    i += std::size_t(extra) + 1;
    return cp;
}

}  // namespace eng::gl
