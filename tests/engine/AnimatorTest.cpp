/*
 * Drives an Animator through a small walking-figure controller and checks how parameters,
 * transitions and time decide the state it plays. Parameter changes take effect at the next
 * runtime step, whereas Play and assigning a controller change the state at once. Times are worked
 * out from steps of 1/60 s, the state's length and the speed factors. The fixture gives each test
 * a fresh runtime, controller and animator.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifetime.h"
#include "engine/scene/Runtime.h"

using namespace eng;

namespace {

using Mode = AnimatorController::Mode;

// A walking figure: it stands in "Idle" and walks in "Walk" while its "speed" is above
// zero; the walk cycle plays faster the faster it walks.
std::shared_ptr<AnimatorController> Walker() {
    // No defaultState is set here; the tests count on a new animator starting in Idle, the state
    // added first.
    auto c = std::make_shared<AnimatorController>("walker");
    c->AddFloat("speed").AddBool("waving").AddInt("mood", 2).AddTrigger("jump");
    c->AddState("Idle", "idle", 2.0f).AddState("Walk", "walk", 1.0f, true, "speed");
    // Does not loop and has no transition leading out, so a figure that jumps stays in this state
    // until Play or a new controller moves it.
    c->AddState({"Jump", "jump", 0.5f, false, 1.0f, ""});
    c->AddTransition({"Idle", "Walk", {{"speed", Mode::Greater, 0.01f}}});
    c->AddTransition({"Walk", "Idle", {{"speed", Mode::Less, 0.01f}}});
    // The empty source name lets the jump start without naming a state to leave; the tests take it
    // from Idle.
    c->AddTransition({"", "Jump", {{"jump", Mode::If, 0}}});
    return c;
}

// Member order matters: members are initialised as declared, and anim's initialiser needs the
// running runtime and the finished controller.
struct AnimatorFixture : ::testing::Test {
    Runtime runtime;
    std::shared_ptr<AnimatorController> controller = Walker();
    Animator& anim = GameObject::Create("figure").AddComponent<Animator>(
        [this](Animator& a) { a.SetRuntimeAnimatorController(controller); });
};

}  // namespace

using Animators = AnimatorFixture;

TEST_F(Animators, SpeedParameterWalksTheFigure) {
    EXPECT_EQ(anim.currentStateName(), "Idle");
    EXPECT_EQ(anim.GetInteger("mood"), 2) << "parameters start at the controller's defaults";
    runtime.Steps(60);
    EXPECT_NEAR(anim.normalizedTime(), 0.5f, 1e-4f) << "one second of a two-second idle";

    anim.SetFloat("speed", 0.5f);
    runtime.Step();  // the transition is taken, then the walk advances by 1/60 * 0.5
    EXPECT_EQ(anim.currentStateName(), "Walk");
    // With the step that took the transition this makes 60 frames of walking: 60 / 60 * 0.5 = 0.5
    // of the one-second clip.
    runtime.Steps(59);
    EXPECT_NEAR(anim.normalizedTime(), 0.5f, 1e-4f) << "1 s of walking at half speed";
    // Multiplies with the state's own factor: 2 * 0.5 plays one full clip per second, so 0.5 grows
    // to 1.5 and reads as 0.5 again.
    anim.SetSpeed(2.0f);
    runtime.Steps(60);
    EXPECT_NEAR(anim.normalizedTime(), 0.5f, 1e-3f) << "a whole pass more: it wrapped around";

    Time::SetTimeScale(0);
    runtime.Steps(30);
    EXPECT_NEAR(anim.normalizedTime(), 0.5f, 1e-3f) << "stands still with the game clock";
    // The time scale is global, so it has to be put back before the figure can move again.
    Time::SetTimeScale(1);

    anim.SetFloat("speed", 0);
    runtime.Step();
    EXPECT_EQ(anim.currentStateName(), "Idle");
}

TEST_F(Animators, TriggersPlayAndNonLoopingStates) {
    anim.SetTrigger("jump");
    EXPECT_TRUE(anim.GetBool("jump"));
    runtime.Step();
    EXPECT_EQ(anim.currentStateName(), "Jump");
    EXPECT_FALSE(anim.GetBool("jump")) << "the transition used the trigger up";
    // One second is twice the clip's 0.5 s, far enough to show that the time stops at exactly 1.
    runtime.Steps(60);
    EXPECT_EQ(anim.currentStateName(), "Jump");
    EXPECT_EQ(anim.normalizedTime(), 1.0f) << "a clip that does not loop stays at its end";

    anim.Play("Walk", 0.25f);
    EXPECT_EQ(anim.currentStateName(), "Walk");
    EXPECT_EQ(anim.normalizedTime(), 0.25f);
    anim.SetTrigger("jump");
    anim.ResetTrigger("jump");
    anim.SetBool("waving", true);
    EXPECT_TRUE(anim.GetBool("waving"));
    runtime.Step();
    EXPECT_EQ(anim.currentStateName(), "Idle")
        << "speed 0 leaves the walk; the reset trigger did not fire";
}

TEST_F(Animators, UnknownNamesWarnOnceAndChangeNothing) {
    LogCapture log;
    anim.SetFloat("sped", 1);
    EXPECT_EQ(anim.GetFloat("sped"), 0.0f);
    anim.SetInteger("speed", 3);  // wrong type
    EXPECT_EQ(anim.GetFloat("speed"), 0.0f);
    EXPECT_EQ(log.Count(LogLevel::Warning, "parameter 'sped' does not exist"), 1);
    // Three calls have been made by now, yet the total is one: reading the unknown name again and
    // writing the wrong type add no warning.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1) << "once per animator";
    anim.Play("Run");
    EXPECT_EQ(anim.currentStateName(), "Idle");
    EXPECT_EQ(log.Count(LogLevel::Warning, "state 'Run' does not exist"), 1);
}

TEST_F(Animators, ControllerAssignmentAndCopies) {
    anim.SetFloat("speed", 0.5f);
    runtime.Steps(10);
    Animator& copy = Instantiate(anim);
    EXPECT_EQ(copy.runtimeAnimatorController(), controller) << "the controller is shared";
    EXPECT_EQ(copy.GetFloat("speed"), 0.5f);
    EXPECT_EQ(copy.currentStateName(), "Walk");
    EXPECT_EQ(copy.normalizedTime(), anim.normalizedTime());

    // Another controller starts afresh; none leaves an animator with nothing to play.
    auto other = std::make_shared<AnimatorController>("other");
    // Reuses the name "speed" with another default, so reading 9 shows that the old value of 0.5
    // was not carried over.
    other->AddFloat("speed", 9).AddState("A", "a").AddState("B", "b");
    // Picks the second state, so the start follows defaultState and not the order of adding.
    other->defaultState = "B";
    copy.SetRuntimeAnimatorController(other);
    EXPECT_EQ(copy.currentStateName(), "B");
    EXPECT_EQ(copy.GetFloat("speed"), 9.0f);
    EXPECT_EQ(copy.normalizedTime(), 0.0f);
    copy.SetRuntimeAnimatorController(nullptr);
    EXPECT_EQ(copy.currentStateName(), "");
    runtime.Step();  // nothing to run
    EXPECT_EQ(anim.currentStateName(), "Walk") << "the original is untouched";
}
