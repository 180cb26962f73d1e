#include "train/RailTrail.h"

#include <cmath>

namespace metro {

namespace {

// Where the ray from `a` along the unit vector `dir` leaves the sphere of radius `length`
// about `centre` (a inside it): the distance along the ray.
float LeaveSphere(eng::Vector3 a, eng::Vector3 dir, eng::Vector3 centre, float length) {
    const eng::Vector3 w = a - centre;
    const float b = eng::Vector3::Dot(w, dir);
    const float c = w.sqrMagnitude() - length * length;
    return -b + std::sqrt(std::fmax(b * b - c, 0.0f));
}

}  // namespace

void RailTrail::Push(eng::Vector3 p) {
    if (points_.empty()) return;
    const std::size_t older = newest_;
    newest_ = size_ == 0 ? 0 : (newest_ + 1) % points_.size();
    points_[newest_] = p;
    if (size_ > 0) lengths_[older] = (points_[older] - p).magnitude();
    if (size_ < points_.size()) ++size_;
}

eng::Vector3 RailTrail::Corner(std::size_t i) const {
    return points_[Slot(i)];
}

eng::Vector3 RailTrail::PointBehind(eng::Vector3 front, float length, std::size_t& cursor,
                                    eng::Vector3 away) const {
    eng::Vector3 a = front;
    eng::Vector3 before = front;  // the point before a on the path, for the way it runs
    const float reach = length * length;
    const std::size_t room = points_.size();
    std::size_t slot = cursor < size_ ? Slot(cursor) : 0;
    for (bool first = true; cursor < size_; ++cursor, first = false) {
        const eng::Vector3 b = points_[slot];
        // From a corner on, the piece is one between two corners, whose length is known.
        const float piece_length = first ? (b - a).magnitude() : lengths_[slot];
        if (piece_length > 1e-6f && (b - front).sqrMagnitude() >= reach) {
            const eng::Vector3 dir = (b - a) / piece_length;
            return a + dir * std::fmin(LeaveSphere(a, dir, front, length), piece_length);
        }
        if (piece_length > 1e-6f) before = a;
        a = b;
        slot = slot == 0 ? room - 1 : slot - 1;
    }
    eng::Vector3 dir = a - before;
    dir = dir.sqrMagnitude() > 1e-12f ? dir.normalized() : away;
    return a + dir * LeaveSphere(a, dir, front, length);
}

}  // namespace metro
