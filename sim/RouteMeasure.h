#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Vector3.h"

namespace metro {

class MainController;
class SubwayNode;

// Measures distances along the route ahead of the train. Each piece's waypoints are kept in
// world space with the lengths of the stretches between them and a bounding sphere for each
// run of stretches, so a measurement adds up lengths and looks closely only at the runs that
// pass near the point, instead of transforming every waypoint every frame. The figures are
// the ones a walk over the transformed waypoints gives, to the last bit.
class RouteMeasure {
public:
    // Distance along the route ahead of the head to the point of the track level with
    // `point`, looking at most `limit` metres ahead and not past the line's end piece. False
    // when the point is behind the head or not found within the limit.
    bool Distance(const MainController& mc, eng::Vector3 point, float limit, float& out) const;

    // Works out every piece of the train's line for its direction of travel up front, so
    // that later frames find them ready.
    void Prepare(const MainController& mc) const;

    // The point p projected on the segment a→b: the distance from a along it, the segment's
    // length and the distance from the line.
    static void Project(eng::Vector3 a, eng::Vector3 b, eng::Vector3 p, float& along, float& length,
                        float& aside);
    // A point so projected lies level with the segment, beside its track (not the other one).
    static bool Matches(float along, float length, float aside);
    // Project and Matches at once, with the same figures: whether the point matches the
    // segment, and how far along it it lies when it does.
    static bool Touches(eng::Vector3 a, eng::Vector3 b, eng::Vector3 p, float& along);

private:
    struct Run {
        eng::Vector3 centre;
        float radius = 0;
        float length = 0;  // of all its stretches
    };
    struct Piece {
        const std::vector<eng::Vector3>* source = nullptr;
        std::size_t count = 0;
        std::uint64_t stamp = 0;  // the piece's transform when the points were worked out
        std::vector<eng::Vector3> points;
        std::vector<float> lengths;  // lengths[i]: from points[i - 1] to points[i]
        std::vector<Run> runs;       // run k: the stretches ending at points kRun*k+1 .. kRun*(k+1)
        // The whole piece as a walk entering it at its waypoint 1 sees it: a sphere about its
        // points, and the length and number of the stretches from waypoint 1 on that a walk
        // adds up (to the last waypoint but one).
        Run whole;
        double tail = 0;
        int tail_stretches = 0;
    };
    static constexpr int kRun = 16;

    const Piece& PieceOf(const SubwayNode& node, const std::vector<eng::Vector3>& local) const;
    // False when no stretch the walk of Distance would look at can match the point: it goes
    // run by run, counting a little less way than the walk counts (so it looks at least as
    // far), and only where a run's sphere passes near the point would it have to look closer.
    // A sign beyond the limit is then told apart without adding up the stretches one by one.
    struct Visit {
        const SubwayNode* node = nullptr;
        const Piece* piece = nullptr;
        std::uint64_t stamp = 0;
    };
    static constexpr int kVisits = 24;
    struct Visits {
        Visit at[kVisits];
        int count = 0;
        bool overflow = false;
    };
    bool MayFind(const MainController& mc, eng::Vector3 point, float limit, eng::Vector3 from,
                 float travelled, Visits* visits = nullptr) const;

    // A point the quick look put out of reach, looked at with some way to spare: while the
    // head stays on the same stretch, has not gained that much way on it and nothing the look
    // went over changed, the point stays out of reach (the look counts from the stretch's
    // end on as before, only starting from a shorter stretch to it).
    struct OutOfReach {
        bool valid = false;
        std::uint32_t point[3] = {}, target[3] = {};
        std::uint32_t limit = 0;
        const SubwayNode* node = nullptr;
        int ind = 0;
        bool revers = false;
        float head_stretch = 0;  // from the head to its target when looked at
        Visits visits;
    };
    bool StillOutOfReach(const MainController& mc, eng::Vector3 point, float limit,
                         eng::Vector3 target, float head_stretch) const;
    bool StillOutOfReach(const OutOfReach& o, const MainController& mc, float limit,
                         eng::Vector3 target, float head_stretch) const;
    void KeepOutOfReach(const MainController& mc, eng::Vector3 point, float limit,
                        eng::Vector3 target, float head_stretch, const Visits& visits) const;
    // One for each point and limit asked about in turn (the stop sign, the signal).
    static constexpr std::size_t kOutOfReach = 8;
    mutable OutOfReach out_of_reach_[kOutOfReach];
    mutable std::size_t out_of_reach_next_ = 0;
    static void Fill(Piece& piece, const SubwayNode& node, const std::vector<eng::Vector3>& local);

    // One per piece and direction of travel.
    mutable std::unordered_map<std::uintptr_t, Piece> pieces_;
    // The pieces asked for last: a walk starts where the one of the frame before started and
    // mostly goes over the same few pieces. The map's entries never move, so their places
    // are kept.
    struct Recent {
        std::uintptr_t key = 0;
        Piece* piece = nullptr;
    };
    static constexpr std::size_t kRecent = 4;
    mutable Recent recent_[kRecent];
    mutable std::size_t recent_next_ = 0;
};

}  // namespace metro
