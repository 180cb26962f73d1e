// The passengers of every station template queue opposite the doors of the train that stands
// at the stop sign: wherever in the stop zone it stands, each queue walks a few steps across
// the platform to a door, never along the train. The station's camera for the stop frames
// the doors of the first cars.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "content/track/TrackTemplates.h"
#include "content/train/PlayerTrain.h"
#include "engine/core/Mathf.h"
#include "engine/gfx/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "stations/PassangerSpot.h"
#include "stations/Station.h"
#include "track/DefaultDataDir.h"
#include "train/Door.h"
#include "train/MainTrain.h"

using namespace metro;
using eng::Vector3;

namespace {

// Every station template with the train standing in its stop zone for each direction:
// `check` runs for each template, direction and place in the zone (short of the sign, at it,
// past it, as far as a stop still counts).
struct StoppedTrains {
    eng::Runtime runtime;
    content::TrackTemplates templates = content::TrackTemplates::Build();
    MainTrain* train = nullptr;

    template <class Check>
    void ForEachStop(Check check) {
        DataError error;
        ASSERT_TRUE(templates.LoadRails(DefaultDataDir(), error)) << error.ToString();
        eng::GameObject& train_root = content::BuildPlayerTrain(nullptr);
        train = train_root.transform().Find("Head")->gameObject().GetComponent<MainTrain>();
        eng::Transform& from = eng::GameObject::Create("from").transform();
        eng::Transform& to = eng::GameObject::Create("to").transform();
        for (const eng::Ref<SubwayNode>& node : templates.stations) {
            const Station& st = *node->GetComponent<Station>();
            for (bool direct : {true, false}) {
                const auto& W = direct ? node->WayPointDirect() : node->WayPointRevers();
                const int k = std::min(st.NearestToStopWp(direct), int(W.size()) - 2);
                const Vector3 sign = st.GetStopSign(direct)->transform().position();
                const Vector3 ahead = (node->transform().TransformPoint(W[std::size_t(k + 1)]) -
                                       node->transform().TransformPoint(W[std::size_t(k)]))
                                          .normalized();
                const float tolerance = st.stop_distance_offset;
                for (float offset : {-tolerance, 0.0f, tolerance}) {
                    SCOPED_TRACE(node->gameObject().name() + (direct ? " direct " : " reverse ") +
                                 std::to_string(offset));
                    from.SetPosition(sign + ahead * offset);
                    to.SetPosition(sign + ahead * (offset + 10.0f));
                    train->Init(from, to);
                    check(st, direct, offset);
                }
            }
        }
    }
};

}  // namespace

TEST(StationSpots, EverySpotWalksAFewStepsToItsNearestDoorAnywhereInTheStopZone) {
    StoppedTrains stops;
    stops.ForEachStop([&](const Station& st, bool direct, float offset) {
        MainTrain& train = *stops.train;
        {
            {
                const auto& spots = st.GetPassangerSpots(direct);
                ASSERT_FALSE(spots.empty());
                for (const auto& ref : spots) {
                    const PassangerSpot& spot = *ref;
                    const Door* door = spot.FindNearestDoorInTrain(train, st.platform_at_right);
                    ASSERT_NE(door, nullptr);
                    // The point on the platform a metre outside the door (PassangerSpot's path).
                    const float s = st.platform_at_right ? -1.0f : 1.0f;
                    const Vector3 outside =
                        door->Center().position() - train.transform().right() * s;
                    const float walk = Vector3::Distance(spot.transform().position(), outside);
                    // The head of the queue stands by a door; the queue behind it no further
                    // than the stop zone's slack along the train and its own length across.
                    EXPECT_LT(walk, std::fabs(offset) + 0.5f) << spot.gameObject().name();
                }
            }
        }
    });
}

TEST(StationSpots, TheStationCameraFramesTheFirstCarsDoorsOnThePlatformSide) {
    // Seen by the ride camera (60 degrees high, 16:9) from the station's spot for the stop,
    // every platform-side door of the first two cars stands in the middle of the picture,
    // clear of the levers at the sides and the dashboard below; the first car's are seen from
    // well off the car's side, so that an open door shows the inside of the car.
    StoppedTrains stops;
    eng::Camera& cam = eng::GameObject::Create("camera").AddComponent<eng::Camera>();
    cam.SetFieldOfView(60.0f);
    const eng::Vector2 screen(1280, 720);
    stops.ForEachStop([&](const Station& st, bool direct, float) {
        const eng::Transform& spot = *st.GetCameraSpot(direct);
        cam.transform().SetPositionAndRotation(spot.position(), spot.rotation());
        const MainTrain& train = *stops.train;
        const Train* car = train.prev.get();
        for (int n = 1; n <= 2; ++n, car = car->prev.get()) {
            ASSERT_NE(car, nullptr);
            for (const eng::Ref<Door>& door : car->GetDoors(st.platform_at_right)) {
                SCOPED_TRACE("car " + std::to_string(n) + " " + door->gameObject().name());
                const Vector3 at = door->Center().position() + Vector3(0, 1.0f, 0);
                const Vector3 p = cam.WorldToScreenPoint(at, screen);
                EXPECT_GT(p.z, 0.0f) << "in front of the camera";
                EXPECT_GT(p.x, 150.0f);
                EXPECT_LT(p.x, 1130.0f);
                EXPECT_GT(p.y, 220.0f) << "above the dashboard";
                EXPECT_LT(p.y, 680.0f);
                const Vector3 ray = (at - spot.position()).normalized();
                const float off_side =
                    90.0f - eng::Mathf::Rad2Deg *
                                std::acos(std::fabs(Vector3::Dot(ray, train.transform().right())));
                if (n == 1) {
                    EXPECT_GT(off_side, 10.0f) << "seen along the car's side";
                }
            }
        }
    });
}
