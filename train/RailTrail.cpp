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
    if (size_ > 0) {
        lengths_[older] = (points_[older] - p).magnitude();
        travelled_[newest_] = travelled_[older] + double(lengths_[older]);
    } else {
        travelled_[newest_] = 0.0;
    }
    if (size_ < points_.size()) ++size_;
}

eng::Vector3 RailTrail::Corner(std::size_t i) const {
    return points_[Slot(i)];
}

std::size_t RailTrail::SurelyInside(eng::Vector3 front, float length, std::size_t cursor) const {
    if (cursor >= size_) return 0;
    // The walk compares single-precision squares; a corner this much inside the sphere by
    // the way's length is inside by any rounding of them.
    const double inside = double(length) * (1.0 - 1e-4) - 1e-3;
    const double first = (points_[Slot(cursor)] - front).magnitude();
    if (!(first < inside)) return 0;
    const double base = travelled_[Slot(cursor)] + first;
    auto way = [&](std::size_t i) { return base - travelled_[Slot(i)]; };
    // The way grows corner by corner. The cars are alike, so a search steps over about as
    // many corners as the one before it: look there first, gallop on from there, then halve
    // the gap.
    std::size_t good = cursor, bad = size_;
    if (const std::size_t guess = cursor + span_ - 1; guess > cursor && guess < bad) {
        if (way(guess) < inside) {
            good = guess;
        } else {
            bad = guess;
            for (std::size_t step = 1; bad - good > step; step *= 2) {
                if (way(bad - step) < inside) {
                    good = bad - step;
                    break;
                }
                bad -= step;
            }
        }
    }
    for (std::size_t step = 1; good + step < bad; step *= 2) {
        if (way(good + step) < inside) {
            good += step;
        } else {
            bad = good + step;
            break;
        }
    }
    while (bad - good > 1) {
        const std::size_t mid = good + (bad - good) / 2;
        (way(mid) < inside ? good : bad) = mid;
    }
    span_ = good - cursor + 1;
    return span_;
}

eng::Vector3 RailTrail::Walk(eng::Vector3 front, float length, std::size_t& cursor, Away away,
                             bool step_over) const {
    const std::size_t start = cursor;
    eng::Vector3 a = front;
    eng::Vector3 before = front;  // the point before a on the path, for the way it runs
    bool first = true;
    if (step_over) {
        if (const std::size_t inside = SurelyInside(front, length, cursor); inside > 0) {
            // The walk would pass these corners without a look back: only where it stands
            // after them matters (and the way it runs, should it run out of corners).
            cursor += inside;
            a = points_[Slot(cursor - 1)];
            first = false;
        } else {
            step_over = false;
        }
    }
    const float reach = length * length;
    const std::size_t room = points_.size();
    std::size_t slot = cursor < size_ ? Slot(cursor) : 0;
    for (; cursor < size_; ++cursor, first = false) {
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
    if (step_over) {
        // Past the oldest corner: the way its last piece runs lies among the corners stepped
        // over, so the walk is made in full.
        cursor = start;
        return Walk(front, length, cursor, away, false);
    }
    eng::Vector3 dir = a - before;
    dir = dir.sqrMagnitude() > 1e-12f ? dir.normalized() : away();
    return a + dir * LeaveSphere(a, dir, front, length);
}

}  // namespace metro
