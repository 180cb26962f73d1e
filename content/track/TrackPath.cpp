/*
 * Turns a start point and a list of parts into positions and headings along the line. Advance
 * holds the geometry of a single part; At and Sample chain it, each part starting where the one
 * before ended. Offset and Reversed build new paths and leave this one alone.
 */
#include "content/track/TrackPath.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"

namespace metro::content {

using eng::Vector3;

Vector3 PathPoint::forward() const {
    float h = heading * eng::Mathf::Deg2Rad;
    return {std::sin(h), 0.0f, std::cos(h)};
}

Vector3 PathPoint::right() const {
    float h = heading * eng::Mathf::Deg2Rad;
    return {std::cos(h), 0.0f, -std::sin(h)};
}

TrackPath& TrackPath::Straight(float length) {
    if (length > 0.0f) parts_.push_back({length, 0.0f, 0.0f});
    return *this;
}

// Radius and degrees must be non-zero: a zero radius marks a straight, and Advance divides by the
// arc's length.
TrackPath& TrackPath::Arc(float radius, float degrees) {
    parts_.push_back({radius * std::fabs(degrees) * eng::Mathf::Deg2Rad, radius, degrees});
    return *this;
}

TrackPath& TrackPath::Shift(float offset, float length) {
    // Two arcs turning by +a and -a: sideways 2r(1 - cos a), forward 2r sin a.
    float a = 2.0f * std::atan(std::fabs(offset) / length);
    // An offset of 10 over a length of 10 gives a = 90 degrees and r = 5. The length is the
    // forward run; the arcs themselves are longer, here 15.7.
    float r = length / (2.0f * std::sin(a));
    float deg = a * eng::Mathf::Rad2Deg * (offset >= 0 ? 1.0f : -1.0f);
    return Arc(r, deg).Arc(r, -deg);
}

float TrackPath::Length() const {
    float total = 0.0f;
    for (const Part& p : parts_) total += p.length;
    return total;
}

PathPoint TrackPath::Advance(const PathPoint& from, const Part& part, float along) {
    PathPoint p = from;
    p.distance = from.distance + along;
    if (part.radius == 0.0f) {
        p.position = from.position + from.forward() * along;
        return p;
    }
    float sign = part.degrees >= 0 ? 1.0f : -1.0f;
    // The centre lies on the side turned to. From the origin at heading 0, a 90 degree right turn
    // of radius 10 has its centre at x = 10 and ends at (10, 0, 10).
    Vector3 centre = from.position + from.right() * (sign * part.radius);
    p.heading = from.heading + part.degrees * (along / part.length);
    p.position = centre - p.right() * (sign * part.radius);
    return p;
}

PathPoint TrackPath::At(float distance) const {
    PathPoint p = start_;
    // Distances before the start give the start, those past the end the end point.
    float left = std::max(0.0f, distance);
    for (const Part& part : parts_) {
        if (left <= part.length) return Advance(p, part, left);
        p = Advance(p, part, part.length);
        left -= part.length;
    }
    return p;
}

std::vector<PathPoint> TrackPath::Sample(float maxStep, float maxStraightStep) const {
    std::vector<PathPoint> out{start_};
    PathPoint p = start_;
    for (const Part& part : parts_) {
        float step = part.radius == 0.0f && maxStraightStep > 0.0f ? maxStraightStep : maxStep;
        // The small allowance keeps a quotient of 4.00001 at four steps instead of five.
        int n = std::max(1, int(std::ceil(part.length / step - 1e-4f)));
        for (int i = 1; i <= n; ++i)
            out.push_back(Advance(p, part, part.length * float(i) / float(n)));
        p = out.back();
    }
    return out;
}

TrackPath TrackPath::Offset(float lateral) const {
    TrackPath t(start_.position + start_.right() * lateral, start_.heading);
    for (const Part& part : parts_) {
        if (part.radius == 0.0f) {
            t.Straight(part.length);
        } else {
            // Turning right, the right-hand line runs on the inside.
            float sign = part.degrees >= 0 ? 1.0f : -1.0f;
            // With radius 40 and lateral 2, a right turn gets 38 and a left turn 42.
            t.Arc(part.radius - sign * lateral, part.degrees);
        }
    }
    return t;
}

TrackPath TrackPath::Reversed() const {
    PathPoint end = End();
    TrackPath t(end.position, end.heading + 180.0f);
    // Driven backwards, the last part comes first and a right turn becomes a left one.
    for (auto it = parts_.rbegin(); it != parts_.rend(); ++it) {
        if (it->radius == 0.0f)
            t.Straight(it->length);
        else
            t.Arc(it->radius, -it->degrees);
    }
    return t;
}

}  // namespace metro::content
