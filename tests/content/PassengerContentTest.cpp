/*
 * Checks the passenger figures from template to moving copy. The first test looks at the
 * templates' structure: hidden, but with an animator, a pose and four limbs ready to copy. The
 * second gives a copy to a passenger and steps the runtime while it walks its waypoints, following
 * the link from the passenger's movement through the animator's "speed" value and state to the
 * swing of the legs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "content/stations/PassengerFigurePose.h"
#include "content/stations/PassengerModels.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/gfx/MeshFilter.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "stations/Passenger.h"
#include "tests/stations/PlatformFixture.h"

using namespace eng;
using metro::Passenger;
using metro::content::PassengerFigurePose;

TEST(PassengerContent, ModelsAreHiddenTemplatesWithAnAnimatorAndLimbs) {
    Runtime runtime;
    const std::vector<Ref<GameObject>> models = metro::content::BuildPassengerModels(nullptr);
    ASSERT_GE(models.size(), 3u);
    for (const Ref<GameObject>& m : models) {
        SCOPED_TRACE(m->name());
        // Inactive in the hierarchy yet active itself means that a parent does the hiding, so a
        // copy placed under an active parent shows at once.
        EXPECT_FALSE(m->activeInHierarchy());  // templates are never seen themselves
        EXPECT_TRUE(m->activeSelf());          // but their copies are
        EXPECT_NE(m->GetComponent<Animator>(), nullptr);
        const PassengerFigurePose* pose = m->GetComponent<PassengerFigurePose>();
        ASSERT_NE(pose, nullptr);
        ASSERT_TRUE(pose->left_leg && pose->right_leg && pose->left_arm && pose->right_arm);
        EXPECT_EQ(pose->animator.get(), m->GetComponent<Animator>());
        // The templates are inactive in the hierarchy, so the search has to include inactive
        // objects.
        std::vector<MeshFilter*> meshes = m->GetComponentsInChildren<MeshFilter>(true);
        EXPECT_GE(meshes.size(), 5u);
    }
}

TEST(PassengerContent, FigureWalksWhileItsPassengerGoesAndStandsOnArrival) {
    Runtime runtime;
    // Capturing starts before the models are built, so the final count covers warnings from
    // building as well as walking.
    LogCapture log;
    const std::vector<Ref<GameObject>> models = metro::content::BuildPassengerModels(nullptr);
    const auto controller = metro::content::BuildPassengerAnimatorController();
    Transform& spot = GameObject::Create("spot").transform();
    Passenger& p = metro::test::MakePassenger(spot, "p", {3, 0, 0});
    p.Init(*models[1], controller);
    p.waypoints = {{1, 0, 0}, {-1, 0, 0}};
    runtime.Step();

    Animator* anim = p.anim.get();
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->gameObject().transform().parent(), &p.transform());  // the copy's own
    const PassengerFigurePose* pose = p.passanger->GetComponent<PassengerFigurePose>();
    ASSERT_NE(pose, nullptr);
    EXPECT_EQ(pose->animator.get(), anim);
    EXPECT_EQ(anim->runtimeAnimatorController(), controller);

    p.Go();
    // The speed changes within Go itself, before any step has run.
    EXPECT_FLOAT_EQ(anim->GetFloat("speed"), 0.5f);
    float widest = 0.0f;
    bool walked = false;
    // The limit of 600 steps makes a passenger that never arrives fail the check below instead of
    // looping forever.
    for (int f = 0; f < 600 && !p.Reached(); ++f) {
        runtime.Step();
        walked = walked || anim->IsInState("Walk");
        widest = std::max(widest, std::fabs(pose->Swing()));
        // Legs swing opposite ways.
        const float l = pose->left_leg->localRotation().x, r = pose->right_leg->localRotation().x;
        // Opposite signs give a product below zero: 0.2 and -0.2 give -0.04, while 0.1 on both
        // legs gives 0.01 and fails. The small margin allows for legs at rest.
        EXPECT_LE(l * r, 1e-9f);
    }
    EXPECT_TRUE(p.Reached());
    EXPECT_TRUE(walked);
    EXPECT_GT(widest, 0.8f * pose->stride_angle);
    EXPECT_FLOAT_EQ(anim->GetFloat("speed"), 0.0f);
    // Speed is already zero on arrival, but the animator needs steps to move on to Idle.
    runtime.Steps(2);
    EXPECT_TRUE(anim->IsInState("Idle"));
    EXPECT_EQ(pose->Swing(), 0.0f);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}
