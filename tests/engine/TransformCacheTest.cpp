// World values are kept between reads: every way of moving a transform or one above it must
// show in the next read below it, and nothing else may change them.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Lifetime.h"
#include "engine/scene/Runtime.h"
#include "tests/engine/ExpectVector.h"

using namespace eng;
using eng::test::ExpectNear;

namespace {

// top > middle > leaf, and another root to move things under.
struct Chain {
    // The initialisers run in declaration order, and each parent has to exist before its child
    // names it, so reordering these members would bind a child to a reference not yet set. The
    // chain holds plain references and has no destructor of its own.
    GameObject& top = GameObject::Create("top");
    GameObject& middle = GameObject::Create("middle", &top.transform());
    GameObject& leaf = GameObject::Create("leaf", &middle.transform());
    GameObject& other = GameObject::Create("other");

    // Offset, turn and scale sit on different levels, so leaving one out moves the leaf. In top's
    // space the leaf is at (0, 1, 2) + 2 * (0, 0, 3) = (0, 1, 8), before top's own turn and offset
    // are applied.
    Chain() {
        top.transform().SetLocalPosition({5, 0, 0});
        top.transform().SetLocalRotation(Quaternion::Euler(0, 30, 0));
        middle.transform().SetLocalPosition({0, 1, 2});
        middle.transform().SetLocalScale({2, 2, 2});
        leaf.transform().SetLocalPosition({0, 0, 3});
        other.transform().SetLocalPosition({-4, 2, 0});
        other.transform().SetLocalRotation(Quaternion::Euler(10, 0, 0));
    }

    // The leaf's world values as the full matrix chain gives them, next to the kept ones.
    void ExpectLeafAgreesWithItsChain() {
        // The reference is built from the matrix and the local scales, so a kept world value that
        // has gone stale disagrees with it. The tolerances leave room for the two routes rounding
        // differently.
        const Transform& t = leaf.transform();
        const Matrix4x4 m = t.localToWorldMatrix();
        ExpectNear(t.position(), m.MultiplyPoint3x4(Vector3::zero()), 1e-3f);
        // Subtracting the position removes the translation, and normalising removes the scale:
        // with middle's factor of 2 the difference is about 2 long, while a direction has length
        // 1.
        const Vector3 ahead = m.MultiplyPoint3x4(Vector3::forward()) - t.position();
        ExpectNear(t.forward(), ahead.normalized(), 1e-3f);
        Vector3 scale = t.localScale();
        // Multiplies the local scales component by component up to the root, whose parent is null.
        // At the start that is 2 on each axis; with top at {1, 3, 1} it becomes {2, 6, 2}.
        for (const Transform* p = t.parent(); p; p = p->parent())
            scale = Vector3::Scale(p->localScale(), scale);
        ExpectNear(t.lossyScale(), scale, 1e-4f);
    }
};

struct TransformCache : ::testing::Test {
    // Declared before the chain so that it is constructed first and destroyed last; the chain's
    // objects are created while it is alive.
    Runtime runtime;
    Chain chain;
    GameObject& top = chain.top;
    GameObject& middle = chain.middle;
    GameObject& leaf = chain.leaf;
    GameObject& other = chain.other;
};

// Runs 16 moves against 3 patterns of earlier reads, 48 chains in all. Each one fills some kept
// values, makes the move and then compares the leaf with its matrix chain.
TEST_F(TransformCache, EveryMoveAboveShowsInTheNextReadBelow) {
    struct Case {
        std::string what;
        std::function<void(Chain&)> move;
    };
    // Moves of top must reach the leaf through two levels and moves of middle through one; the
    // last case moves the leaf itself.
    const Case cases[] = {
        {"top local position",
         [](auto& f) {
             f.top.transform().SetLocalPosition({1, 2, 3});
         }},
        {"top local rotation",
         [](auto& f) { f.top.transform().SetLocalRotation(Quaternion::Euler(0, 0, 40)); }},
        {"top local scale",
         [](auto& f) {
             f.top.transform().SetLocalScale({1, 3, 1});
         }},
        {"top euler angles",
         [](auto& f) {
             f.top.transform().SetLocalEulerAngles({20, 0, 0});
         }},
        {"middle world position",
         [](auto& f) {
             f.middle.transform().SetPosition({7, 7, 7});
         }},
        {"middle placed flat under its root",
         [](auto& f) {
             // Middle qualifies for the flat call because its parent, top, is a root. The leaf
             // would not, since its parent has a parent.
             f.middle.transform().SetPositionFlat({7, 7, 7});
         }},
        {"middle world rotation",
         [](auto& f) { f.middle.transform().SetRotation(Quaternion::Euler(0, 90, 0)); }},
        {"middle rotated in place",
         [](auto& f) {
             f.middle.transform().Rotate({0, 45, 0});
         }},
        {"middle rotated in world",
         [](auto& f) {
             f.middle.transform().Rotate({45, 0, 0}, Space::World);
         }},
        {"middle translated",
         [](auto& f) {
             f.middle.transform().Translate({0, 0, 5});
         }},
        {"middle turned about a point",
         [](auto& f) {
             f.middle.transform().RotateAround({0, 0, 0}, Vector3::up(), 60);
         }},
        {"middle looks somewhere",
         [](auto& f) {
             f.middle.transform().LookAt({-9, 0, 4});
         }},
        {"middle under another parent",
         [](auto& f) { f.middle.transform().SetParent(&f.other.transform(), false); }},
        {"middle under another parent, world pose kept",
         [](auto& f) { f.middle.transform().SetParent(&f.other.transform(), true); }},
        {"middle made a root", [](auto& f) { f.middle.transform().SetParent(nullptr, false); }},
        {"leaf moved itself",
         [](auto& f) {
             f.leaf.transform().SetLocalPosition({1, 1, 1});
         }},
    };
    // The position and the rotation are kept apart: before the move, one or both have been
    // read below it, and in the middle the other one than at the leaf.
    for (const Case& c : cases)
        for (const char* read : {"position", "rotation", "both"}) {
            SCOPED_TRACE(c.what + ", " + read + " read before");
            // A new chain for every combination, because a move such as a change of parent, or a
            // value kept by an earlier read, would otherwise carry over into the next one.
            Chain f;
            // Taken through the matrix and not with position(), which is itself one of the reads
            // being varied: calling it here would blur the "rotation" pattern into "both".
            const Vector3 before = f.leaf.transform().localToWorldMatrix().MultiplyPoint3x4({});
            if (read[0] == 'p') {
                (void)f.leaf.transform().position();
                (void)f.middle.transform().rotation();
            } else if (read[0] == 'r') {
                (void)f.leaf.transform().rotation();
                (void)f.middle.transform().position();
            } else {
                // Reads position, direction and scale at the leaf, and also shows that the chain
                // agreed before the move, so a later failure points to the move.
                f.ExpectLeafAgreesWithItsChain();
            }
            c.move(f);
            f.ExpectLeafAgreesWithItsChain();
            EXPECT_GT(Vector3::Distance(before, f.leaf.transform().position()) +
                          Vector3::Distance(Vector3::one(), f.leaf.transform().lossyScale()) +
                          (f.leaf.transform().forward() - Vector3::forward()).magnitude(),
                      1e-3f)
                << "the move changed nothing below: the case tests nothing";
        }
}

TEST_F(TransformCache, TheStampMovesOnlyWhenSomethingAboveMoved) {
    const std::uint64_t first = leaf.transform().worldStamp();
    EXPECT_EQ(leaf.transform().worldStamp(), first);
    other.transform().SetLocalPosition({0, 0, 0});  // not above the leaf
    leaf.transform().SetLocalScale({1, 1, 1});      // below nothing: only the leaf itself
    const std::uint64_t second = leaf.transform().worldStamp();
    EXPECT_NE(second, first);
    EXPECT_EQ(middle.transform().worldStamp(), middle.transform().worldStamp());
    // One baseline for two checks: the leaf's move must leave this stamp alone, and top's move
    // must change it. Stamps are compared only for equality here, not for order.
    const std::uint64_t middleStamp = middle.transform().worldStamp();
    leaf.transform().SetLocalPosition({9, 9, 9});
    EXPECT_EQ(middle.transform().worldStamp(), middleStamp) << "a child moving leaves its parent";
    top.transform().SetLocalPosition({0, 0, 0});
    EXPECT_NE(middle.transform().worldStamp(), middleStamp);
    EXPECT_NE(leaf.transform().worldStamp(), second);
}

TEST_F(TransformCache, ACopyFollowsItsNewParentAndTheOriginalStays) {
    // Read before copying, so the original has been asked for its world position by the time its
    // parent is copied.
    const Vector3 original = leaf.transform().position();
    GameObject& copy = Instantiate(middle, &other.transform());
    Transform& copiedLeaf = *copy.transform().Find("leaf");
    // This read comes before the new parent moves, giving the copy a world position that could go
    // stale.
    const Vector3 copied = copiedLeaf.position();
    // From (-4, 2, 0) to (0, -20, 0) is a shift of about 22.4 with the rotation unchanged. The
    // copied leaf shifts by as much, far beyond the 1.0 asked for below.
    other.transform().SetLocalPosition({0, -20, 0});
    const Matrix4x4 m = copiedLeaf.localToWorldMatrix();
    ExpectNear(copiedLeaf.position(), m.MultiplyPoint3x4(Vector3::zero()), 1e-3f);
    EXPECT_GT(Vector3::Distance(copiedLeaf.position(), copied), 1.0f);
    ExpectNear(leaf.transform().position(), original);
}

// A car's dozens of parts of which only a few are read between its moves: a move still reaches
// every part read afterwards, whichever were read before, whichever moved between the car and
// another parent, went away or came new in the meantime.
TEST_F(TransformCache, EveryChildFollowsItsParentWhicheverWereReadBefore) {
    Transform& car = middle.transform();
    std::vector<GameObject*> parts;
    // Part 13, for example, lies at (3, 0.5, 1). The z values all differ, so no two parts share a
    // place, and each bolt adds a level below its part.
    for (int i = 0; i < 24; ++i) {
        GameObject& part = GameObject::Create("part" + std::to_string(i), &car);
        part.transform().SetLocalPosition({float(i % 5), 0.5f, float(i) - 12.0f});
        GameObject::Create("bolt", &part.transform()).transform().SetLocalPosition({0, 1, 0});
        parts.push_back(&part);
    }
    auto expectAgrees = [](const Transform& t) {
        ExpectNear(t.position(), t.localToWorldMatrix().MultiplyPoint3x4({}), 1e-3f);
        const Vector3 ahead = t.localToWorldMatrix().MultiplyPoint3x4(Vector3::forward());
        ExpectNear(t.forward(), (ahead - t.position()).normalized(), 1e-3f);
    };
    // The fixed seed and the plain remainders repeat the same sequence on each run, so the round
    // number in a failure's trace is enough to find it again.
    std::mt19937 rng(3);
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        // Read a few parts (or their bolts), position or rotation alone, as the ride does.
        for (int k = 0; k < 3; ++k) {
            const Transform& part = parts[rng() % parts.size()]->transform();
            // About one read in three goes to the bolt instead of its part, so a grandchild of the
            // car may have been read while the part between them was not.
            const Transform& t = rng() % 3 == 0 && part.childCount() > 0 ? part.GetChild(0) : part;
            if (rng() % 2)
                (void)t.position();
            else
                (void)t.rotation();
        }
        // Half of the rounds fall to the default and move the car; changing a part's parent,
        // turning top and moving the other root get a sixth each.
        switch (rng() % 6) {
            case 0:  // a part read a moment ago goes over to the other parent
            {
                Transform& part = parts[rng() % parts.size()]->transform();
                (void)part.position();
                // Switches the part between the two parents, so it is under one or the other in
                // every round. The second argument decides by chance whether its world pose is
                // kept.
                part.SetParent(part.parent() == &car ? &other.transform() : &car, rng() % 2 == 0);
                break;
            }
            case 1:
                top.transform().SetLocalRotation(Quaternion::Euler(0, float(round), 0));
                break;
            case 2:
                other.transform().SetLocalPosition({float(round % 7), 2, float(round % 3)});
                break;
            default:
                car.SetPosition({float(round) * 0.25f, 0, float(round % 11)});
                // The remainder is taken on integers before the conversion: round 60 gives 420 %
                // 360 = 60 degrees.
                car.SetRotation(Quaternion::Euler(0, float(round * 7 % 360), 0));
                break;
        }
        // Only about a quarter of the parts and an eighth of the bolts are checked. Checking is
        // also reading, so checking them all would end the mix of read and unread parts that later
        // rounds depend on.
        for (GameObject* part : parts) {
            const Transform& t = part->transform();
            if (rng() % 4 == 0) expectAgrees(t);
            if (rng() % 8 == 0 && t.childCount() > 0) expectAgrees(t.GetChild(0));
        }
        // Leaves the whole test at the first bad round, before the replacement of parts below, so
        // one error does not repeat through the remaining rounds.
        if (HasFailure()) return;
    }
    // Parts read a moment ago go away and new ones come.
    for (std::size_t i = 0; i < parts.size(); i += 3) {
        (void)parts[i]->transform().position();
        // The slot is refilled on the next line, so the vector keeps no pointer to a destroyed
        // part. The new part has no bolt and always goes under the car, wherever the old one was.
        DestroyImmediate(*parts[i]);
        parts[i] = &GameObject::Create("new part", &car);
        parts[i]->transform().SetLocalPosition({1, 2, 3});
    }
    // Here every part is checked after each move, old and new, including those that the rounds
    // above left under the other root, which the car's move must not disturb.
    for (int round = 0; round < 3; ++round) {
        car.SetPosition({0, float(round), 0});
        for (GameObject* part : parts) expectAgrees(part->transform());
    }
}

}  // namespace
