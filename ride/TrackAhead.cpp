/*
 * Works out how far along the rails a point lies from the train's head. ToPoint adds the straight
 * run to the marker ahead, the waypoint lengths from that marker on, and the point's own offset
 * past its waypoint. It takes the lengths from the caller's cache when one is given and sums them
 * afresh otherwise.
 */
#include "ride/TrackAhead.h"

#include <utility>

namespace metro {

float TrackAhead::Along(const std::vector<eng::Vector3>& w, int a, int b) {
    const float sign = b >= a ? 1.0f : -1.0f;
    // Summing runs from the lower index up, so going from 5 to 2 adds the segments starting at 2,
    // 3 and 4 and returns the total negated.
    if (b < a) std::swap(a, b);
    float length = 0.0f;
    for (int i = a; i < b; ++i)
        length += eng::Vector3::Distance(w[std::size_t(i)], w[std::size_t(i + 1)]);
    return sign * length;
}

float TrackAhead::Past(const SubwayNode& n, const std::vector<eng::Vector3>& w, int k,
                       eng::Vector3 point) {
    const int last = int(w.size()) - 1;
    if (last < 1) return 0.0f;
    // The last waypoint starts no segment, so the direction of the segment before it is used.
    const int a = k < last ? k : last - 1;
    const eng::Vector3 along = (w[std::size_t(a + 1)] - w[std::size_t(a)]).normalized();
    const eng::Vector3 local = n.transform().InverseTransformPoint(point);
    return eng::Vector3::Dot(local - w[std::size_t(k)], along);
}

bool TrackAhead::ToPoint(const Head& head, const SubwayNode& target, bool revers, int k,
                         eng::Vector3 point, float& distance, TrackLengths* lengths) {
    auto along = [lengths](const std::vector<eng::Vector3>& w, int a, int b) {
        return lengths ? lengths->Along(w, a, b) : Along(w, a, b);
    };
    if (!head.node) return false;
    const bool in_this = &target == head.node && revers == head.revers;
    const bool in_next = &target == head.next && revers == head.next_revers;
    if (!in_this && !in_next) {
        if (&target != head.node && &target != head.prev && &target != head.next) return false;
        distance = -eng::Vector3::Distance(head.position, point);
        return true;
    }
    const std::vector<eng::Vector3>& here = Points(*head.node, head.revers);
    const int last = int(here.size()) - 1;
    if (last < 1 || head.target_index < 0 || head.target_index > last) return false;
    const float to_target = eng::Vector3::Distance(head.position, head.target);
    if (in_this) {
        if (k < 0 || k > last) return false;
        // A waypoint already passed makes the middle term negative: 4 m to the marker at index 3,
        // then 20 m back to waypoint 1, gives -16 m before the offset is added.
        distance = to_target + along(here, head.target_index, k) + Past(target, here, k, point);
        return true;
    }
    const std::vector<eng::Vector3>& there = Points(target, revers);
    if (k < 0 || k >= int(there.size())) return false;
    // To the end of this piece, across the joint, and on to waypoint k of the next.
    const eng::Vector3 end = head.node->transform().TransformPoint(here.back());
    const eng::Vector3 start = target.transform().TransformPoint(there.front());
    distance = to_target + along(here, head.target_index, last) +
               eng::Vector3::Distance(end, start) + along(there, 0, k) +
               Past(target, there, k, point);
    return true;
}

}  // namespace metro
