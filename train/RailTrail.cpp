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
    newest_ = size_ == 0 ? 0 : (newest_ + 1) % points_.size();
    points_[newest_] = p;
    if (size_ < points_.size()) ++size_;
}

eng::Vector3 RailTrail::Corner(std::size_t i) const {
    return points_[(newest_ + points_.size() - i) % points_.size()];
}

eng::Vector3 RailTrail::PointBehind(eng::Vector3 front, float length, std::size_t& cursor,
                                    eng::Vector3 away) const {
    eng::Vector3 a = front;
    eng::Vector3 before = front;  // the point before a on the path, for the way it runs
    for (; cursor < size_; ++cursor) {
        const eng::Vector3 b = Corner(cursor);
        const eng::Vector3 piece = b - a;
        const float piece_length = piece.magnitude();
        if (piece_length > 1e-6f && (b - front).sqrMagnitude() >= length * length) {
            const eng::Vector3 dir = piece / piece_length;
            return a + dir * std::fmin(LeaveSphere(a, dir, front, length), piece_length);
        }
        if (piece_length > 1e-6f) before = a;
        a = b;
    }
    eng::Vector3 dir = a - before;
    dir = dir.sqrMagnitude() > 1e-12f ? dir.normalized() : away;
    return a + dir * LeaveSphere(a, dir, front, length);
}

}  // namespace metro
