#pragma once
#include <string_view>
#include <vector>

#include "track/LineInfo.h"

namespace metro {

// The line catalogue. Line number n (1-based) is Lines[n - 1]; lookups by name take the
// first line of that name.
class SubwayData {
public:
    std::vector<LineInfo> Lines;

    // True when some line is *named* so (station names are not looked at).
    bool ContainStation(std::string_view name) const { return Find(name) != nullptr; }
    // The first line of that name, or null.
    const LineInfo* Find(std::string_view name) const;
    LineInfo* Find(std::string_view name);
    // Line number n (1-based), or null when there is no such line.
    const LineInfo* Line(int number) const;

    bool operator==(const SubwayData&) const = default;
};

}  // namespace metro
