#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

// Text that came from outside the game (a server's list, a URL it named, a library's error
// about it), made fit for one log line: control characters, DEL and every byte outside
// printable ASCII are written as \xNN (so no terminal escape, no line break and no invalid
// UTF-8 reaches the log), and anything longer than `maxBytes` is cut, with the length it had.
class RemoteText {
public:
    static constexpr std::size_t kDefaultMax = 160;

    static std::string ForLog(std::string_view text, std::size_t maxBytes = kDefaultMax);
};

}  // namespace eng
