/*
 * Finds catalogue lines by exact name or by number; the pointers lead into Lines, so adding lines
 * can invalidate them.
 */
#include "track/SubwayData.h"

namespace metro {

const LineInfo* SubwayData::Find(std::string_view name) const {
    for (const LineInfo& line : Lines)
        if (line.Name == name) return &line;
    return nullptr;
}

LineInfo* SubwayData::Find(std::string_view name) {
    // Reuses the const search; dropping const is allowed because this object is not const.
    return const_cast<LineInfo*>(static_cast<const SubwayData*>(this)->Find(name));
}

const LineInfo* SubwayData::Line(int number) const {
    if (number < 1 || number > int(Lines.size())) return nullptr;
    return &Lines[std::size_t(number - 1)];
}

}  // namespace metro
