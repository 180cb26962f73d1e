#pragma once
#include <cstdint>

#include "engine/core/Vector3.h"
#include "track/NodeType.h"

namespace metro {

// One track piece of a stored line: which template it was copied from and where it stands.
struct SubwayNodeGenerationData {
    NodeType type = NodeType::Station;
    // 0-based index into the generator's station or tunnel templates; 0 for an end piece.
    std::int32_t id = 0;
    bool inversed = false;
    // World position and world Euler angles (degrees) of the piece's root when saved.
    eng::Vector3 position{};
    eng::Vector3 rotation{};

    bool operator==(const SubwayNodeGenerationData&) const = default;
};

}  // namespace metro
