/*
 * Turns arbitrary bytes into a single printable line; the limit counts input bytes, so escapes can
 * make the result longer.
 */
#include "engine/core/RemoteText.h"

namespace eng {

std::string RemoteText::ForLog(std::string_view text, std::size_t maxBytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    const std::string_view shown = text.substr(0, maxBytes);
    std::string out;
    out.reserve(shown.size() + 32);
    for (char ch : shown) {
        // Where char is signed, a byte such as 0xE9 would be negative and index outside kHex.
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out += ch;
        } else if (c == '\\') {
            out += "\\\\";
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    if (text.size() > shown.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

}  // namespace eng
