#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace metro {
class MainController;
class Station;
}  // namespace metro

namespace metro::content {

// Puts the ride's camera where the player asked for it at the start (metrocab --view): one
// of the ride's viewpoints by number, or the platform view of the station the ride starts
// at or, starting in the tunnel before it, of the first station ahead. It acts in the
// ride's first frame, after the ride has set itself up. From then on the CAMERA button and
// the stops work as usual; the station view counts as the viewpoint after the last, so the
// next press returns to the cab. If the station's piece is switched off behind a train
// driving away, the camera goes back to the cab rather than showing nothing.
class StartViewpoint : public eng::Behaviour {
public:
    static constexpr int kStation = -1;
    int view = kStation;  // a viewpoint number (0 is the driver's seat), or kStation

    void Update() override;

    // The number of viewpoints of the loaded scene's ride; 0 without a ride.
    static int ViewpointCount();
    // The station the ride stands at or meets first in its direction of travel; none
    // when only end pieces and tunnels lie ahead.
    static Station* StationAhead(const MainController& ride);

private:
    bool applied_ = false;
    eng::Ref<eng::Transform> spot_;  // the station view in use
};

}  // namespace metro::content
