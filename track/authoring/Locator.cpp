/*
 * Follows a track by alternating a probe with a step forward. GenerateWayPoints settles the
 * target, moves the locator under the target's parent and calls GetCenter until a probe reports an
 * error, which is the normal end of a walk. Points are kept in that parent's space, so Update
 * turns them back into world positions to draw them. Echo is a separate readout and takes no part
 * in the walk.
 */
#include "track/authoring/Locator.h"

#include <cstdio>

#include "engine/core/Color.h"
#include "engine/core/Log.h"
#include "engine/gfx/DebugDraw.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "track/SubwayNode.h"

namespace metro {

namespace {

using eng::Physics;
using eng::RaycastHit;
using eng::Vector3;

std::string Decimal(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", double(v));
    return buf;
}

}  // namespace

// Null without a target or when the target has no parent; GetCenter then returns world
// coordinates.
eng::Transform* Locator::Space() const {
    return target ? target->transform().parent() : nullptr;
}

Vector3 Locator::GetCenter(std::string& err) {
    err.clear();
    const float h = locator_height;
    const float w = width_between_rails;
    const Vector3 L = transform().position();
    const Vector3 up(0, rails_height, 0);

    // Down to the bed. Nothing below: the probe goes on from the bottom of its reach, as
    // good a guess as any, since the error text already tells the run to stop.
    RaycastHit down;
    bool hitBed = Physics::Raycast(L, Vector3::down(), 2 * h, down);
    const Vector3 B = hitBed ? down.point : L + Vector3::down() * (2 * h);
    const Vector3 T = B + up;
    if (hitBed && down.distance >= 2 * h) err += "Fall distance fail;  ";
    if (!hitBed) err += "No collider;  ";
    // Compares owning objects, not colliders, so any collider on the target's object is accepted.
    if (hitBed && !auto_find_colider &&
        (!target || &down.collider->gameObject() != &target->gameObject()))
        err += "Wrong collider;  ";

    const Vector3 right = transform().right();
    RaycastHit r, l;
    bool hitRight = Physics::Raycast(T, right, w, r) && r.distance < w;
    if (!hitRight) err += "Width between rails (right) fail;  ";
    bool hitLeft = Physics::Raycast(T, -right, w, l) && l.distance < w;
    if (!hitLeft) err += "Width between rails (left) fail;  ";
    // A side that missed counts as a hit at full reach, so a centre can still be worked out.
    const Vector3 R = hitRight ? r.point : T + right * w;
    const Vector3 Lf = hitLeft ? l.point : T - right * w;

    // The midpoint corrects a locator that is off centre: rails 0.5 to the right and 0.9 to the
    // left put the centre 0.2 to the left. Taking `up` away returns the point to bed level.
    const Vector3 C = (Lf + R) / 2.0f - up;
    eng::Transform* space = Space();
    return space ? space->InverseTransformPoint(C) : C;
}

void Locator::GenerateWayPoints() {
    points.clear();
    // Stays off until the walk is finished, so an early return leaves no points and nothing drawn.
    draw = false;
    int i = 1;
    eng::Transform* parent = transform().parent();

    if (auto_find_colider) {
        RaycastHit hit;
        if (!Physics::Raycast(transform().position(), Vector3::down(), 4 * locator_height, hit)) {
            eng::Log::Error("Locator: no collider under '" + gameObject().name() + "'");
            return;
        }
        target = hit.collider;
    }
    if (!target) {
        eng::Log::Error("Locator: no target collider for '" + gameObject().name() + "'");
        return;
    }
    // The locator must share the points' space, because the loop below sets its local position
    // straight from a point. The old parent is put back at the end.
    transform().SetParent(Space(), true);
    SubwayNode* node = target->GetComponentInParent<SubwayNode>();
    // Only the rail data pointer is taken here; the walk writes its results to `points`.
    output = node ? node->data : nullptr;

    std::string err;
    points.push_back(GetCenter(err));  // the first point is kept whatever its probe says
    transform().Translate({0, 0, step_distance}, eng::Space::Self);
    for (;;) {
        // GetCenter clears `err` first, so a complaint from the first probe does not end the walk.
        Vector3 p = GetCenter(err);
        if (!err.empty()) {
            eng::Log::Info("(" + std::to_string(i) + ") " + err);
            break;
        }
        points.push_back(p);
        // Re-centres above the new point, turns along the last segment and only then moves ahead.
        // This order lets the walk follow curves and keeps sideways error from building up.
        transform().SetLocalPosition(p + Vector3(0, locator_height, 0));
        transform().SetLocalRotation(
            eng::Quaternion::LookRotation(p - points[std::size_t(i - 1)], Vector3::up()));
        transform().Translate({0, 0, step_distance}, eng::Space::Self);
        ++i;
        // Stops a walk that never fails a probe, such as one on a closed loop. Here, as at the
        // other exit, `i` equals the number of points held.
        if (i == 10001) {
            eng::Log::Error("Overflow");
            break;
        }
    }
    eng::Log::Info("Found " + std::to_string(i) + " points");
    transform().SetParent(parent, true);
    draw = true;
}

void Locator::Update() {
    if (!draw) return;
    eng::Transform* space = Space();
    if (target && space) {
        for (std::size_t k = 1; k < points.size(); ++k)
            eng::DebugDraw::Line(space->TransformPoint(points[k - 1]),
                                 space->TransformPoint(points[k]), eng::Color::blue());
    }
    const Vector3 L = transform().position();
    RaycastHit down, r, l;
    bool bed = Physics::Raycast(L, Vector3::down(), 10.0f, down);
    // Meaningful only when the bed was hit; both side probes and the green lines depend on that.
    const Vector3 T = down.point + Vector3(0, rails_height, 0);
    const Vector3 right = transform().right();
    bool hitRight = bed && Physics::Raycast(T, right, width_between_rails, r);
    bool hitLeft = bed && Physics::Raycast(T, -right, width_between_rails, l);
    // Red means no bed or no left rail. A missing right rail still draws green, at full probe
    // width.
    if (!hitLeft) {
        eng::DebugDraw::Line(L, L + Vector3::down() * 10.0f, eng::Color::red());
        return;
    }
    eng::DebugDraw::Line(L, T, eng::Color::green());
    eng::DebugDraw::Line(T, l.point, eng::Color::green());
    eng::DebugDraw::Line(T, hitRight ? r.point : T + right * width_between_rails,
                         eng::Color::green());
}

eng::Routine Locator::Echo() {
    for (;;) {
        co_await eng::WaitForSeconds{1.0f};
        if (!isActiveAndEnabled()) co_return;
        const Vector3 L = transform().position();
        // Directions are world axes, not the locator's own, and 0 means nothing was hit within 100
        // units.
        auto reach = [&](Vector3 dir) {
            RaycastHit hit;
            return Physics::Raycast(L, dir, 100.0f, hit) ? hit.distance : 0.0f;
        };
        eng::Log::Info("UP: " + Decimal(reach(Vector3::up())) + "   " +
                       "down: " + Decimal(reach(Vector3::down())) + "   " +
                       "forward: " + Decimal(reach(Vector3::forward())) + "   " +
                       "back: " + Decimal(reach(Vector3::back())) + "   ");
    }
}

}  // namespace metro
