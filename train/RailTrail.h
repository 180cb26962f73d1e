#pragma once
#include <cstddef>
#include <type_traits>
#include <vector>

#include "engine/core/Vector3.h"

namespace metro {

// The way the train's head has come, as the corners of its path (the points where it turned
// toward a new waypoint), newest first: the cars follow it, each with both couplings on it.
// A ring of fixed room: it never allocates after it is made, and forgets the oldest corners,
// which lie far behind the last car.
class RailTrail {
public:
    explicit RailTrail(std::size_t room = 1024)
        : points_(room), lengths_(room, 0.0f), travelled_(room, 0.0) {}

    void Clear() { size_ = 0; }
    // A new newest corner.
    void Push(eng::Vector3 p);
    std::size_t size() const { return size_; }
    // Corner i, 0 the newest.
    eng::Vector3 Corner(std::size_t i) const;

    // The point on the path behind `front` at the straight distance `length` from it. The
    // path runs from `front` through the corners from `cursor` on (front lies before corner
    // `cursor`); `cursor` is moved on to the corner after the point found, so that the next
    // car's search starts there. Past the oldest corner the path goes straight on the way
    // its last piece runs (along `away` when there is no piece at all).
    eng::Vector3 PointBehind(eng::Vector3 front, float length, std::size_t& cursor,
                             eng::Vector3 away) const {
        return Walk(front, length, cursor, Away::Of(away), true);
    }
    // The same, asking `away()` for the way only when there is no piece at all (a car's
    // forward direction, which would otherwise be worked out for every search).
    template <class AwayFn>
    requires std::is_invocable_r_v<eng::Vector3, const AwayFn&> eng::Vector3 PointBehind(
        eng::Vector3 front, float length, std::size_t& cursor, const AwayFn& away)
    const { return Walk(front, length, cursor, Away::Of(away), true); }

private:
    // A way asked for when needed: a vector, or what a callable gives.
    struct Away {
        eng::Vector3 (*get)(const void*);
        const void* from;
        eng::Vector3 operator()() const { return get(from); }
        static Away Of(const eng::Vector3& v) {
            return {[](const void* p) { return *static_cast<const eng::Vector3*>(p); }, &v};
        }
        template <class AwayFn>
        static Away Of(const AwayFn& fn) {
            return {[](const void* p) { return (*static_cast<const AwayFn*>(p))(); }, &fn};
        }
    };

    std::size_t Slot(std::size_t i) const {
        const std::size_t s = newest_ + points_.size() - i;
        return s >= points_.size() ? s - points_.size() : s;
    }
    // How many corners from `cursor` on surely lie inside the sphere of `length` about
    // `front`, going by the length of the way to them (never shorter than the straight line,
    // and measured with room to spare for rounding): the walk steps over them unmeasured.
    std::size_t SurelyInside(eng::Vector3 front, float length, std::size_t cursor) const;
    // PointBehind, stepping over the corners surely inside first when `step_over`.
    eng::Vector3 Walk(eng::Vector3 front, float length, std::size_t& cursor, Away away,
                      bool step_over) const;

    std::vector<eng::Vector3> points_;
    // lengths_[s]: from the corner in slot s to the next newer one, worked out once when that
    // one came, as the walk would work it out (the cars walk the same pieces every frame).
    std::vector<float> lengths_;
    // travelled_[s]: the length of the way up to the corner in slot s from wherever the
    // counting began, in double so that differences keep their precision on long rides.
    std::vector<double> travelled_;
    // How many corners the last search stepped over: where the next one looks first.
    mutable std::size_t span_ = 1;
    std::size_t newest_ = 0;
    std::size_t size_ = 0;
};

}  // namespace metro
