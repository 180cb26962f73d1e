#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "stations/Passenger.h"
#include "tests/stations/PlatformFixture.h"

using namespace eng;
using metro::Passenger;

namespace {

// One passenger waiting at (4, 0, 0) with the spot's kind of path: 2 m to a point outside
// the door, then 2 m to a point inside the car.
struct Walker {
    Passenger* p;
    std::vector<Passenger*> queued, finished;

    explicit Walker(std::vector<Vector3> path = {{2, 0, 0}, {0, 0, 0}}, bool listen = true) {
        GameObject& model = metro::test::MakeFigureModel();
        Transform& spot = GameObject::Create("spot").transform();
        p = &metro::test::MakePassenger(spot, "p", {4, 0, 0});
        p->Init(model, nullptr);
        p->waypoints = std::move(path);
        if (listen) {
            p->QueueEvent.AddListener([this](Passenger* s) { queued.push_back(s); });
            p->OnFinished.AddListener([this](Passenger* s) { finished.push_back(s); });
        }
    }
    Vector3 figure() const { return p->passanger->transform().position(); }
};

}  // namespace

TEST(PassengerWalk, WalksThePathAndReportsArrivalOnce) {
    Runtime runtime;
    Walker w;
    w.p->queue_time = 100.0f;  // arrives long before it would signal
    runtime.Step();
    w.p->Go();
    EXPECT_TRUE(w.p->Going());
    EXPECT_EQ(w.p->target->transform().position(), Vector3(2, 0, 0));
    int frames = 0;
    while (w.p->Going() && frames < 1000) {
        runtime.Step();
        ++frames;
    }
    // 1.5 m to within 0.5 m of the outside point, then on to within 0.5 m of the inside one.
    EXPECT_NEAR(frames / 60.0, 1.5 + 2.0, 2.0 / 60.0);
    EXPECT_EQ(w.finished, std::vector<Passenger*>{w.p});
    EXPECT_TRUE(w.p->Reached());
    EXPECT_EQ(w.p->wp_id, 1);
    EXPECT_LE(Vector3::Distance(w.figure(), {0, 0, 0}), w.p->change_wp_dist);
    EXPECT_TRUE(w.queued.empty());
    EXPECT_FALSE(w.p->queue_event_casted);

    const Vector3 stopped = w.figure();
    runtime.Steps(30);
    EXPECT_EQ(w.figure(), stopped);
    EXPECT_EQ(w.finished.size(), 1u);
}

TEST(PassengerWalk, QueueEventFiresOnceWhenTheWalkReachesTheQueueTime) {
    for (bool listen : {true, false}) {
        SCOPED_TRACE(listen);
        Runtime runtime;
        Walker w({{-20, 0, 0}, {-22, 0, 0}}, listen);
        w.p->queue_time = 1.0f;
        runtime.Step();
        w.p->Go();
        float time_at_signal = -1.0f;
        for (int f = 0; f < 300; ++f) {
            runtime.Step();
            if (time_at_signal < 0 && w.p->queue_event_casted) time_at_signal = w.p->going_time;
        }
        if (listen) {
            EXPECT_EQ(w.queued, std::vector<Passenger*>{w.p});
            // The first frame whose walking time has reached 1 s.
            EXPECT_GE(time_at_signal, 1.0f);
            EXPECT_LT(time_at_signal, 1.0f + 1.0f / 60.0f);
        } else {
            // Without subscribers nothing is raised and nothing is marked.
            EXPECT_FALSE(w.p->queue_event_casted);
        }
    }
}

TEST(PassengerWalk, GoBackTurnsAWalkerAroundToWhereItStood) {
    Runtime runtime;
    Walker w({{-6, 0, 0}, {-8, 0, 0}});
    w.p->queue_time = 100.0f;
    runtime.Step();
    w.p->Go();
    runtime.Steps(180);  // 3 m toward the train
    ASSERT_TRUE(w.p->Going());
    w.p->GoBack();
    EXPECT_TRUE(w.p->returning);
    EXPECT_EQ(w.p->target->transform().position(), w.p->start_position);
    int frames = 0;
    while (w.p->Going() && frames < 1000) {
        runtime.Step();
        ++frames;
    }
    EXPECT_NEAR(frames / 60.0, 2.5, 2.0 / 60.0);
    EXPECT_LE(Vector3::Distance(w.figure(), w.p->start_position), w.p->change_wp_dist);
    EXPECT_FALSE(w.p->Reached() || w.p->returning);
    EXPECT_TRUE(w.finished.empty());

    // A new start walks the whole path again.
    w.p->Go();
    EXPECT_FALSE(w.p->returning);
    EXPECT_EQ(w.p->target->transform().position(), Vector3(-6, 0, 0));
}

TEST(PassengerWalk, GoBackLeavesAWaitingPassengerWhereItIs) {
    Runtime runtime;
    Walker w;
    runtime.Step();
    const Vector3 at = w.figure();
    w.p->GoBack();
    runtime.Steps(60);
    EXPECT_FALSE(w.p->Going());
    EXPECT_EQ(w.figure(), at);
}

TEST(PassengerWalk, HaveTimeToEnterOnlyOnTheLastLeg) {
    Runtime runtime;
    Walker w;
    runtime.Step();
    EXPECT_FALSE(w.p->HaveTimeToEnter());  // at its slot, 4 m from the inside point
    w.p->Go();
    int frames = 0;
    while (!w.p->HaveTimeToEnter() && w.p->Going() && frames < 1000) {
        runtime.Step();
        ++frames;
    }
    EXPECT_TRUE(w.p->HaveTimeToEnter());
    EXPECT_NEAR(Vector3::Distance(w.figure(), {0, 0, 0}), 2.0f, 0.02f);

    // Before any path has been given there is nothing to reach.
    Walker fresh(std::vector<Vector3>{});
    EXPECT_FALSE(fresh.p->HaveTimeToEnter());
}

TEST(PassengerWalk, ClearRemovesTheFigureAndAFigurelessPassengerStaysPut) {
    Runtime runtime;
    Walker w;
    runtime.Step();
    w.p->Go();
    runtime.Steps(300);
    ASSERT_TRUE(w.p->Reached());
    w.p->Clear();
    runtime.Step();
    EXPECT_FALSE(w.p->passanger);
    EXPECT_EQ(w.p->transform().childCount(), 0);
    w.p->Go();
    runtime.Steps(10);
    EXPECT_FALSE(w.p->Going());
    EXPECT_TRUE(w.p->Reached());
}

TEST(PassengerWalk, AnimatorSpeedIsHalfTheWalkingSpeedWhileWalking) {
    Runtime runtime;
    // A figure model with an animator, and the spot's controller with its "speed".
    GameObject& model = metro::test::MakeFigureModel();
    model.AddComponent<Animator>();
    auto controller = std::make_shared<AnimatorController>("walker");
    controller->AddFloat("speed", 0.0f);
    Transform& spot = GameObject::Create("spot").transform();
    Passenger& p = metro::test::MakePassenger(spot, "p", {4, 0, 0});
    p.Init(model, controller);
    ASSERT_TRUE(p.anim);
    EXPECT_NE(p.anim.get(), model.GetComponent<Animator>());  // the copy's animator
    EXPECT_EQ(p.anim->runtimeAnimatorController(), controller);
    p.waypoints = {{2, 0, 0}, {0, 0, 0}};
    runtime.Step();

    struct Case {
        const char* what;
        bool send_back;
    };
    for (const Case& c : {Case{"after arrival", false}, Case{"after returning", true}}) {
        SCOPED_TRACE(c.what);
        p.Go();
        EXPECT_FLOAT_EQ(p.anim->GetFloat("speed"), 0.5f);
        runtime.Steps(30);
        EXPECT_FLOAT_EQ(p.anim->GetFloat("speed"), 0.5f);
        if (c.send_back) p.GoBack();
        for (int f = 0; f < 600 && p.Going(); ++f) runtime.Step();
        EXPECT_FALSE(p.Going());
        EXPECT_EQ(p.Reached(), !c.send_back);
        EXPECT_FLOAT_EQ(p.anim->GetFloat("speed"), 0.0f);
        p.reached = false;
    }
}

// Walks that used to miss their point and go on forever: a slanting walk far from the
// world's origin (where each step's rounding bent the heading by more than the arrival
// radius over 17 m; the platform of a station 23 km down the line), and a walker whose
// step per frame is longer than the arrival radius (it jumped over the point).
TEST(PassengerWalk, AlwaysArrivesFarFromTheOriginAndWithStepsLongerThanTheRadius) {
    struct Case {
        const char* what;
        Vector3 spot, stands;  // the spot's world position, the slot's offset from it
        std::vector<Vector3> path;
        float speed;
    };
    const Vector3 far(-22842.76f, 1.1f, -665.53f);
    const Case cases[] = {
        {"slanting walk 23 km out",
         far,
         {0, 0, 0},
         {far + Vector3(10.89f, 0, 12.91f), far + Vector3(12.43f, 0, 11.62f)},
         1.0f},
        {"steps of 1.5 m", {0, 0, 0}, {4, 0, 0}, {{1.8f, 0, 0}, {0, 0, 0}}, 90.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (std::uint64_t seed : {1u, 2u, 3u, 4u}) {
            SCOPED_TRACE(seed);
            Runtime runtime;
            Random::InitState(seed);  // the slot's random facing
            GameObject& model = metro::test::MakeFigureModel();
            Transform& spot = GameObject::Create("spot").transform();
            spot.SetPosition(c.spot);
            Passenger& p = metro::test::MakePassenger(spot, "p", c.stands);
            p.Init(model, nullptr);
            p.waypoints = c.path;
            p.speed = c.speed;
            int arrivals = 0;
            p.OnFinished.AddListener([&](Passenger*) { ++arrivals; });
            runtime.Step();
            p.Go();
            float length = Vector3::Distance(p.passanger->transform().position(), c.path[0]);
            length += Vector3::Distance(c.path[0], c.path[1]);
            int frames = 0;
            while (p.Going() && frames < 60 * 60) {
                runtime.Step();
                ++frames;
            }
            EXPECT_TRUE(p.Reached());
            EXPECT_EQ(arrivals, 1);
            EXPECT_LE(frames / 60.0f, length / c.speed + 2.0f / 60.0f);
            EXPECT_LE(Vector3::Distance(p.passanger->transform().position(), c.path[1]),
                      p.change_wp_dist);
        }
    }
}
