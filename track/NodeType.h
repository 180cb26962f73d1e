#pragma once
#include <cstdint>
#include <string_view>

namespace metro {

// Kind of a track piece. The numbers are stored in data/lines.json, so they never change.
enum class NodeType : std::int32_t {
    Station = 0,  // a station piece; its root also carries a Station
    Tunnel = 1,   // a tunnel piece
    Finish = 2,   // an end piece; its last waypoint turns the train about
};

// The enumerator's own name ("Station", "Tunnel", "Finish"); pieces are named after it.
constexpr std::string_view NodeTypeName(NodeType type) {
    switch (type) {
        case NodeType::Station:
            return "Station";
        case NodeType::Tunnel:
            return "Tunnel";
        case NodeType::Finish:
            return "Finish";
    }
    return "Unknown";
}

constexpr bool IsValidNodeType(std::int64_t value) {
    return value >= 0 && value <= 2;
}

}  // namespace metro
