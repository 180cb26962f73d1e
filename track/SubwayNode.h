#pragma once
#include <memory>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "track/NodeType.h"
#include "track/RailData.h"

namespace metro {

// One track piece of a line, on the piece's root object. Its waypoints are in the root's
// local space: world = transform().TransformPoint(p). A train going the line's direct way
// follows WayPointDirect() from index 0 (prev side) up and then moves on to `next`; going
// the other way it follows WayPointRevers() from index 0 (next side) up and moves on to
// `prev`. An end piece has `prev` and `next` both set to its only neighbour.
class SubwayNode final : public eng::Behaviour {
public:
    // Shared with the template and every other copy of it.
    std::shared_ptr<RailData> data;
    NodeType type = NodeType::Station;
    // The piece's visual object (meshes and the rails' collider), a direct child of the root.
    eng::Ref<eng::GameObject> source;
    // Neighbour at the exit side (the line's direct direction).
    eng::Ref<SubwayNode> next;
    // Neighbour at the entry side.
    eng::Ref<SubwayNode> prev;
    // Laid turned about: the template's exit end faces `prev`.
    bool inversed = false;
    // Debug overlay of both tracks (authoring view). Off, the piece rests out of the frame
    // loop; switching it on wakes the piece in its place in the order.
    bool DrawLines() const { return drawLines_; }
    void SetDrawLines(bool on) {
        drawLines_ = on;
        if (on) SetUpdating(true);
    }

    // The stored arrays, swapped when the piece is turned about. Never copies; an empty
    // array when the piece has no rail data.
    const std::vector<eng::Vector3>& WayPointDirect() const {
        if (!data) return Empty();
        return inversed ? data->ReversWayPoints : data->DirectWayPoints;
    }
    const std::vector<eng::Vector3>& WayPointRevers() const {
        if (!data) return Empty();
        return inversed ? data->DirectWayPoints : data->ReversWayPoints;
    }
    // Length of the stored direct array, turned about or not.
    int DirectWaypointsCount() const { return data ? int(data->DirectWayPoints.size()) : 0; }

    // Draws the overlay when DrawLines() is on: reverse track red, direct track blue, and a
    // unit cube at the start of the direct track.
    void Update() override;

private:
    static const std::vector<eng::Vector3>& Empty();

    bool drawLines_ = false;
};

}  // namespace metro
