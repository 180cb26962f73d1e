// The frame loop leaves out behaviours that cannot run an Update (not started, disabled,
// inactive, or without an Update of their own) and takes them back when they can: the
// Updates that run, and their order, are those of a walk over every behaviour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"

using namespace eng;

namespace {

std::vector<std::string> ran;

class Ticker : public Behaviour {
public:
    std::string tag;
    // Enabled or disabled by this one's Update, on its first run.
    Behaviour* enables = nullptr;
    Behaviour* disables = nullptr;
    void Update() override {
        ran.push_back(tag);
        if (enables) enables->SetEnabled(true);
        if (disables) disables->SetEnabled(false);
        enables = disables = nullptr;
    }
};

// Rests from its first Update on while it has nothing to do; others wake it.
class Napper : public Behaviour {
public:
    std::string tag;
    bool busy = false;
    int updates = 0;
    void Wake() {
        busy = true;
        SetUpdating(true);
    }
    void Update() override {
        ++updates;
        if (!busy) {
            SetUpdating(false);
            return;
        }
        ran.push_back(tag);
        busy = false;
    }
};

class Waker : public Behaviour {
public:
    std::string tag;
    Napper* wakes = nullptr;
    void Update() override {
        ran.push_back(tag);
        if (wakes) wakes->Wake();
        wakes = nullptr;
    }
};

class Quiet : public Behaviour {
public:
    int starts = 0;
    void Start() override { ++starts; }
};

struct UpdateOrder : ::testing::Test {
    Runtime runtime;
    void SetUp() override { ran.clear(); }
    Ticker& Make(const std::string& tag) {
        return GameObject::Create(tag).AddComponent<Ticker>([&](Ticker& t) { t.tag = tag; });
    }
    std::vector<std::string> Frame() {
        ran.clear();
        runtime.Step();
        return ran;
    }
};

using Names = std::vector<std::string>;

TEST_F(UpdateOrder, ABehaviourBackFromDisabledOrInactiveRunsInItsCreationPlace) {
    Ticker& a = Make("a");
    Ticker& b = Make("b");
    Make("c");
    EXPECT_EQ(Frame(), (Names{"a", "b", "c"}));
    b.SetEnabled(false);
    a.gameObject().SetActive(false);
    EXPECT_EQ(Frame(), (Names{"c"}));
    EXPECT_EQ(Frame(), (Names{"c"}));
    a.gameObject().SetActive(true);
    b.SetEnabled(true);
    EXPECT_EQ(Frame(), (Names{"a", "b", "c"}));
}

TEST_F(UpdateOrder, EnabledDuringTheLoopRunsThisFrameOnlyWhenItComesLater) {
    Ticker& early = Make("early");
    Ticker& switcher = Make("switcher");
    Ticker& late = Make("late");
    EXPECT_EQ(Frame(), (Names{"early", "switcher", "late"}));
    early.SetEnabled(false);
    late.SetEnabled(false);
    EXPECT_EQ(Frame(), (Names{"switcher"}));  // both are out of the loop now
    switcher.enables = &late;
    EXPECT_EQ(Frame(), (Names{"switcher", "late"}));
    switcher.enables = &early;
    EXPECT_EQ(Frame(), (Names{"switcher", "late"})) << "early's place has passed";
    EXPECT_EQ(Frame(), (Names{"early", "switcher", "late"}));
    switcher.disables = &late;
    EXPECT_EQ(Frame(), (Names{"early", "switcher"}));
}

TEST_F(UpdateOrder, BehavioursWithoutAnUpdateStillStartAndOthersKeepTheirOrder) {
    Make("a");
    Quiet& quiet = GameObject::Create("quiet").AddComponent<Quiet>();
    Ticker& b = Make("b");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Frame(), (Names{"a", "b"}));
    EXPECT_EQ(quiet.starts, 1);
    quiet.SetEnabled(false);
    quiet.SetEnabled(true);
    b.SetEnabled(false);
    b.SetEnabled(true);
    EXPECT_EQ(Frame(), (Names{"a", "b"}));
    EXPECT_EQ(quiet.starts, 1);
}

// A resting behaviour costs the loop nothing, and once woken it runs in its creation place:
// this frame when the one waking it comes before it, the next frame when after it.
TEST_F(UpdateOrder, ARestingBehaviourIsPassedByUntilWokenAndKeepsItsPlace) {
    Waker& first =
        GameObject::Create("first").AddComponent<Waker>([](Waker& w) { w.tag = "first"; });
    Napper& napper =
        GameObject::Create("napper").AddComponent<Napper>([](Napper& n) { n.tag = "napper"; });
    Waker& last = GameObject::Create("last").AddComponent<Waker>([](Waker& w) { w.tag = "last"; });
    EXPECT_EQ(Frame(), (Names{"first", "last"}));
    EXPECT_EQ(napper.updates, 1) << "its first Update sends it to rest";
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Frame(), (Names{"first", "last"}));
    EXPECT_EQ(napper.updates, 1) << "a resting behaviour's Update is not called";

    first.wakes = &napper;
    EXPECT_EQ(Frame(), (Names{"first", "napper", "last"}));
    EXPECT_EQ(Frame(), (Names{"first", "last"}));
    last.wakes = &napper;
    EXPECT_EQ(Frame(), (Names{"first", "last"})) << "its place has passed";
    EXPECT_EQ(Frame(), (Names{"first", "napper", "last"}));

    // Woken while disabled or from outside the loop, in the place it always had.
    napper.SetEnabled(false);
    napper.Wake();
    EXPECT_EQ(Frame(), (Names{"first", "last"}));
    napper.SetEnabled(true);
    EXPECT_EQ(Frame(), (Names{"first", "napper", "last"}));
    napper.Wake();
    napper.Wake();
    const int before = napper.updates;
    EXPECT_EQ(Frame(), (Names{"first", "napper", "last"}));
    EXPECT_EQ(napper.updates, before + 1) << "woken twice, listed once";
    EXPECT_EQ(Frame(), (Names{"first", "last"}));
}

}  // namespace
