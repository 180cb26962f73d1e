#pragma once
#include <vector>

#include "engine/core/Vector3.h"

namespace metro::content {

// A point of a path with its heading: degrees about +Y, 0 along +Z, positive turning right
// (toward +X), the same sense as a yaw.
struct PathPoint {
    eng::Vector3 position;
    float heading = 0.0f;
    float distance = 0.0f;  // along the path from its start

    eng::Vector3 forward() const;
    eng::Vector3 right() const;
};

// A level centre line made of straights and circular arcs, in a piece's local space. The
// track templates are drawn along such lines and their rails follow them.
class TrackPath {
public:
    TrackPath(eng::Vector3 start, float heading) : start_{start, heading, 0.0f} {}

    TrackPath& Straight(float length);
    // A turn by `degrees` (positive: to the right) on a circle of that radius.
    TrackPath& Arc(float radius, float degrees);
    // A sideways shift by `offset` (positive: to the right) over `length`, as two opposite
    // arcs of one radius; the heading ends as it began.
    TrackPath& Shift(float offset, float length);

    float Length() const;
    PathPoint Start() const { return start_; }
    PathPoint End() const { return At(Length()); }
    PathPoint At(float distance) const;
    // Points at most `maxStep` apart along arcs and `maxStraightStep` along straights (the
    // same when not given), the ends of every part included.
    std::vector<PathPoint> Sample(float maxStep, float maxStraightStep = 0.0f) const;

    // The line `lateral` to the right of this one (arcs keep their centre).
    TrackPath Offset(float lateral) const;
    // The same line driven the other way.
    TrackPath Reversed() const;

private:
    struct Part {
        float length;
        float radius;   // 0 for a straight
        float degrees;  // turn over the part
    };
    static PathPoint Advance(const PathPoint& from, const Part& part, float along);

    PathPoint start_;
    std::vector<Part> parts_;
};

}  // namespace metro::content
