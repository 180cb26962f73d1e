// World values are kept between reads: every way of moving a transform or one above it must
// show in the next read below it, and nothing else may change them.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Lifetime.h"
#include "engine/scene/Runtime.h"
#include "tests/engine/ExpectVector.h"

using namespace eng;
using eng::test::ExpectNear;

namespace {

// top > middle > leaf, and another root to move things under.
struct Chain {
    GameObject& top = GameObject::Create("top");
    GameObject& middle = GameObject::Create("middle", &top.transform());
    GameObject& leaf = GameObject::Create("leaf", &middle.transform());
    GameObject& other = GameObject::Create("other");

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
        const Transform& t = leaf.transform();
        const Matrix4x4 m = t.localToWorldMatrix();
        ExpectNear(t.position(), m.MultiplyPoint3x4(Vector3::zero()), 1e-3f);
        const Vector3 ahead = m.MultiplyPoint3x4(Vector3::forward()) - t.position();
        ExpectNear(t.forward(), ahead.normalized(), 1e-3f);
        Vector3 scale = t.localScale();
        for (const Transform* p = t.parent(); p; p = p->parent())
            scale = Vector3::Scale(p->localScale(), scale);
        ExpectNear(t.lossyScale(), scale, 1e-4f);
    }
};

struct TransformCache : ::testing::Test {
    Runtime runtime;
    Chain chain;
    GameObject& top = chain.top;
    GameObject& middle = chain.middle;
    GameObject& leaf = chain.leaf;
    GameObject& other = chain.other;
};

TEST_F(TransformCache, EveryMoveAboveShowsInTheNextReadBelow) {
    struct Case {
        std::string what;
        std::function<void(Chain&)> move;
    };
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
            Chain f;
            const Vector3 before = f.leaf.transform().localToWorldMatrix().MultiplyPoint3x4({});
            if (read[0] == 'p') {
                (void)f.leaf.transform().position();
                (void)f.middle.transform().rotation();
            } else if (read[0] == 'r') {
                (void)f.leaf.transform().rotation();
                (void)f.middle.transform().position();
            } else {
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
    const std::uint64_t middleStamp = middle.transform().worldStamp();
    leaf.transform().SetLocalPosition({9, 9, 9});
    EXPECT_EQ(middle.transform().worldStamp(), middleStamp) << "a child moving leaves its parent";
    top.transform().SetLocalPosition({0, 0, 0});
    EXPECT_NE(middle.transform().worldStamp(), middleStamp);
    EXPECT_NE(leaf.transform().worldStamp(), second);
}

TEST_F(TransformCache, ACopyFollowsItsNewParentAndTheOriginalStays) {
    const Vector3 original = leaf.transform().position();
    GameObject& copy = Instantiate(middle, &other.transform());
    Transform& copiedLeaf = *copy.transform().Find("leaf");
    const Vector3 copied = copiedLeaf.position();
    other.transform().SetLocalPosition({0, -20, 0});
    const Matrix4x4 m = copiedLeaf.localToWorldMatrix();
    ExpectNear(copiedLeaf.position(), m.MultiplyPoint3x4(Vector3::zero()), 1e-3f);
    EXPECT_GT(Vector3::Distance(copiedLeaf.position(), copied), 1.0f);
    ExpectNear(leaf.transform().position(), original);
}

}  // namespace
