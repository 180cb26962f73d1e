#pragma once
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/scene/Transform.h"
#include "ride/TrackLengths.h"
#include "track/SubwayNode.h"

namespace metro {

// Distances along the rails the train follows, from its head in the travel direction.
class TrackAhead {
public:
    // Where the head is on the rails: its position, the marker it is heading for (t2) and
    // the index of t2's waypoint in the current node's waypoints for the travel direction.
    struct Head {
        eng::Vector3 position;
        eng::Vector3 target;
        int target_index = 0;
        const SubwayNode* node = nullptr;
        const SubwayNode* next = nullptr;  // the node ahead
        const SubwayNode* prev = nullptr;  // the node behind
        bool revers = false;
        bool next_revers = false;  // the travel direction in the node ahead (turned at an end)
    };

    // The signed distance along the rails from the head to `point`, a point beside waypoint
    // `k` of `target`'s waypoints for the direction `revers` (positive ahead), when the train
    // runs through `target` that way now or in the node ahead. Behind the train (the node
    // behind, or a node left in the other direction) the straight-line distance counts,
    // negative. False for any other node. With `lengths`, the lengths along the waypoints
    // asked for before are taken from there.
    static bool ToPoint(const Head& head, const SubwayNode& target, bool revers, int k,
                        eng::Vector3 point, float& distance, TrackLengths* lengths = nullptr);

    // Along the polyline from point a to point b (negative when b comes first); the pieces'
    // transforms are rigid, so lengths in their own space are lengths in the world.
    static float Along(const std::vector<eng::Vector3>& w, int a, int b);

private:
    static const std::vector<eng::Vector3>& Points(const SubwayNode& n, bool revers) {
        return revers ? n.WayPointRevers() : n.WayPointDirect();
    }
    // How far `point` (world) stands past waypoint k along the track there.
    static float Past(const SubwayNode& n, const std::vector<eng::Vector3>& w, int k,
                      eng::Vector3 point);
};

}  // namespace metro
