// The ride's starting camera (metrocab --view), in the real ride scene.
#include <gtest/gtest.h>

#include <string>

#include "content/stations/StartViewpoint.h"
#include "content/train/PlayerTrain.h"
#include "engine/gfx/Camera.h"
#include "engine/scene/GameObject.h"
#include "ride/MainController.h"
#include "stations/Station.h"
#include "tests/sim/RideSim.h"

using namespace metro;
using metro::content::StartViewpoint;

namespace {

// A free ride on line 1 with the introduction done, standing still, with a StartViewpoint
// for `view`; `check` runs on the given frame and may act on the ride.
void RideWithView(int view, int frame, const std::function<void(MainController&, int)>& check,
                  int frames = 3) {
    SimOptions o;
    o.line = 1;
    o.driver = SimDriver::Idle;
    o.maxSeconds = 1;
    o.prefs = {{"gold", 100}, {"first time", 0}};
    int n = 0;
    metro::testing::GameRide(
        o,
        [view] {
            EXPECT_EQ(StartViewpoint::ViewpointCount(), 3);  // seat, front, roof
            eng::GameObject::Create("StartViewpoint")
                .AddComponent<StartViewpoint>([view](StartViewpoint& v) { v.view = view; });
        },
        [&] {
            ++n;
            MainController* mc = MainController::Instance.get();
            if (mc && n >= frame) check(*mc, n);
            return n < frame + frames;
        });
    EXPECT_GE(n, frame);
}

std::string ParentName(const MainController& mc) {
    const eng::Transform* p = mc.cam->transform().parent();
    return p ? p->gameObject().name() : std::string();
}

}  // namespace

TEST(StartViewpoint, NumberedViewsAreTheRidesViewpoints) {
    struct Case {
        int view;
        const char* parent;
        bool cab_shown;
    } cases[] = {
        {0, "Ride", true},
        {1, "FrontView", false},
        {2, "RoofView", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        RideWithView(c.view, 2, [&](MainController& mc, int) {
            EXPECT_EQ(mc.cam_pos_id, c.view);
            EXPECT_EQ(ParentName(mc), c.parent);
            EXPECT_EQ(mc.cabine->gameObject().activeSelf(), c.cab_shown);
            // The seat draws the cab as its overlay, not the head car from inside.
            EXPECT_EQ(mc.cam->cullingMask(),
                      c.cab_shown ? metro::content::kSeatCullingMask : eng::LayerMask::Everything);
        });
    }
}

TEST(StartViewpoint, StationViewLooksFromThePlatformOfTheFirstStationAhead) {
    // A free ride starts in the tunnel before its first station: the view is that
    // station's platform view for the direction of travel, with its passengers waiting.
    RideWithView(StartViewpoint::kStation, 2, [](MainController& mc, int) {
        ASSERT_FALSE(mc.station_now);
        Station* ahead = StartViewpoint::StationAhead(mc);
        ASSERT_NE(ahead, nullptr);
        EXPECT_EQ(ahead->gameObject().transform().parent(), mc.subway.get());
        EXPECT_EQ(mc.cam->transform().parent(), ahead->GetCameraSpot(!mc.revers).get());
        EXPECT_FALSE(mc.cabine->gameObject().activeSelf());
        int waiting = 0;
        for (const auto& spot : ahead->GetPassangerSpots(!mc.revers)) waiting += spot->count;
        EXPECT_GT(waiting, 0);
    });
}

TEST(StartViewpoint, TheCameraButtonAndASwitchedOffStationLeadBackToTheCab) {
    // The station view counts as the last viewpoint: the next press is the cab.
    RideWithView(StartViewpoint::kStation, 2, [](MainController& mc, int n) {
        if (n == 2) mc.SwapCamera(-1);
        if (n == 3) {
            EXPECT_EQ(mc.cam_pos_id, 0);
            EXPECT_EQ(ParentName(mc), "Ride");
            EXPECT_TRUE(mc.cabine->gameObject().activeSelf());
        }
    });
    // A station piece switched off while its view shows gives the camera back to the cab.
    RideWithView(StartViewpoint::kStation, 2, [](MainController& mc, int n) {
        Station* ahead = StartViewpoint::StationAhead(mc);
        ASSERT_NE(ahead, nullptr);
        if (n == 2) {
            EXPECT_NE(mc.cam_pos_id, 0);
            ahead->gameObject().SetActive(false);
        }
        if (n == 3) {
            EXPECT_EQ(mc.cam_pos_id, 0);
            EXPECT_EQ(ParentName(mc), "Ride");
        }
    });
}
