#include "content/stations/StartViewpoint.h"

#include "engine/core/Log.h"
#include "engine/gfx/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "ride/MainController.h"
#include "stations/Station.h"
#include "track/SubwayNode.h"

namespace metro::content {

namespace {

MainController* SceneRide() {
    if (MainController* m = MainController::Instance.get()) return m;
    for (eng::GameObject* root : eng::SceneManager::GetActiveScene().GetRootGameObjects())
        if (MainController* m = root->GetComponentInChildren<MainController>(true)) return m;
    return nullptr;
}

}  // namespace

int StartViewpoint::ViewpointCount() {
    const MainController* m = SceneRide();
    return m ? int(m->camera_positions.size()) : 0;
}

Station* StartViewpoint::StationAhead(const MainController& ride) {
    if (Station* st = ride.station_now.get()) return st;
    const SubwayNode* n = ride.node.get();
    // A line is a chain whose end pieces link back to their only neighbour: walk until the
    // end piece ahead, and never further than the line has pieces.
    const eng::Transform* line = ride.subway.get();
    const int limit = line ? line->childCount() : 0;
    for (int i = 0; n && i <= limit; ++i) {
        if (Station* st = n->GetComponent<Station>()) return st;
        if (i > 0 && n->type == NodeType::Finish) break;
        n = ride.revers ? n->prev.get() : n->next.get();
    }
    return nullptr;
}

void StartViewpoint::Update() {
    MainController* ride = MainController::Instance.get();
    if (!ride) return;
    eng::Camera* cam = ride->cam.get();
    if (applied_) {
        // Watch the station view until the camera leaves it.
        eng::Transform* spot = spot_.get();
        if (!spot || !cam || cam->transform().parent() != spot) {
            SetEnabled(false);
        } else if (!spot->gameObject().activeInHierarchy()) {
            ride->SwapCamera(0);
            SetEnabled(false);
        }
        return;
    }
    applied_ = true;
    const int count = int(ride->camera_positions.size());
    if (view != kStation) {
        if (view < count)
            ride->SwapCamera(view);
        else
            eng::Log::Warning("The ride has no camera viewpoint " + std::to_string(view));
        SetEnabled(false);
        return;
    }
    if (ride->stop_on_station) {  // standing at the sign: the stop has chosen the view
        SetEnabled(false);
        return;
    }
    Station* st = StationAhead(*ride);
    eng::Transform* spot = st ? st->GetCameraSpot(!ride->revers).get() : nullptr;
    if (!spot || !cam || count < 2) {
        eng::Log::Warning("The ride has no station view to start from");
        SetEnabled(false);
        return;
    }
    // The last viewpoint takes the cab overlay away and frees the camera from the seat;
    // then the camera moves on to the platform.
    ride->SwapCamera(count - 1);
    st->ActivateStationCamera(!ride->revers, cam->transform());
    spot_ = spot;
}

}  // namespace metro::content
