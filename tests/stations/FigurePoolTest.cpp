#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifetime.h"
#include "engine/scene/Runtime.h"
#include "stations/FigurePool.h"
#include "stations/PassangerSpot.h"
#include "stations/Passenger.h"
#include "tests/stations/PlatformFixture.h"
#include "tests/support/AllocationHook.h"
#include "tests/train/TrainFixture.h"

using namespace eng;
using metro::FigurePool;
using metro::PassangerSpot;
using metro::Passenger;
using metro::test::BoardingLog;
using metro::test::MakeFigureModel;
using metro::test::MakeSpot;
using metro::test::P;
using metro::test::PlaceTrain;
using metro::test::TrainRig;

namespace {

std::set<GameObject*> Figures(PassangerSpot& spot) {
    std::set<GameObject*> out;
    for (int i = 0; i < spot.count; ++i) out.insert(P(spot, i).passanger.get());
    return out;
}

// Opens the doors for the spot and steps until its passengers stand still again.
void Board(Runtime& runtime, PassangerSpot& spot, metro::MainTrain& train) {
    spot.GoToTrain(train, true);
    metro::test::RunUntilStill(runtime, {&spot});
}

}  // namespace

// Boarded passengers give their figures back and the next platform takes the same ones:
// no new copies, and preparing and boarding again makes no scene objects at all.
TEST(FigurePool, BoardedFiguresServeTheNextPlatform) {
    Runtime runtime;
    BoardingLog log;
    TrainRig rig = PlaceTrain();
    GameObject& model = MakeFigureModel();
    model.AddComponent<Animator>();
    auto controller = std::make_shared<AnimatorController>("walker");
    controller->AddFloat("speed", 0.0f);
    controller->AddState("Idle", "idle");
    controller->AddState("Walk", "walk");
    controller->AddTransition(
        {"Idle", "Walk", {{"speed", AnimatorController::Mode::Greater, 0.01f}}});
    PassangerSpot& spot = MakeSpot("spot", {4, 0, 24}, 3, model, 0.5f);
    spot.anim_controller = controller;
    FigurePool& pool = FigurePool::Shared();
    EXPECT_FALSE(pool.gameObject().activeInHierarchy());

    spot.Init(3);
    const std::set<GameObject*> first = Figures(spot);
    EXPECT_EQ(first.size(), 3u);
    EXPECT_EQ(pool.MadeCount(model), 3u);
    EXPECT_EQ(pool.SpareCount(model), 0u);

    Board(runtime, spot, *rig.head);
    ASSERT_EQ(log.boarded.size(), 3u);
    EXPECT_EQ(pool.SpareCount(model), 3u);
    for (GameObject* figure : first) {
        EXPECT_FALSE(figure->activeSelf());
        EXPECT_EQ(figure->transform().parent(), &pool.transform());
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(P(spot, i).transform().childCount(), 0);

    const std::size_t objects = ObjectRegistry::LiveCount();
    for (int visit = 2; visit <= 3; ++visit) {
        SCOPED_TRACE(visit);
        spot.Init(3);
        EXPECT_EQ(Figures(spot), first);
        EXPECT_EQ(pool.MadeCount(model), 3u);
        EXPECT_EQ(pool.SpareCount(model), 0u);
        for (int i = 0; i < 3; ++i) {
            const Passenger& p = P(spot, i);
            EXPECT_TRUE(p.passanger->activeInHierarchy());
            EXPECT_EQ(p.passanger->transform().parent(), &p.transform());
            EXPECT_EQ(p.passanger->transform().localPosition(), Vector3::zero());
            // It stands as a new copy would, not in the last step of its walk.
            ASSERT_TRUE(p.anim);
            EXPECT_TRUE(p.anim->IsInState("Idle"));
            EXPECT_FLOAT_EQ(p.anim->GetFloat("speed"), 0.0f);
            EXPECT_FALSE(p.Going() || p.Reached());
        }
        Board(runtime, spot, *rig.head);
        EXPECT_EQ(log.boarded.size(), 3u * std::size_t(visit));
        EXPECT_EQ(ObjectRegistry::LiveCount(), objects);
    }
}

// A slot prepared again gives its standing figure back before taking one; a stock grows only
// when it has no spare figure of that model.
TEST(FigurePool, PreparingAgainReusesTheStandingFiguresAndGrowsOnlyWhenEmpty) {
    Runtime runtime;
    GameObject& a = MakeFigureModel("a");
    GameObject& b = MakeFigureModel("b");
    PassangerSpot& spot = MakeSpot("spot", {4, 0, 24}, 4, a);
    spot.models.push_back(&b);
    FigurePool& pool = FigurePool::Shared();

    spot.Init(4);
    EXPECT_EQ(pool.MadeCount(a) + pool.MadeCount(b), 4u);
    std::size_t made = 4;
    for (int round = 0; round < 20; ++round) {
        spot.Init(4);
        for (int i = 0; i < 4; ++i) {
            const Passenger& p = P(spot, i);
            EXPECT_EQ(p.transform().childCount(), 1);
            EXPECT_TRUE(p.passanger->activeInHierarchy());
        }
        // Each figure made so far is either out at a slot or spare in the pool.
        const std::size_t now = pool.MadeCount(a) + pool.MadeCount(b);
        EXPECT_EQ(now, 4 + pool.SpareCount(a) + pool.SpareCount(b));
        EXPECT_GE(now, made);
        made = now;
    }
    // At most four of either model are ever out at once.
    EXPECT_LE(pool.MadeCount(a), 4u);
    EXPECT_LE(pool.MadeCount(b), 4u);

    // Spare figures destroyed from outside are forgotten, not handed out.
    spot.Init(0);
    for (int i = 0; i < 4; ++i) P(spot, i).Clear();
    ASSERT_GT(pool.SpareCount(a), 0u);
    while (pool.transform().childCount() > 0)
        DestroyImmediate(pool.transform().GetChild(0).gameObject());
    const std::size_t before = pool.MadeCount(a);
    GameObject& figure = pool.Take(a, GameObject::Create("slot").transform());
    EXPECT_EQ(pool.MadeCount(a), before + 1);
    EXPECT_EQ(pool.SpareCount(a), 0u);
    EXPECT_TRUE(figure.activeInHierarchy());
}

// A ride warms its spots up at load: the pool then holds enough figures of every model, already
// running the spot's controller, and preparing the spot and starting its queue allocate
// nothing and make no scene objects.
TEST(FigurePool, AWarmedUpSpotPreparesAndBoardsWithoutMakingAnything) {
    Runtime runtime;
    TrainRig rig = PlaceTrain();
    GameObject& a = MakeFigureModel("a");
    GameObject& b = MakeFigureModel("b");
    a.AddComponent<Animator>();
    b.AddComponent<Animator>();
    auto controller = std::make_shared<AnimatorController>("walker");
    controller->AddFloat("speed", 0.0f);
    controller->AddState("Idle", "idle");
    PassangerSpot& spot = MakeSpot("spot", {4, 0, 24}, 3, a, 0.5f);
    spot.models.push_back(&b);
    spot.anim_controller = controller;
    FigurePool& pool = FigurePool::Shared();

    spot.WarmUp(3);
    spot.WarmUp(3);  // a second spot with the same models makes nothing more
    for (GameObject* model : {&a, &b}) {
        EXPECT_EQ(pool.MadeCount(*model), 3u);
        EXPECT_EQ(pool.SpareCount(*model), 3u);
    }
    ASSERT_EQ(pool.transform().childCount(), 6);
    for (int i = 0; i < 6; ++i) {
        GameObject& figure = pool.transform().GetChild(i).gameObject();
        EXPECT_FALSE(figure.activeSelf());
        EXPECT_EQ(figure.GetComponent<Animator>()->runtimeAnimatorController(), controller);
    }

    const std::size_t objects = ObjectRegistry::LiveCount();
    for (int visit = 1; visit <= 3; ++visit) {
        SCOPED_TRACE(visit);
        std::int64_t allocations = 0;
        {
            testsupport::AllocationWindow window(true);
            spot.Init(3);
            spot.GoToTrain(*rig.head, true);
            allocations = window.Count();
        }
        EXPECT_EQ(allocations, 0) << testsupport::AllocationHook::Traces(allocations);
        EXPECT_EQ(pool.MadeCount(a) + pool.MadeCount(b), 6u);
        EXPECT_EQ(ObjectRegistry::LiveCount(), objects);
        metro::test::RunUntilStill(runtime, {&spot});
    }
}

// The line's layout copies its station pieces: a copied spot listens to its own copied
// passengers and reports each boarding once.
TEST(FigurePool, ACopiedSpotReportsItsOwnPassengers) {
    Runtime runtime;
    BoardingLog log;
    TrainRig rig = PlaceTrain();
    PassangerSpot& original = MakeSpot("spot", {4, 0, 24}, 2, MakeFigureModel(), 0.5f);
    original.Init(2);
    PassangerSpot& copy = Instantiate(original);
    copy.Init(2);
    Board(runtime, copy, *rig.head);
    ASSERT_EQ(log.boarded.size(), 2u);
    EXPECT_EQ(log.CountOf(&P(copy, 0)), 1);
    EXPECT_EQ(log.CountOf(&P(copy, 1)), 1);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(P(copy, i).OnFinished.subscriberCount(), 1u);
}
