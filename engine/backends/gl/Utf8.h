#pragma once
#include <cstddef>
#include <string_view>

namespace eng::gl {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// Decodes the code point starting at text[i] and moves i past it. Malformed input
// (stray continuation bytes, truncated or overlong sequences, surrogates, values above
// U+10FFFF) gives U+FFFD and moves past one byte, so decoding always advances.
char32_t DecodeUtf8(std::string_view text, std::size_t& i);

}  // namespace eng::gl
