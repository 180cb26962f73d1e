/*
 * Runs the GenerateNodes authoring tool on small hand-built scenes and checks the pieces it leaves
 * under the line object. The fixture supplies numbered templates and empty marker parents; a test
 * then adds markers or ready-made pieces and runs one stage. GenerateMapNodes turns markers into
 * pieces, while Indexate takes the pieces already under the line, sorts them into a chain and
 * links the neighbours. Both stages work on the line's children, so whatever one leaves there the
 * next one sees.
 */
#include <gtest/gtest.h>

#include "engine/scene/Lifetime.h"
#include "tests/track/TrackFixture.h"
#include "track/authoring/GenerateNodes.h"

using namespace metro;
using metro::testing::ExpectNear;
using metro::testing::TrackFixture;

namespace {

struct GenerateNodesTest : TrackFixture {
    GenerateNodes* tool = nullptr;
    eng::GameObject* line = nullptr;
    eng::GameObject* tunnels = nullptr;
    eng::GameObject* stations = nullptr;
    SubwayNode* end = nullptr;

    // The base fixture is set up first, before any template is made through it.
    void SetUp() override {
        TrackFixture::SetUp();
        line = &eng::GameObject::Create("Line");
        tunnels = &eng::GameObject::Create("Tunnel markers");
        stations = &eng::GameObject::Create("Station markers");
        tool = &eng::GameObject::Create("Layout").AddComponent<GenerateNodes>();
        tool->destination = *line;
        tool->tunnels_parent = *tunnels;
        tool->stations_parent = *stations;
        for (int i = 1; i <= 3; ++i) {
            SubwayNode& t = MakeTemplate("T" + std::to_string(i), NodeType::Tunnel, {0, 0, 10});
            // The visual object sits off the root; the marker stands for the visual object.
            t.source->transform().SetLocalPosition({0, 0, 5.0f * float(i)});
            // Marker numbers count from 1 in list order, so T1 to T3 have to be added in this
            // order for number i to reach index i - 1.
            tool->tunnel_prefabs.emplace_back(t);
        }
        tool->stations_prefabs.emplace_back(MakeTemplate("S1", NodeType::Station, {0, 0, 10}));
        end = &MakeTemplate("End", NodeType::Finish, {0, 0, 0}, 180);
    }

    eng::GameObject& Marker(eng::GameObject& parent, const std::string& name, eng::Vector3 at,
                            float yaw = 0) {
        eng::GameObject& m = eng::GameObject::Create(name, &parent.transform());
        m.transform().SetPosition(at);
        m.transform().SetEulerAngles({0, yaw, 0});
        return m;
    }
    // Clones a template under the line but sets only its world position, so the ordering test
    // decides the layout while the node type comes from the template.
    eng::GameObject& Piece(const SubwayNode& tmpl, eng::Vector3 at) {
        eng::GameObject& g = eng::Instantiate(tmpl.gameObject(), &line->transform());
        g.transform().SetPosition(at);
        return g;
    }
};

TEST_F(GenerateNodesTest, MarkerIsReplacedByItsTemplateWithTheVisualOnTheMarker) {
    // The number after the first character picks the template: "x3 anything" takes
    // tunnel_prefabs[2]. Neither the letter itself nor the text after the digit matters.
    Marker(*tunnels, "x3 anything", {7, 0, 100}, 90);
    Marker(*tunnels, "t1", {0, 0, 0});
    Marker(*stations, "s1", {0, 0, 50});
    ASSERT_TRUE(tool->GenerateMapNodes());
    ASSERT_EQ(line->transform().childCount(), 3);
    eng::GameObject& first = line->transform().GetChild(0).gameObject();
    // Result names count markers in order, not templates, and stations have their own count: the
    // marker asking for template 3 becomes "Tunnel 1", and the third child is "Station 1".
    EXPECT_EQ(first.name(), "Tunnel 1");
    EXPECT_EQ(line->transform().GetChild(1).gameObject().name(), "Tunnel 2");
    EXPECT_EQ(line->transform().GetChild(2).gameObject().name(), "Station 1");
    SubwayNode& n = *first.GetComponent<SubwayNode>();
    EXPECT_EQ(n.data, tool->tunnel_prefabs[2]->data);
    // Template 3 holds its visual 15 ahead of its root, so at yaw 90 the root has to land at x = 7
    // - 15 = -8 to bring the visual onto the marker.
    ExpectNear(n.source->transform().position(), {7, 0, 100}, 1e-4f);
    ExpectNear(n.transform().forward(), {1, 0, 0}, 1e-5f);
    // The markers stay as they were.
    EXPECT_EQ(tunnels->transform().childCount(), 2);
}

TEST_F(GenerateNodesTest, BadMarkerNamesStopTheRun) {
    // No number, a non-number, and numbers on either side of the valid range 1 to 3.
    for (const char* name : {"T", "Tx", "T4", "T0"}) {
        tool->Clear();
        eng::GameObject& m = Marker(*tunnels, name, {});
        eng::LogCapture log;
        EXPECT_FALSE(tool->GenerateTunnels()) << name;
        EXPECT_EQ(log.Count(eng::LogLevel::Error), 1) << name;
        // The marker has to go before the next pass, or its error would be counted again with the
        // next name's.
        eng::DestroyImmediate(m);
    }
}

TEST_F(GenerateNodesTest, IndexateOrdersFromTheEndPieceByNearestNeighbour) {
    // Pieces along +Z, made in a shuffled order; end pieces at both ends.
    SubwayNode& t = *tool->tunnel_prefabs[0];
    eng::GameObject& c = Piece(t, {0, 0, 30});
    eng::GameObject& e2 = Piece(*end, {0, 0, 50});
    eng::GameObject& a = Piece(t, {0, 0, 10});
    eng::GameObject& b = Piece(t, {0, 0, 20});
    eng::GameObject& e1 = Piece(*end, {0, 0, 0});
    eng::GameObject& d = Piece(t, {0, 0, 40});
    ASSERT_TRUE(tool->Indexate());
    // The first end piece among the children is the start: e2 here.
    EXPECT_EQ(tool->start_object.get(), &e2);
    // From z = 50 the nearest unused piece is at 40, then 30, 20, 10 and 0, so the children are
    // reordered against their creation order and against +Z.
    std::vector<eng::GameObject*> expected{&e2, &d, &c, &b, &a, &e1};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(&line->transform().GetChild(i).gameObject(), expected[std::size_t(i)]) << i;
    SubwayNode& first = *e2.GetComponent<SubwayNode>();
    SubwayNode& last = *e1.GetComponent<SubwayNode>();
    // An end piece has one neighbour, and both of its links point to it.
    EXPECT_EQ(first.prev.get(), d.GetComponent<SubwayNode>());
    EXPECT_EQ(first.next.get(), d.GetComponent<SubwayNode>());
    EXPECT_EQ(last.prev.get(), a.GetComponent<SubwayNode>());
    EXPECT_EQ(last.next.get(), a.GetComponent<SubwayNode>());
    EXPECT_EQ(c.GetComponent<SubwayNode>()->next.get(), b.GetComponent<SubwayNode>());
}

TEST_F(GenerateNodesTest, NearestCandidateTieGoesToTheEarlierOne) {
    eng::GameObject& src = eng::GameObject::Create("src");
    eng::GameObject& left = eng::GameObject::Create("left");
    eng::GameObject& right = eng::GameObject::Create("right");
    eng::GameObject& far = eng::GameObject::Create("far");
    left.transform().SetPosition({-3, 0, 0});
    right.transform().SetPosition({3, 0, 0});
    far.transform().SetPosition({0, 0, 9});
    // The source is in the list at distance 0 and would win if it were not skipped. Right and left
    // are both 3 away, so list order decides between them.
    std::vector<eng::GameObject*> all{&src, &right, &left, &far};
    EXPECT_EQ(GenerateNodes::GetNearestObject(src, all, {}), &right);
    EXPECT_EQ(GenerateNodes::GetNearestObject(src, all, {&right}), &left);
    EXPECT_EQ(GenerateNodes::GetNearestObject(src, all, {&right, &left, &far}), nullptr);
}

TEST_F(GenerateNodesTest, CreateNodeNamesAndClearEmpties) {
    eng::GameObject& model = eng::GameObject::Create("Model");
    model.transform().SetPosition({4, 5, 6});
    struct Case {
        int id;
        const char* name;
    };
    // Only a positive id is appended to the name; zero and negative ids give the plain "Node".
    for (Case c : {Case{0, "Node"}, Case{-3, "Node"}, Case{12, "Node12"}}) {
        eng::GameObject* n = tool->CreateNode(model, c.id);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->name(), c.name);
        ASSERT_EQ(n->transform().childCount(), 1);
        EXPECT_EQ(n->transform().GetChild(0).gameObject().name(), "Object");
        // The model stands at (4, 5, 6), yet its copy sits exactly on the new node's origin.
        EXPECT_EQ(n->transform().GetChild(0).localPosition(), eng::Vector3::zero());
        EXPECT_EQ(n->GetComponent<SubwayNode>(), nullptr);
    }
    EXPECT_EQ(line->transform().childCount(), 3);
    tool->Clear();
    EXPECT_EQ(line->transform().childCount(), 0);
    // Without any start the ordering stops.
    eng::LogCapture log;
    EXPECT_FALSE(tool->Indexate());
    EXPECT_TRUE(log.Contains("no piece to start from"));
}

}  // namespace
