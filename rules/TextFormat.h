#pragma once
#include <charconv>
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/ui/Text.h"

namespace metro {

// Writes `prefix`, the number in decimal and `suffix` into the label without touching the
// heap (labels that change every frame, like the signal's distance, stay allocation-free).
inline void SetNumberText(eng::Text* label, long long value, std::string_view prefix = {},
                          std::string_view suffix = {}) {
    if (!label) return;
    char buf[96];
    std::size_t n = 0;
    auto put = [&](std::string_view s) {
        const std::size_t k = s.size() < sizeof buf - n ? s.size() : sizeof buf - n;
        for (std::size_t i = 0; i < k; ++i) buf[n + i] = s[i];
        n += k;
    };
    put(prefix);
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, value);
    put(std::string_view(digits, std::size_t(r.ptr - digits)));
    put(suffix);
    label->SetText(std::string_view(buf, n));
}

// Makes room in the label for `length` characters, keeping what it says, so that texts up to
// that length set during the ride do not allocate.
inline void ReserveText(eng::Text* label, std::size_t length) {
    if (!label || label->text().capacity() >= length) return;
    const std::string said = label->text();
    label->SetText(std::string(length, ' '));
    label->SetText(said);
}

}  // namespace metro
