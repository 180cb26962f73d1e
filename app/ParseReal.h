#pragma once
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <string>
#include <string_view>

namespace metro {

// The whole of `text` as a number the way std::from_chars reads one: an optional '-',
// decimal digits with an optional point and exponent, or inf / nan; no '+', no leading
// space, no hexadecimal. Through the C library, for toolchains whose from_chars has no
// floating point (the web page's); ParseReal picks the library's own where there is one.
inline bool ParseRealWithStrtod(std::string_view text, double& out) {
    std::string_view rest = text;
    if (!rest.empty() && rest.front() == '-') rest.remove_prefix(1);
    if (rest.empty()) return false;
    const unsigned char first = static_cast<unsigned char>(rest.front());
    if (!std::isdigit(first) && first != '.' && !std::isalpha(first)) return false;
    // strtod reads "0x1p3"; from_chars in its general format stops at the x.
    if (rest.find_first_of("xX") != std::string_view::npos) return false;
    const std::string copy(text);
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) return false;
    out = value;
    return true;
}

inline bool ParseReal(std::string_view text, double& out) {
#if defined(__cpp_lib_to_chars)
    double value = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || p != text.data() + text.size()) return false;
    out = value;
    return true;
#else
    return ParseRealWithStrtod(text, out);
#endif
}

}  // namespace metro
