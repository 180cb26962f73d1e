/*
 * Checks how a station shares passengers among the spots of one direction, finds the track point
 * nearest its stop sign, staggers the starts of its spots and takes over a camera. MakeStation
 * hangs the signs and camera places under the root, so moving the root carries them along. Spots
 * must be prepared before GoToTrain, since one with a count of 0 is not started. Results are read
 * from the counts, the walkers and the transforms.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "stations/PassangerSpot.h"
#include "stations/Station.h"
#include "tests/stations/PlatformFixture.h"
#include "tests/train/TrainFixture.h"
#include "track/RailData.h"
#include "track/SubwayNode.h"

using namespace eng;
using metro::PassangerSpot;
using metro::RailData;
using metro::Station;
using metro::SubwayNode;
using metro::test::MakeFigureModel;
using metro::test::MakeSpot;

namespace {

// A station piece: the root carries the node and the station; signs and camera spots are
// children of the root.
struct StationRig {
    GameObject* root;
    SubwayNode* node;
    Station* station;
};

// Both tracks are given in the root's local coordinates, each in its own direction of travel. The
// returned rig only points at scene objects and frees nothing; the tests create the Runtime before
// calling this.
StationRig MakeStation(std::vector<Vector3> direct, std::vector<Vector3> revers) {
    GameObject& root = GameObject::Create("station");
    SubwayNode& node = root.AddComponent<SubwayNode>([&](SubwayNode& n) {
        n.data = std::make_shared<RailData>();
        n.data->Write(direct, revers);
    });
    Station& st = root.AddComponent<Station>();
    auto child = [&](const char* name) { return &GameObject::Create(name, &root.transform()); };
    st.direct_stop = child("direct_stop");
    st.revers_stop = child("revers_stop");
    st.direct_cam_trans = &child("direct_cam")->transform();
    st.revers_cam_trans = &child("revers_cam")->transform();
    return {&root, &node, &st};
}

}  // namespace

TEST(StationPlatform, InitSpotsSharesThePassengersAmongTheSpots) {
    struct Case {
        const char* what;
        std::vector<int> capacity;
        std::vector<int> before;  // counts left from an earlier preparation
        int total;
        std::vector<int> expected;
    };
    // Each spot gets an even share and the first ones take the remainder: 11 over 3 gives 4, 4, 3.
    // What a spot cannot hold moves on: of 12 over 3, the first takes 2 of its 4 and the others
    // split the remaining 10. With 9 for 6 places, 3 are left out. A spot whose share is 0 keeps
    // its old count, as the third does in 2 over 3.
    const Case cases[] = {
        {"10 over 3: the first spot takes the remainder", {5, 5, 5}, {0, 0, 0}, 10, {4, 3, 3}},
        {"11 over 3: the first two take one more", {5, 5, 5}, {0, 0, 0}, 11, {4, 4, 3}},
        {"2 over 3: the third spot is not touched", {5, 5, 5}, {0, 0, 2}, 2, {1, 1, 2}},
        {"3 over 3: one each", {5, 5, 5}, {0, 0, 0}, 3, {1, 1, 1}},
        {"a share above a spot's capacity goes on", {2, 5, 5}, {0, 0, 0}, 12, {2, 5, 5}},
        {"more than all of them hold", {2, 3, 1}, {0, 0, 0}, 9, {2, 3, 1}},
        {"one spot, more than it holds", {3}, {0}, 7, {3}},
        {"fewer than before", {5, 5}, {4, 4}, 3, {2, 1}},
        {"nobody", {5, 5}, {1, 1}, 0, {1, 1}},
        {"no spots", {}, {}, 5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Runtime runtime;
        GameObject& model = MakeFigureModel();
        StationRig rig = MakeStation({{0, 0, 0}, {0, 0, 10}}, {{0, 0, 10}, {0, 0, 0}});
        std::vector<PassangerSpot*> spots;
        for (std::size_t i = 0; i < c.capacity.size(); ++i) {
            spots.push_back(&MakeSpot("spot" + std::to_string(i), {4, 0, float(i) * 5},
                                      c.capacity[i], model, 0.5f, &rig.root->transform()));
            rig.station->direct_spots.push_back(spots.back());
            // Leaves real figures from before, so a smaller share has to remove some: going from 4
            // to 2 must empty slots 2 and 3.
            if (c.before[i] > 0) spots.back()->Init(c.before[i]);
        }
        // The other direction's spots are never touched.
        PassangerSpot& other = MakeSpot("other", {-4, 0, 0}, 5, model);
        rig.station->revers_spots.push_back(&other);

        rig.station->InitSpots(true, c.total);
        std::vector<int> counts;
        for (PassangerSpot* s : spots) {
            counts.push_back(s->count);
            for (int i = 0; i < s->MaxCount(); ++i)
                EXPECT_EQ(bool(s->passangers[std::size_t(i)].passanger->passanger), i < s->count);
        }
        EXPECT_EQ(counts, c.expected);
        EXPECT_EQ(other.count, 0);
    }
}

TEST(StationPlatform, NearestToStopWpFindsTheTrackPointNearestTheSign) {
    struct Case {
        const char* what;
        Vector3 root_position, root_euler, root_scale;
        bool inversed;
        bool direct;
        Vector3 sign_world;
        int expected;
    };
    // Direct track along x = 2 (local), reverse track along x = -2, points every 10 m.
    const std::vector<Vector3> direct = {{2, 0, 0}, {2, 0, 10}, {2, 0, 20}, {2, 0, 30}};
    // Listed in travel order, so index 0 is at z = 30. The fifth point gives the inversed case an
    // index, 4, that the four direct points cannot produce.
    const std::vector<Vector3> revers = {
        {-2, 0, 30}, {-2, 0, 20}, {-2, 0, 10}, {-2, 0, 0}, {-2, 0, -10}};
    // In the tie case the piece stands at z = 50, which puts points 1 and 2 at world z = 60 and
    // 70, equally far from the sign at 65.
    const Case cases[] = {
        {"plain", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, false, true, {3, 0, 21}, 2},
        {"a tie goes to the lower index",
         {100, 0, 50},
         {0, 0, 0},
         {1, 1, 1},
         false,
         true,
         {104, 0, 65},
         1},
        {"reverse direction", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, false, false, {-3, 0, 9}, 2},
        {"inversed piece: the direct way is the stored reverse track",
         {0, 0, 0},
         {0, 0, 0},
         {1, 1, 1},
         true,
         true,
         {-3, 0, -8},
         4},
        // Turned 90° about Y and scaled 2×: local (2,0,30) is at world (60+10, 0, -4+5).
        {"points go through the piece's whole transform",
         {10, 0, 5},
         {0, 90, 0},
         {2, 2, 2},
         false,
         true,
         {69, 0, 1},
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Runtime runtime;
        StationRig rig = MakeStation(direct, revers);
        rig.node->inversed = c.inversed;
        rig.root->transform().SetPosition(c.root_position);
        rig.root->transform().SetEulerAngles(c.root_euler);
        rig.root->transform().SetLocalScale(c.root_scale);
        // Set last and in world coordinates: the sign is a child of the root, so the root's move,
        // turn and scaling would otherwise carry it away from the tested place.
        rig.station->GetStopSign(c.direct)->transform().SetPosition(c.sign_world);
        EXPECT_EQ(rig.station->NearestToStopWp(c.direct), c.expected);
    }
}

// The answer is kept between calls; it must follow the sign, the station and the track.
TEST(StationPlatform, NearestToStopWpFollowsWhateverMovesAfterItWasAsked) {
    Runtime runtime;
    StationRig rig =
        MakeStation({{2, 0, 0}, {2, 0, 10}, {2, 0, 20}, {2, 0, 30}}, {{-2, 0, 30}, {-2, 0, 0}});
    eng::Transform& sign = rig.station->GetStopSign(true)->transform();
    sign.SetPosition({3, 0, 21});
    EXPECT_EQ(rig.station->NearestToStopWp(true), 2);
    EXPECT_EQ(rig.station->NearestToStopWp(true), 2);
    sign.SetPosition({3, 0, 1});
    EXPECT_EQ(rig.station->NearestToStopWp(true), 0) << "the sign moved";
    sign.SetParent(nullptr, true);  // so that the station moves alone
    // The points move to z = -30, -20, -10 and 0 while the detached sign stays at z = 1, which
    // makes index 3 the nearest.
    rig.root->transform().SetPosition({0, 0, -30});
    EXPECT_EQ(rig.station->NearestToStopWp(true), 3) << "the station moved under the sign";
    // The stored reverse track now counts, with points at world z = 0 and -30, so its first is
    // nearest. Neither sign nor station has moved: a kept answer depends on this flag as well.
    rig.node->inversed = true;
    EXPECT_EQ(rig.station->NearestToStopWp(true), 0) << "the direct way is the other track";
}

// An empty track gives 0, not a negative value, so the result alone does not prove that a point
// exists to be indexed.
TEST(StationPlatform, NearestToStopWpOfAnEmptyTrackIsZero) {
    Runtime runtime;
    StationRig rig = MakeStation({}, {});
    rig.station->direct_stop->transform().SetPosition({0, 0, 50});
    EXPECT_EQ(rig.station->NearestToStopWp(true), 0);
    EXPECT_EQ(rig.station->NearestToStopWp(false), 0);
}

TEST(StationPlatform, GoToTrainStartsEachSpotWithPassengersAfterItsOwnDelay) {
    Runtime runtime;
    GameObject& model = MakeFigureModel();
    StationRig rig = MakeStation({{0, 0, 0}, {0, 0, 10}}, {{0, 0, 10}, {0, 0, 0}});
    rig.station->platform_at_right = true;
    metro::test::TrainRig train = metro::test::PlaceTrain();

    std::vector<PassangerSpot*> spots;
    for (int i = 0; i < 8; ++i) {
        spots.push_back(&MakeSpot("spot" + std::to_string(i), {4, 0, 5.0f + 3.0f * float(i)}, 2,
                                  model, 5.0f, &rig.root->transform()));
        rig.station->direct_spots.push_back(spots.back());
        if (i != 3) spots.back()->Init(1);  // spot 3 stays empty
    }
    // Init was not called for this spot, so its count is set explicitly; a count of 0 keeps it
    // from being started.
    spots[3]->count = 0;
    runtime.Step();
    rig.station->GoToTrain(true, *train.head);

    std::vector<int> started(spots.size(), -1);
    // 90 frames are 1.5 s, well past the longest delay of 0.8 s, so a spot still at -1 was not
    // started.
    for (int f = 1; f <= 90; ++f) {
        runtime.Step();
        for (std::size_t i = 0; i < spots.size(); ++i) {
            const metro::Passenger& p = *spots[i]->passangers[0].passanger;
            if (started[i] < 0 && p.Going()) started[i] = f;
        }
    }
    std::set<int> distinct;
    for (std::size_t i = 0; i < spots.size(); ++i) {
        SCOPED_TRACE(i);
        if (i == 3) {
            EXPECT_EQ(started[i], -1);
            continue;
        }
        // 0.4 to 0.8 seconds, to the frame at 60 frames per second.
        EXPECT_GE(started[i], 24);
        // 0.8 s is frame 48; the bound leaves one more frame for rounding.
        EXPECT_LE(started[i], 49);
        distinct.insert(started[i]);
    }
    EXPECT_GT(distinct.size(), 1u);  // a separate draw per spot
}

TEST(StationPlatform, ActivateStationCameraPutsTheCameraOnTheSpot) {
    Runtime runtime;
    StationRig rig = MakeStation({{0, 0, 0}, {0, 0, 10}}, {{0, 0, 10}, {0, 0, 0}});
    rig.root->transform().SetPosition({30, 0, 7});
    rig.station->revers_cam_trans->SetLocalPosition({-3, 2.5f, 12});
    rig.station->revers_cam_trans->SetLocalEulerAngles({10, 200, 0});
    Transform& holder = GameObject::Create("cab").transform();
    // The turned holder and the camera's own offset and tilt must be lost: if either survived the
    // change of parent, the camera would miss the spot.
    holder.SetEulerAngles({0, 45, 0});
    Transform& camera = GameObject::Create("camera", &holder).transform();
    camera.SetLocalPosition({0.3f, 1.9f, -0.4f});
    camera.SetLocalEulerAngles({5, 15, 2});

    rig.station->ActivateStationCamera(false, camera);
    EXPECT_EQ(camera.parent(), rig.station->revers_cam_trans.get());
    EXPECT_EQ(camera.localPosition(), Vector3::zero());
    EXPECT_LT(Quaternion::Angle(camera.localRotation(), Quaternion::identity()), 1e-3f);
    // The spot is at world (27, 2.5, 19), the root's (30, 0, 7) plus its local offset; the
    // tolerance allows for float rounding.
    EXPECT_LT(Vector3::Distance(camera.position(), rig.station->revers_cam_trans->position()),
              1e-4f);
}
