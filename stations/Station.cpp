/*
 * Runs a station's side of a train's stop, for the direction of travel the caller names. It places
 * the camera, finds the track point nearest the stop sign, switches that sign and passes the crowd
 * work on to the passenger spots. InitSpots fills the spots, and GoToTrain later sends off those
 * that hold somebody. The methods are const, yet they change the objects that the station's
 * references point to, and a reference that yields no object is skipped.
 */
#include "stations/Station.h"

#include <algorithm>
#include <limits>

#include "engine/core/Random.h"
#include "track/SubwayNode.h"
#include "train/MainTrain.h"

namespace metro {

void Station::ActivateStationCamera(bool direct, eng::Transform& camera) const {
    // The parent comes first because the zero position and angles are relative to it. Without a
    // spot the camera stays where it was.
    eng::Transform* spot = GetCameraSpot(direct).get();
    if (!spot) return;
    camera.SetParent(spot, false);
    camera.SetLocalPosition(eng::Vector3::zero());
    camera.SetLocalEulerAngles(eng::Vector3::zero());
}

std::int32_t Station::NearestToStopWp(bool direct) const {
    const SubwayNode* node = GetComponent<SubwayNode>();
    const eng::GameObject* sign = GetStopSign(direct).get();
    if (!node || !sign) return 0;
    const std::vector<eng::Vector3>& points =
        direct ? node->WayPointDirect() : node->WayPointRevers();
    StopWpCache& cache = stop_wp_cache_[direct ? 0 : 1];
    const std::uint64_t station_stamp = transform().worldStamp();
    const std::uint64_t sign_stamp = sign->transform().worldStamp();
    // The track is recognised by the address and length of its point list; the points themselves
    // are not compared.
    if (cache.station_stamp == station_stamp && cache.sign_stamp == sign_stamp &&
        cache.points == points.data() && cache.count == points.size())
        return cache.index;
    const eng::Vector3 sign_position = sign->transform().position();
    float best = std::numeric_limits<float>::max();
    std::int32_t result = 0;
    // The points are local to the station, so they are brought into world space before being
    // measured against the sign.
    for (std::size_t i = 0; i < points.size(); ++i) {
        const float d =
            eng::Vector3::Distance(transform().TransformPoint(points[i]), sign_position);
        if (d < best) {
            best = d;
            result = std::int32_t(i);
        }
    }
    cache = {station_stamp, sign_stamp, points.data(), points.size(), result};
    return result;
}

void Station::SetStopSignal(bool active, bool direct) const {
    if (eng::GameObject* sign = GetStopSign(direct).get()) sign->SetActive(active);
}

void Station::InitSpots(bool direct, std::int32_t total_passangers) const {
    const std::vector<eng::Ref<PassangerSpot>>& spots = GetPassangerSpots(direct);
    const std::int32_t m = std::int32_t(spots.size());
    if (m == 0) return;
    // Every passenger the capacity upgrade brings waits somewhere: the spots share them
    // evenly, the first ones in the list taking one more each for the remainder, and a
    // spot's share beyond its room goes to the spots after it.
    const std::int32_t total = std::max<std::int32_t>(total_passangers, 0);
    // With 10 passengers and 4 spots, share and extra are both 2, so the offers are 3, 3, 2 and 2.
    // If the first spot takes only 1, it hands on 2 and the second is offered 2 + 2 + 1 = 5.
    const std::int32_t share = total / m;
    std::int32_t extra = total % m;
    std::int32_t carried = 0;  // offered to a full spot, handed on
    for (std::int32_t i = 0; i < m; ++i) {
        PassangerSpot* spot = spots[std::size_t(i)].get();
        std::int32_t offer = share + carried + (extra > 0 ? 1 : 0);
        if (extra > 0) --extra;
        // Set before the checks below, so a missing spot hands on its whole offer.
        carried = offer;
        if (!spot) continue;
        // A spot offered nobody is left as it is (no passengers until first prepared).
        if (offer <= 0) continue;
        spot->Init(offer);
        carried = offer - spot->count;
    }
}

void Station::WarmUp(std::size_t figures_per_model) const {
    for (bool direct : {true, false}) {
        for (const eng::Ref<PassangerSpot>& ref : GetPassangerSpots(direct))
            if (PassangerSpot* spot = ref.get()) spot->WarmUp(figures_per_model);
        // Leaves a place for the camera, which ActivateStationCamera makes a child of this spot.
        if (eng::Transform* spot = GetCameraSpot(direct).get())
            spot->ReserveChildren(spot->childCount() + 1);
    }
}

void Station::GoToTrain(bool direct, MainTrain& train) const {
    for (const eng::Ref<PassangerSpot>& ref : GetPassangerSpots(direct)) {
        PassangerSpot* spot = ref.get();
        // Empty spots are passed over before a delay is drawn, so they use up no random number.
        if (!spot || spot->count <= 0) continue;
        spot->GoToTrain(train, eng::Random::Range(0.4f, 0.8f), platform_at_right);
    }
}

void Station::DoorsClosed(bool direct) const {
    for (const eng::Ref<PassangerSpot>& ref : GetPassangerSpots(direct))
        if (PassangerSpot* spot = ref.get()) spot->OnDoorsClosed();
}

void Station::TrainLeft(bool direct) const {
    for (const eng::Ref<PassangerSpot>& ref : GetPassangerSpots(direct))
        if (PassangerSpot* spot = ref.get()) spot->OnTrainLeft();
}

}  // namespace metro
