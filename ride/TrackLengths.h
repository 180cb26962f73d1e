#pragma once
#include <array>
#include <cstddef>
#include <vector>

#include "engine/core/Vector3.h"

namespace metro {

// The lengths along runs of a piece's waypoints that the distance checks ask for frame after
// frame (from the head's target to a stop sign's waypoint, to the piece's end): each one
// worked out once, with the same additions in the same order, and kept while it is asked for.
// A ride's waypoint arrays do not change while it runs; one of these lives as long as a ride.
class TrackLengths {
public:
    // Along the polyline from waypoint a to waypoint b of w (negative when b comes first).
    float Along(const std::vector<eng::Vector3>& w, int a, int b);

private:
    struct Entry {
        const eng::Vector3* points = nullptr;
        std::size_t count = 0;
        int a = 0;
        int b = 0;
        float length = 0.0f;
    };
    std::array<Entry, 4> entries_{};
    std::size_t next_ = 0;  // the entry a new length replaces
};

}  // namespace metro
