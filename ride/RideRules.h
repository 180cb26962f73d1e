#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "rules/Mission.h"
#include "track/LineInfo.h"
#include "track/SubwayNode.h"

namespace metro {

class Station;

// What the ride controller reports to the rules of a ride, and what it reads back. The
// mission rules derive from it; on its own it is the referee of a test ride: it keeps the
// mission the controller gives it and lets everything happen without a win or a loss.
class RideRules : public eng::Behaviour {
public:
    Mission mission;
    // At the current station the train has stood still short of the stop zone.
    bool miss_stop_on_station = false;

    const Mission& GetMission() const { return mission; }
    void SetMission(const Mission& m) { mission = m; }
    // The mission runs against the line's stored node order.
    bool ReversMission() const { return revers_mission; }
    // The node the train starts on (none before Init).
    SubwayNode* StartNode() const { return start_node.get(); }

    // Once at ride start outside test mode: picks the mission, the start node and the
    // direction, and takes the controller's Win and Lose as its outcomes.
    virtual void Init(eng::Transform& subway, const LineInfo& line_info);
    // Every frame the ride runs, outside test mode, after the controller's own work.
    virtual void OnUpdate() {}
    // The train entered a new track node.
    virtual void FreeRideEventsOnNewNode(SubwayNode& node);
    // The station's stop sign is behind the train by more than the stop distance.
    virtual void OnSignSkipped(Station& st);
    // The train came to rest within the stop distance of the sign.
    virtual void OnStopStation(Station& st);
    // The train moved on from the station's node.
    virtual void OnLeaveStation(Station& st);
    // Coins won (positive) or lost; the controller pays each boarding passenger in free ride.
    virtual void AddGold(int val);
    // Hides the achievement popup (the ride ends behind a result screen).
    virtual void HideAchievementPopup() {}

protected:
    bool revers_mission = false;
    eng::Ref<SubwayNode> start_node;
};

}  // namespace metro
