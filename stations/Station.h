#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "stations/PassangerSpot.h"

namespace metro {

class MainTrain;

// The root component of a station piece: its name, platform side, and per direction of
// travel its stop sign, camera spot and passenger spots. `direct` is true when travelling
// from node to `next`.
class Station final : public eng::Component {
public:
    std::string name;
    eng::Ref<eng::Transform> direct_cam_trans;
    eng::Ref<eng::Transform> revers_cam_trans;
    bool platform_at_right = false;
    std::vector<eng::Ref<PassangerSpot>> direct_spots;
    std::vector<eng::Ref<PassangerSpot>> revers_spots;
    float stop_distance_offset = 3.0f;
    eng::Ref<eng::GameObject> direct_stop;
    eng::Ref<eng::GameObject> revers_stop;

    const std::vector<eng::Ref<PassangerSpot>>& GetPassangerSpots(bool direct) const {
        return direct ? direct_spots : revers_spots;
    }
    eng::Ref<eng::GameObject> GetStopSign(bool direct) const {
        return direct ? direct_stop : revers_stop;
    }
    eng::Ref<eng::Transform> GetCameraSpot(bool direct) const {
        return direct ? direct_cam_trans : revers_cam_trans;
    }
    // The camera takes that direction's camera spot's place and view.
    void ActivateStationCamera(bool direct, eng::Transform& camera) const;
    // Index of the waypoint of that direction's track nearest to its stop sign (the lowest
    // index among equally near points; 0 when there are none).
    std::int32_t NearestToStopWp(bool direct) const;
    void SetStopSignal(bool active, bool direct) const;
    // Shares `total_passangers` among that direction's spots.
    void InitSpots(bool direct, std::int32_t total_passangers) const;
    // Prepares everything a stop here makes on the line's first pass, at load: the spots'
    // figures and slots (see PassangerSpot::WarmUp) and room for the camera at both spots.
    void WarmUp(std::size_t figures_per_model) const;
    // Starts the passengers of that direction's spots toward the train, each spot after its
    // own short random delay.
    void GoToTrain(bool direct, MainTrain& train) const;
    void DoorsClosed(bool direct) const;
    // The train has moved off: every passenger of that direction who has not boarded walks
    // back, and nobody sets off any more.
    void TrainLeft(bool direct) const;

private:
    // NearestToStopWp is asked several times a frame (strip map, stop aid, stop check) and
    // walks the whole track; its answer holds until the station, the sign or the track
    // changes.
    struct StopWpCache {
        std::uint64_t station_stamp = 0;
        std::uint64_t sign_stamp = 0;
        const eng::Vector3* points = nullptr;
        std::size_t count = 0;
        std::int32_t index = 0;
    };
    mutable StopWpCache stop_wp_cache_[2];
};

}  // namespace metro
