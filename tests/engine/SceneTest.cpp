/*
 * Drives a Runtime frame by frame and checks what scene objects did: lifecycle order, routines and
 * timers on the game clock, destruction, copying, events, transforms and scene loads. Small
 * behaviours act as probes, either writing to one shared journal or keeping a stage or counter
 * that the test reads between steps. The fixture gives a test its own Runtime and an empty
 * journal. When things happen is the point of many tests: Awake and OnEnable run as a component is
 * added to an active object, while Start, Destroy and LoadScene wait for a Step. Checks before a
 * Step therefore show what is still pending, and those after it what was done.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Event.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifetime.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Runtime.h"

using namespace eng;

namespace {

// Kept outside the components so that an entry such as OnDestroy can still be read once its
// recorder is gone. Entries pile up until cleared, and some tests rely on their index.
std::vector<std::string> journal;

// Writes its tag and the name of the callback to the journal. The tag has to be set before Awake,
// which is why it is given in the AddComponent callback and not afterwards.
class Recorder : public Behaviour {
public:
    std::string tag;
    int updates = 0;
    void Awake() override { journal.push_back(tag + ":Awake"); }
    void OnEnable() override { journal.push_back(tag + ":OnEnable"); }
    void Start() override { journal.push_back(tag + ":Start"); }
    void Update() override {
        ++updates;
        journal.push_back(tag + ":Update");
    }
    void OnDisable() override { journal.push_back(tag + ":OnDisable"); }
    void OnDestroy() override { journal.push_back(tag + ":OnDestroy"); }
};

// Shows how far a routine has come through stage, which is set on either side of a suspension; the
// value tells which co_await it is waiting at.
class Waiter : public Behaviour {
public:
    int stage = 0;
    float seconds = 1.0f;
    Routine cr_Wait() {
        stage = 1;
        co_await WaitForSeconds{seconds};
        stage = 2;
    }
    Routine cr_Frames() {
        stage = 1;
        co_await NextFrame{};
        stage = 2;
        co_await NextFrame{};
        stage = 3;
    }
    // Uses stages from 10 up, so a test can tell this routine from the others. Half a second is 30
    // frames at 1/60 s.
    Routine cr_Inner() {
        stage = 10;
        co_await WaitForSeconds{0.5f};
        stage = 11;
    }
    // Goes on in the same frame in which cr_Inner ends, so 12 replaces 11 before a test can read
    // it.
    Routine cr_Outer() {
        co_await cr_Inner();
        stage = 12;
    }
    int calls = 0;
    void Ping() { ++calls; }
};

// Has one field for each way Instantiate treats a member: references into the copied tree, a
// reference out of it, references in a vector, a shared asset and an event with subscribers.
class Holder : public Behaviour {
public:
    Ref<GameObject> inside;
    Ref<Transform> insideTransform;
    Ref<GameObject> outside;
    std::vector<Ref<Holder>> peers;
    std::shared_ptr<std::string> asset;
    Event<int> changed;
};

// For the component look-ups: a class that others derive from, one derived from it and a
// sealed one beside them.
class Part : public Behaviour {};
class Wheel final : public Part {};
class Lamp final : public Behaviour {};

struct SceneFixture : ::testing::Test {
    Runtime runtime;
    void SetUp() override { journal.clear(); }
    // Creates an object with a Recorder tagged with the object's name. The reference is good until
    // that object is destroyed.
    Recorder& Make(const std::string& name, Transform* parent = nullptr) {
        return GameObject::Create(name, parent).AddComponent<Recorder>([&](Recorder& r) {
            r.tag = name;
        });
    }
};

// Compares axis by axis with an absolute tolerance, since rotations leave small rounding errors
// that an exact comparison would reject.
void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace

using Lifecycle = SceneFixture;
using Routines = SceneFixture;
using Objects = SceneFixture;
using Transforms = SceneFixture;
using Scenes = SceneFixture;

TEST_F(Lifecycle, StartRunsOnceBeforeFirstUpdateInCreationOrder) {
    Make("a");
    Make("b");
    EXPECT_EQ(journal,
              (std::vector<std::string>{"a:Awake", "a:OnEnable", "b:Awake", "b:OnEnable"}));
    journal.clear();
    runtime.Step();
    runtime.Step();
    // All Starts come before the first Update, not a:Start, a:Update, b:Start; the second frame
    // has no Start at all.
    EXPECT_EQ(journal, (std::vector<std::string>{"a:Start", "b:Start", "a:Update", "b:Update",
                                                 "a:Update", "b:Update"}));
}

// Creates another component from inside Update, in the middle of a frame. The pointer doubles as
// the guard that makes this happen once.
class Spawner : public Behaviour {
public:
    Recorder* spawned = nullptr;
    void Update() override {
        if (!spawned)
            spawned = &GameObject::Create("late").AddComponent<Recorder>(
                [](Recorder& r) { r.tag = "late"; });
    }
};

TEST_F(Lifecycle, ComponentMadeDuringAFrameStartsOnTheNext) {
    auto& s = GameObject::Create("spawner").AddComponent<Spawner>();
    runtime.Step();  // spawner starts and spawns in its Update
    ASSERT_NE(s.spawned, nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"late:Awake", "late:OnEnable"}));
    runtime.Step();
    EXPECT_EQ(journal.back(), "late:Update");
    // The first frame left two entries, at 0 and 1, so index 2 is the first thing recorded in the
    // second frame.
    EXPECT_EQ(journal[2], "late:Start");
}

TEST_F(Lifecycle, ActivationDrivesEnableAndDisable) {
    Recorder& parent = Make("p");
    Recorder& child = Make("c", &parent.transform());
    runtime.Step();
    journal.clear();
    parent.gameObject().SetActive(false);
    EXPECT_FALSE(child.gameObject().activeInHierarchy());
    EXPECT_TRUE(child.gameObject().activeSelf());
    // The parent hears of it before the child. The child's own flag stays true; it is inactive
    // through its parent.
    EXPECT_EQ(journal, (std::vector<std::string>{"p:OnDisable", "c:OnDisable"}));
    runtime.Step();
    EXPECT_EQ(child.updates, 1);
    parent.gameObject().SetActive(true);
    // The child's object is active again with its parent, so now the disabled component alone
    // keeps its count at 1. The parent missed one of three frames and reaches 2.
    child.SetEnabled(false);
    runtime.Step();
    EXPECT_EQ(child.updates, 1);
    EXPECT_EQ(parent.updates, 2);
}

TEST_F(Lifecycle, InactiveObjectAwakesOnFirstActivation) {
    GameObject& g = GameObject::Create("g");
    // Deactivated before the component is added; otherwise Awake would run inside AddComponent.
    g.SetActive(false);
    g.AddComponent<Recorder>([](Recorder& r) { r.tag = "r"; });
    EXPECT_TRUE(journal.empty());
    g.SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
}

TEST_F(Routines, WaitForSecondsFollowsTheGameClock) {
    auto& w = GameObject::Create("w").AddComponent<Waiter>();
    runtime.Step();
    w.StartCoroutine(w.cr_Wait());
    EXPECT_EQ(w.stage, 1);  // ran at once up to its first suspension

    Time::SetTimeScale(0);
    runtime.Steps(600);
    EXPECT_EQ(w.stage, 1) << "a seconds wait must stand still at time scale 0";

    Time::SetTimeScale(1);
    // 59 frames and then one more pin the exact frame: a wait that ended early or late by one
    // would fail.
    runtime.Steps(59);
    EXPECT_EQ(w.stage, 1);
    runtime.Step();
    EXPECT_EQ(w.stage, 2) << "one second is 60 frames at 1/60 s";
}

// NextFrame counts frames and not seconds, so a stopped clock does not hold it: one stage per
// Step.
TEST_F(Routines, NextFrameResumesEvenAtTimeScaleZero) {
    auto& w = GameObject::Create("w").AddComponent<Waiter>();
    Time::SetTimeScale(0);
    w.StartCoroutine(w.cr_Frames());
    EXPECT_EQ(w.stage, 1);
    runtime.Step();
    EXPECT_EQ(w.stage, 2);
    runtime.Step();
    EXPECT_EQ(w.stage, 3);
}

TEST_F(Routines, AwaitedRoutineRunsInsideItsCaller) {
    auto& w = GameObject::Create("w").AddComponent<Waiter>();
    w.StartCoroutine(w.cr_Outer());
    // Starting the outer routine runs straight into the inner one, up to its first wait, with no
    // frame between.
    EXPECT_EQ(w.stage, 10);
    runtime.Steps(30);
    EXPECT_EQ(w.stage, 12);
}

TEST_F(Routines, StopAndDeactivationEndRoutines) {
    auto& w = GameObject::Create("w").AddComponent<Waiter>();
    RoutineHandle h = w.StartCoroutine(w.cr_Frames());
    w.StopCoroutine(h);
    runtime.Steps(3);
    EXPECT_EQ(w.stage, 1);

    w.StartCoroutine(w.cr_Frames());
    // Switched off and on with no Step between, so the routine must have been ended by the
    // deactivation; one that was merely paused would go on and reach stage 3.
    w.gameObject().SetActive(false);
    w.gameObject().SetActive(true);
    runtime.Steps(3);
    EXPECT_EQ(w.stage, 1) << "deactivating the object stops its routines";
    EXPECT_EQ(runtime.routineCount(), 0u);

    w.StartCoroutine(w.cr_Wait());
    w.StopAllCoroutines();
    EXPECT_EQ(runtime.routineCount(), 0u);
}

TEST_F(Routines, InvokeIsDueOnTheGameClock) {
    auto& w = GameObject::Create("w").AddComponent<Waiter>();
    w.Invoke(&Waiter::Ping, 0.5f);
    EXPECT_TRUE(w.IsInvoking(&Waiter::Ping));
    Time::SetTimeScale(0);
    runtime.Steps(100);
    EXPECT_EQ(w.calls, 0);
    Time::SetTimeScale(1);
    // 0.5 s is 30 frames: 29 are too few and the next one calls Ping. The 100 frames at time scale
    // 0 counted for nothing.
    runtime.Steps(29);
    EXPECT_EQ(w.calls, 0);
    runtime.Step();
    EXPECT_EQ(w.calls, 1);
    EXPECT_FALSE(w.IsInvoking());

    // The period is 15 frames. Both ends of the 60 frames count, which makes five calls and not
    // four.
    w.InvokeRepeating(&Waiter::Ping, 0.0f, 0.25f);
    runtime.Steps(60);  // due at 0, 0.25, 0.5, 0.75 and 1.0 s after the call
    EXPECT_EQ(w.calls, 1 + 5);
    w.CancelInvoke(&Waiter::Ping);
    runtime.Steps(60);
    EXPECT_EQ(w.calls, 6);
}

TEST_F(Objects, RefReadsNullAfterDestroyAtEndOfFrame) {
    Recorder& r = Make("r");
    Ref<Recorder> ref(r);
    // Only the object is destroyed below, yet the reference to its component has to read null as
    // well.
    Ref<GameObject> go(r.gameObject());
    Destroy(r.gameObject());
    EXPECT_TRUE(ref) << "Destroy takes effect at the end of the frame";
    runtime.Step();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(go);
    EXPECT_EQ(journal.back(), "r:OnDestroy");
    // A new object reusing the slot is not reached through the old Ref.
    Make("s");
    EXPECT_FALSE(ref);
}

TEST_F(Objects, DestroyImmediateLowersChildCountAtOnce) {
    GameObject& p = GameObject::Create("p");
    GameObject& a = GameObject::Create("a", &p.transform());
    GameObject::Create("b", &p.transform());
    Destroy(a);
    EXPECT_EQ(p.transform().childCount(), 2);
    // Index 1 is b, because a keeps its place at index 0 until the end of the frame although it is
    // already marked. Removing b leaves 1, and the Step takes a away too.
    DestroyImmediate(p.transform().GetChild(1).gameObject());
    EXPECT_EQ(p.transform().childCount(), 1);
    runtime.Step();
    EXPECT_EQ(p.transform().childCount(), 0);
}

TEST_F(Objects, InstantiateRemapsInsideReferencesAndSharesAssets) {
    GameObject& outsider = GameObject::Create("outsider");
    GameObject& root = GameObject::Create("root");
    // A moved and turned root, so that a copy placed at the origin would be noticed.
    root.transform().SetPosition({5, 0, 0});
    root.transform().SetRotation(Quaternion::Euler(0, 90, 0));
    GameObject& child = GameObject::Create("child", &root.transform());
    GameObject& hidden = GameObject::Create("hidden", &root.transform());
    hidden.SetActive(false);
    auto& h = root.AddComponent<Holder>();
    auto& hc = child.AddComponent<Holder>();
    h.inside = child;
    h.insideTransform = child.transform();
    h.outside = outsider;
    // One peer is in the child and the other is the holder itself, so the copy must redirect
    // elements of a vector, including a reference to its own component.
    h.peers = {Ref<Holder>(hc), Ref<Holder>(h)};
    h.asset = std::make_shared<std::string>("rails");
    int heard = 0;
    h.changed.AddListener([&](int) { ++heard; });

    GameObject& copy = Instantiate(root);
    auto* ch = copy.GetComponent<Holder>();
    ASSERT_NE(ch, nullptr);
    // Children keep their order in the copy: child is at 0 and hidden at 1.
    GameObject& copyChild = copy.transform().GetChild(0).gameObject();
    EXPECT_EQ(ch->inside.get(), &copyChild);
    EXPECT_EQ(ch->insideTransform.get(), &copyChild.transform());
    EXPECT_EQ(ch->outside.get(), &outsider);
    EXPECT_EQ(ch->peers[0].get(), copyChild.GetComponent<Holder>());
    EXPECT_EQ(ch->peers[1].get(), ch);
    // Compares addresses, not text: the copy shares the same string object.
    EXPECT_EQ(ch->asset.get(), h.asset.get());
    EXPECT_EQ(h.inside.get(), &child) << "the original is untouched";
    EXPECT_FALSE(copy.transform().GetChild(1).gameObject().activeSelf());
    ExpectNear(copy.transform().position(), {5, 0, 0});
    ExpectNear(copyChild.transform().position(), child.transform().position());
    ch->changed.Invoke(1);
    EXPECT_EQ(heard, 0) << "subscriptions are not copied";
    EXPECT_EQ(copy.name(), "root");
}

TEST_F(Objects, ComponentsAreFoundByTheirClassAndTheClassesItDerivesFrom) {
    GameObject& cart = GameObject::Create("cart");
    Wheel& wheel = cart.AddComponent<Wheel>();
    Part& part = cart.AddComponent<Part>();
    GameObject& copy = Instantiate(cart);
    for (GameObject* g : {&cart, &copy}) {
        SCOPED_TRACE(g == &cart ? "original" : "copy");
        // The components added above sit at 1 and 2, in the order they were added, in the original
        // and in the copy.
        Component& first = g->componentAt(1);
        Component& second = g->componentAt(2);
        EXPECT_EQ(g->GetComponent<Wheel>(), &first);
        EXPECT_EQ(g->GetComponent<Part>(), &first) << "a Wheel is a Part, and it comes first";
        EXPECT_EQ(g->GetComponent<const Wheel>(), &first);
        EXPECT_EQ(g->GetComponent<Lamp>(), nullptr);
        EXPECT_EQ(g->GetComponent<Transform>(), &g->transform());
        std::vector<Part*> parts;
        g->GetComponents<Part>(parts);
        // A search by base class gathers the derived Wheel too, in component order.
        EXPECT_EQ(parts,
                  (std::vector<Part*>{static_cast<Part*>(&first), static_cast<Part*>(&second)}));
        EXPECT_TRUE(first.IsExactly<Wheel>());
        EXPECT_FALSE(first.IsExactly<Part>()) << "exactly its own class, not a base";
        EXPECT_TRUE(second.IsExactly<Part>());
    }
    EXPECT_NE(copy.GetComponent<Wheel>(), &wheel);
    EXPECT_NE(copy.GetComponent<Part>(), &part);
    DestroyImmediate(wheel);
    EXPECT_EQ(cart.GetComponent<Wheel>(), nullptr);
    // With the Wheel gone the same search gets as far as the plain Part, which came second before.
    EXPECT_EQ(cart.GetComponent<Part>(), &part);
}

TEST_F(Objects, EventAddRemoveDuplicateAndNoSubscriber) {
    Event<int> e;
    e.Invoke(3);  // nothing subscribed: nothing happens
    auto& w = GameObject::Create("w").AddComponent<Waiter>();
    // A plain struct, not a component: Add takes any object and member function. It is declared
    // after the event and used through its address.
    struct Counter {
        int sum = 0;
        void Add(int v) { sum += v; }
    } c;
    e.Add(&c, &Counter::Add);
    e.Add(&c, &Counter::Add);  // a duplicate is a second subscription
    e.Invoke(2);
    // Both subscriptions receive the 2, giving 4; after one is removed, the 1 is added once,
    // giving 5.
    EXPECT_EQ(c.sum, 4);
    e.Remove(&c, &Counter::Add);  // removes one of the two
    e.Invoke(1);
    EXPECT_EQ(c.sum, 5);

    // Adding and removing during an invoke is safe.
    std::uint64_t token = 0;
    int late = 0;
    // token is captured by reference because its value is known only after AddListener returns.
    // The listener removes itself and adds another, which is not called in the invoke under way:
    // late stays 0 and becomes 1 on the next.
    token = e.AddListener([&](int) {
        e.RemoveListener(token);
        e.AddListener([&](int) { ++late; });
    });
    e.Invoke(0);
    EXPECT_EQ(late, 0);
    e.Invoke(0);
    EXPECT_EQ(late, 1);
    (void)w;
}

TEST_F(Objects, EventSkipsDestroyedTargets) {
    Event<> e;
    auto& w = GameObject::Create("w").AddComponent<Waiter>();
    e.Add(&w, &Waiter::Ping);
    DestroyImmediate(w.gameObject());
    e.Invoke();  // must not touch the destroyed component
    // The subscription of a destroyed component is dropped, not merely skipped.
    EXPECT_EQ(e.subscriberCount(), 0u);
}

TEST_F(Transforms, PointsThroughRotatedAndScaledParents) {
    GameObject& a = GameObject::Create("a");
    a.transform().SetLocalPosition({10, 0, 0});
    a.transform().SetLocalRotation(Quaternion::Euler(0, 90, 0));
    a.transform().SetLocalScale({2, 2, 2});
    GameObject& b = GameObject::Create("b", &a.transform());
    b.transform().SetLocalPosition({0, 0, 1});
    b.transform().SetLocalScale({1, 3, 1});
    // b's origin: a's +Z (world +X after yaw 90) scaled by 2 → (12, 0, 0).
    ExpectNear(b.transform().position(), {12, 0, 0});
    // Scales multiply on the way up: 1 times b's 3 times a's 2 is 6 along Y, which the yaw leaves
    // alone, added to b's origin at (12, 0, 0).
    ExpectNear(b.transform().TransformPoint({0, 1, 0}), {12, 6, 0});
    ExpectNear(b.transform().InverseTransformPoint({12, 6, 0}), {0, 1, 0});
    // Directions take the rotation but not the scale, so the result still has length 1.
    ExpectNear(b.transform().TransformDirection(Vector3::forward()), Vector3::right());
    ExpectNear(b.transform().lossyScale(), {2, 6, 2});

    // Reparenting keeps the world pose.
    Vector3 before = b.transform().position();
    b.transform().SetParent(nullptr);
    // With no parent left to add to it, b's local position has to become (12, 0, 0) for this to
    // hold.
    ExpectNear(b.transform().position(), before);
    EXPECT_EQ(a.transform().childCount(), 0);
}

TEST_F(Transforms, LookAtPointsForwardAndKeepsUp) {
    GameObject& g = GameObject::Create("g");
    g.transform().SetPosition({1, 1, 1});
    // LookAt takes a point, not a direction: this one is (-2, 1, 1), three units to the left.
    g.transform().LookAt(Vector3{1, 1, 1} + Vector3{-3, 0, 0});
    ExpectNear(g.transform().forward(), Vector3::left());
    ExpectNear(g.transform().up(), Vector3::up());
    // Yaw 90 faces +X, so -X is 270; the angle is reported as 270 and not as -90.
    EXPECT_NEAR(g.transform().eulerAngles().y, 270.0f, 1e-3f);
}

TEST_F(Transforms, SiblingOrderAndFind) {
    GameObject& p = GameObject::Create("p");
    GameObject& a = GameObject::Create("a", &p.transform());
    GameObject& b = GameObject::Create("b", &p.transform());
    GameObject::Create("deep", &b.transform());
    // Moving b to the front pushes a from index 0 to 1.
    b.transform().SetSiblingIndex(0);
    EXPECT_EQ(&p.transform().GetChild(0), &b.transform());
    EXPECT_EQ(a.transform().GetSiblingIndex(), 1);
    EXPECT_NE(p.transform().Find("b/deep"), nullptr);
    // Transform::Find follows a path from the direct children, so a grandchild needs its parent's
    // name; GameObject::Find reaches it by name alone.
    EXPECT_EQ(p.transform().Find("deep"), nullptr);
    EXPECT_EQ(GameObject::Find("deep"), &p.transform().Find("b/deep")->gameObject());
    // Switches off the parent, not deep itself: being inactive through a parent is enough to be
    // left out.
    b.SetActive(false);
    EXPECT_EQ(GameObject::Find("deep"), nullptr) << "Find sees active objects only";
}

TEST_F(Scenes, LoadSceneAtEndOfFrameKeepsPersistentObjects) {
    // The function fills the scene and runs when the scene is loaded, not when it is registered.
    SceneManager::Register("One", [](Scene&) { GameObject::Create("in one"); });
    SceneManager::Register("Two", [](Scene&) {
        GameObject::Create("in two").AddComponent<Recorder>([](Recorder& r) { r.tag = "two"; });
    });
    // Runs at once, so "in one" can be found below without a Step.
    SceneManager::LoadSceneImmediate("One");
    GameObject& keeper = GameObject::Create("keeper");
    DontDestroyOnLoad(keeper);
    Ref<GameObject> one(GameObject::Find("in one"));
    SceneManager::LoadScene("Two");
    EXPECT_TRUE(one) << "a load happens at the end of the frame";
    // The second scene has not been built yet either, or its recorder would have written Awake.
    EXPECT_TRUE(journal.empty());
    runtime.Step();
    EXPECT_FALSE(one);
    EXPECT_NE(GameObject::Find("keeper"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Two");
    // The new scene's objects wake in the frame that loads them, but their Start waits for the
    // next one.
    EXPECT_EQ(journal, (std::vector<std::string>{"two:Awake", "two:OnEnable"}));
    runtime.Step();
    EXPECT_EQ(journal[2], "two:Start");
}

TEST_F(Scenes, AsyncLoadWaitsAtLeastOneFurtherFrame) {
    SceneManager::Register("Three", [](Scene&) { GameObject::Create("in three"); });
    auto op = SceneManager::LoadSceneAsync("Three");
    runtime.Step();
    // After one frame the load is neither reported as done nor visible in the scene; both change
    // together on the second.
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(GameObject::Find("in three"), nullptr);
    runtime.Step();
    EXPECT_TRUE(op->isDone);
    EXPECT_NE(GameObject::Find("in three"), nullptr);
}

TEST_F(Scenes, UnknownSceneIsReported) {
    // Set up before the load, so the error is caught whether it is reported at the call or at the
    // end of the frame.
    LogCapture log;
    SceneManager::LoadScene("Nowhere");
    runtime.Step();
    EXPECT_EQ(log.Count(LogLevel::Error, "Nowhere"), 1);
}
