#pragma once
#include <string>
#include <string_view>

namespace metro::testing {

// A JSON-lines writer for eng::JsonLinesSink that keeps the lines in a std::string.
inline void AppendEventLine(void* text, std::string_view line) {
    auto& s = *static_cast<std::string*>(text);
    s.append(line);
    s += '\n';
}

}  // namespace metro::testing
