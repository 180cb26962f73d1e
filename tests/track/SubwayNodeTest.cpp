/*
 * Checks what a track piece hands out as its waypoints, and how pieces are joined or listed once
 * they stand under a common object. Pieces copied from one template share its rail data, so a
 * piece that is turned about differs only in its own flag and in which stored array it returns for
 * each direction. Linking and listing are both checked against the order of the hierarchy, so the
 * order in which a test creates its objects matters.
 */
#include <gtest/gtest.h>

#include "engine/scene/Lifetime.h"
#include "tests/track/TrackFixture.h"
#include "track/Subway.h"
#include "track/SubwayGenerator.h"

using namespace metro;
using metro::testing::TrackFixture;

namespace {

using SubwayNodeTest = TrackFixture;

TEST_F(SubwayNodeTest, InversedSwapsTheStoredArraysButNotTheDirectCount) {
    // Four direct and seven reverse points, so that an array's size alone tells which of the two
    // was returned.
    SubwayNode& tmpl = MakeTemplate("T", NodeType::Tunnel, {0, 0, 10}, 0, 4, 7);
    eng::GameObject& a = eng::Instantiate(tmpl.gameObject());
    eng::GameObject& b = eng::Instantiate(tmpl.gameObject());
    SubwayNode& na = *a.GetComponent<SubwayNode>();
    SubwayNode& nb = *b.GetComponent<SubwayNode>();
    nb.inversed = true;

    // Both copies share the template's one asset.
    EXPECT_EQ(na.data, tmpl.data);
    EXPECT_EQ(nb.data, tmpl.data);
    struct Case {
        SubwayNode* node;
        const std::vector<eng::Vector3>* direct;
        const std::vector<eng::Vector3>* revers;
    };
    const Case cases[] = {
        {&na, &tmpl.data->DirectWayPoints, &tmpl.data->ReversWayPoints},
        {&nb, &tmpl.data->ReversWayPoints, &tmpl.data->DirectWayPoints},
    };
    for (const Case& c : cases) {
        // The very arrays of the asset, not copies.
        EXPECT_EQ(&c.node->WayPointDirect(), c.direct);
        EXPECT_EQ(&c.node->WayPointRevers(), c.revers);
        // The count stays 4 for the inversed piece too, although its WayPointDirect() then holds 7
        // points.
        EXPECT_EQ(c.node->DirectWaypointsCount(), 4);
    }
    // Turning one copy about leaves the other as it was.
    EXPECT_EQ(na.WayPointDirect().size(), 4u);
    EXPECT_EQ(nb.WayPointDirect().size(), 7u);
    // Without rail data the arrays read empty.
    na.data.reset();
    EXPECT_TRUE(na.WayPointDirect().empty());
    EXPECT_TRUE(na.WayPointRevers().empty());
    EXPECT_EQ(na.DirectWaypointsCount(), 0);
}

TEST_F(SubwayNodeTest, WriteStoresCopiesAndKeepsLengthAndLog) {
    RailData rails;
    rails.way_length = 12.5f;
    rails.log = "5";
    std::vector<eng::Vector3> dir{{0, 0, 0}, {0, 0, 1}}, rev{{1, 0, 1}, {1, 0, 0}, {1, 0, -1}};
    rails.Write(dir, rev);
    // Changing the sources after the call shows that Write kept copies: the first point stays at
    // the origin and three reverse points remain.
    dir[0] = {9, 9, 9};
    rev.clear();
    EXPECT_EQ(rails.DirectWayPoints, (std::vector<eng::Vector3>{{0, 0, 0}, {0, 0, 1}}));
    EXPECT_EQ(rails.ReversWayPoints.size(), 3u);
    EXPECT_EQ(rails.way_length, 12.5f);
    EXPECT_EQ(rails.log, "5");
}

TEST_F(SubwayNodeTest, EndPiecesLinkBothWaysToTheirOnlyNeighbour) {
    eng::GameObject& line = eng::GameObject::Create("Line");
    SubwayNode& end = MakeTemplate("F", NodeType::Finish, {0, 0, 5});
    SubwayNode& mid = MakeTemplate("T", NodeType::Tunnel, {0, 0, 5});
    std::vector<SubwayNode*> nodes;
    // The middle template is copied twice, which puts end, tunnel, tunnel, end under the line in
    // that order.
    for (SubwayNode* t : {&end, &mid, &mid, &end})
        nodes.push_back(
            eng::Instantiate(t->gameObject(), &line.transform()).GetComponent<SubwayNode>());
    ASSERT_TRUE(SubwayGenerator::LinkNodes(line.transform()));
    // An end piece has a single neighbour and both of its links point to it, so neither link is
    // null at the ends of the line.
    EXPECT_EQ(nodes[0]->prev.get(), nodes[1]);
    EXPECT_EQ(nodes[0]->next.get(), nodes[1]);
    EXPECT_EQ(nodes[1]->prev.get(), nodes[0]);
    EXPECT_EQ(nodes[1]->next.get(), nodes[2]);
    EXPECT_EQ(nodes[2]->next.get(), nodes[3]);
    EXPECT_EQ(nodes[3]->prev.get(), nodes[2]);
    EXPECT_EQ(nodes[3]->next.get(), nodes[2]);
}

TEST_F(SubwayNodeTest, SubwayHolderListsActiveNodesInHierarchyOrder) {
    eng::GameObject& holder = eng::GameObject::Create("Hand-made line");
    Subway& subway = holder.AddComponent<Subway>();
    auto make = [&](const char* name, eng::Transform* parent) -> SubwayNode& {
        eng::GameObject& g = eng::GameObject::Create(name, parent);
        return g.AddComponent<SubwayNode>();
    };
    SubwayNode& a = make("a", &holder.transform());
    // A child is expected right after its parent and before the parent's next sibling, hence a,
    // a1, b.
    SubwayNode& a1 = make("a1", &a.transform());
    SubwayNode& hidden = make("hidden", &holder.transform());
    make("under hidden", &hidden.transform());
    SubwayNode& b = make("b", &holder.transform());
    // Switching this object off takes its child out as well, so three of the five nodes are
    // listed.
    hidden.gameObject().SetActive(false);
    runtime.Step();
    ASSERT_EQ(subway.nodes.size(), 3u);
    EXPECT_EQ(subway.nodes[0].get(), &a);
    EXPECT_EQ(subway.nodes[1].get(), &a1);
    EXPECT_EQ(subway.nodes[2].get(), &b);
    EXPECT_TRUE(subway.direct);
}

}  // namespace
