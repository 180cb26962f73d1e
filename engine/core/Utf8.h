#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// Appends a code point to a UTF-8 string.
inline void AppendUtf8(std::string& s, char32_t cp) {
    if (cp < 0x80) {
        s += char(cp);
    } else if (cp < 0x800) {
        s += char(0xC0 | (cp >> 6));
        s += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += char(0xE0 | (cp >> 12));
        s += char(0x80 | ((cp >> 6) & 0x3F));
        s += char(0x80 | (cp & 0x3F));
    } else {
        s += char(0xF0 | (cp >> 18));
        s += char(0x80 | ((cp >> 12) & 0x3F));
        s += char(0x80 | ((cp >> 6) & 0x3F));
        s += char(0x80 | (cp & 0x3F));
    }
}

// The one UTF-8 decoder of the engine (text on screen, JSON, pixel fonts). Decodes the code
// point starting at text[i] and moves i past it. Malformed input (a stray continuation byte,
// a byte that starts no sequence (C0, C1, F5..FF), a truncated sequence, an overlong form, a
// surrogate, a value above U+10FFFF) gives U+FFFD, moves past one byte and clears `valid`,
// so decoding always advances and a real U+FFFD in the text stays distinguishable.
char32_t DecodeUtf8(std::string_view text, std::size_t& i, bool* valid = nullptr);

// The code points of a UTF-8 text; a broken sequence reads as U+FFFD, one per bad byte.
std::vector<char32_t> DecodeUtf8(std::string_view text);

// Whether the whole text is well-formed UTF-8.
bool IsValidUtf8(std::string_view text);

}  // namespace eng
