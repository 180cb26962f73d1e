#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/physics/MeshCollider.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"
#include "track/RailData.h"

namespace metro {

// Authoring: walks one track of a piece with ray casts and records the centre line between
// its two rails, in the piece root's local space. Place it above the start of a track,
// facing along it, and call GenerateWayPoints. For the reverse track start it at the
// piece's exit end facing the entry end: points always come out in the order of travel.
class Locator : public eng::Behaviour {
public:
    // The collider of the piece's track mesh (on the piece's `source`, under the root).
    eng::Ref<eng::MeshCollider> target;
    float locator_height = 1.0f;       // above the bed; the downward probe reaches twice this
    float rails_height = 0.01f;        // above the bed, where the sideways probes look for rails
    float width_between_rails = 5.0f;  // reach of each sideways probe
    float step_distance = 1.0f;        // forward move between two points
    // Rail data of the piece that owns `target`, found by the run.
    std::shared_ptr<RailData> output;
    // Find `target` below the start, and accept any collider under the probe.
    bool auto_find_colider = false;
    // Show the result and the live probe.
    bool draw = false;
    // The last run's points, in node-root space.
    std::vector<eng::Vector3> points;

    // The whole walk: replaces `points`, sets `output`; the locator ends where it stopped.
    void GenerateWayPoints();
    // One probe at the locator's position: the centre between the rails at bed level, in
    // node-root space. `err` collects every failure of the probe, each ending in ";  ".
    eng::Vector3 GetCenter(std::string& err);
    std::vector<eng::Vector3> GetDirectionals() const { return points; }
    std::vector<eng::Vector3> GetRevers() const { return points; }

    void Update() override;
    // Once a second: distances to whatever lies up, down, forward and back.
    eng::Routine Echo();

private:
    eng::Transform* Space() const;
};

}  // namespace metro
