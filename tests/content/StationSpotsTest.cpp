// The passengers of every station template queue opposite the doors of the train that stands
// at the stop sign: wherever in the stop zone it stands, each queue walks a few steps across
// the platform to a door, never along the train.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "content/track/TrackTemplates.h"
#include "content/train/PlayerTrain.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "stations/PassangerSpot.h"
#include "stations/Station.h"
#include "track/DefaultDataDir.h"
#include "train/Door.h"
#include "train/MainTrain.h"

using namespace metro;
using eng::Vector3;

TEST(StationSpots, EverySpotWalksAFewStepsToItsNearestDoorAnywhereInTheStopZone) {
    eng::Runtime runtime;
    content::TrackTemplates templates = content::TrackTemplates::Build();
    DataError error;
    ASSERT_TRUE(templates.LoadRails(DefaultDataDir(), error)) << error.ToString();
    eng::GameObject& train_root = content::BuildPlayerTrain(nullptr);
    MainTrain& train = *train_root.transform().Find("Head")->gameObject().GetComponent<MainTrain>();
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
            // Short of the sign, at it and past it, as far as a stop still counts.
            const float tolerance = st.stop_distance_offset;
            for (float offset : {-tolerance, 0.0f, tolerance}) {
                SCOPED_TRACE(node->gameObject().name() + (direct ? " direct " : " reverse ") +
                             std::to_string(offset));
                from.SetPosition(sign + ahead * offset);
                to.SetPosition(sign + ahead * (offset + 10.0f));
                train.Init(from, to);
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
    }
}
