#pragma once
#include <string>
#include <vector>

#include "track/SubwayNodeGenerationData.h"

namespace metro {

// One line of the catalogue: its name, its station names in line order, and its pieces.
struct LineInfo {
    std::string Name;
    std::vector<std::string> stations;
    std::vector<SubwayNodeGenerationData> Nodes;

    int StationsCount() const { return int(stations.size()); }

    bool operator==(const LineInfo&) const = default;
};

}  // namespace metro
