#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/scene/Lifetime.h"
#include "tests/track/TrackFixture.h"
#include "track/SubwayGenerator.h"

using namespace metro;
using metro::testing::ExpectNear;
using metro::testing::TrackFixture;

namespace {

struct SubwayGeneratorTest : TrackFixture {
    SubwayGenerator* gen = nullptr;
    eng::GameObject* line = nullptr;

    void SetUp() override {
        TrackFixture::SetUp();
        line = &eng::GameObject::Create("Line");
        eng::GameObject& host = eng::GameObject::Create("Generator");
        gen = &host.AddComponent<SubwayGenerator>();
        gen->DATA = std::make_shared<SubwayData>();
        gen->destination = *line;
        // Tunnels: 1 straight 10 m, 2 right-hand quarter turn, 3 straight 20 m, 4 lead-in 5 m.
        gen->tunnels = {MakeTemplate("Straight", NodeType::Tunnel, {0, 0, 10}),
                        MakeTemplate("Quarter", NodeType::Tunnel, {10, 0, 10}, 90),
                        MakeTemplate("Long", NodeType::Tunnel, {0, 0, 20}),
                        MakeTemplate("LeadIn", NodeType::Tunnel, {0, 0, 5})};
        gen->stations = {MakeTemplate("Side", NodeType::Station, {0, 0, 30}),
                         MakeTemplate("Island", NodeType::Station, {0, 0, 40})};
        // An end piece joins at one end only: its exit anchor faces back out of that end.
        gen->finish = MakeTemplate("End", NodeType::Finish, {0, 0, 0}, 180);
    }

    eng::Transform& Child(int i) { return line->transform().GetChild(i); }
    SubwayNode& Node(int i) { return *Child(i).gameObject().GetComponent<SubwayNode>(); }
    static eng::Transform& Key(SubwayNode& n, const char* name) {
        return *n.transform().Find(name);
    }

    void ExpectJoined(SubwayNode& a, SubwayNode& b, const std::string& what) {
        eng::Transform& x = Key(a, "ExitKey");
        eng::Transform& e = Key(b, "EnterKey");
        ExpectNear(x.position(), e.position(), 1e-3f, what + " position");
        ExpectNear(x.forward(), e.forward(), 1e-4f, what + " direction");
    }
};

TEST_F(SubwayGeneratorTest, AddChainsEachPieceOntoThePreviousExit) {
    // The first piece sits at the line's origin; the turn-about flag is ignored for it.
    SubwayNode* first = gen->Add(1, true, gen->tunnels);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->inversed);
    EXPECT_EQ(first->gameObject().name(), "Node 1");
    line->transform().SetPosition({100, 0, 0});  // the layout is relative to the line's parent
    first->transform().SetLocalPosition(eng::Vector3::zero());

    SubwayNode* turn = gen->Add(2, false, gen->tunnels);
    SubwayNode* straight = gen->Add(3, false, gen->tunnels);
    ASSERT_TRUE(turn && straight);
    EXPECT_EQ(straight->gameObject().name(), "Node 3");
    ExpectJoined(*first, *turn, "1-2");
    ExpectJoined(*turn, *straight, "2-3");
    // After the right-hand quarter turn the long straight runs along +X.
    ExpectNear(straight->transform().position(), {110, 0, 20}, 1e-3f);
    ExpectNear(straight->transform().forward(), {1, 0, 0}, 1e-4f);
    EXPECT_EQ(gen->subway->size(), 3u);
}

TEST_F(SubwayGeneratorTest, TurnedAboutPieceMeetsThePreviousWithItsExitEnd) {
    gen->Add(1, false, gen->tunnels);
    SubwayNode* turned = gen->Add(2, true, gen->tunnels);  // the quarter turn, laid turned about
    SubwayNode* after = gen->Add(1, false, gen->tunnels);
    ASSERT_TRUE(turned && after);
    EXPECT_TRUE(turned->inversed);
    // The template's exit corner (10, 0, 10) now touches the first piece's exit at z = 10.
    ExpectNear(turned->transform().TransformPoint({10, 0, 10}), {0, 0, 10}, 1e-3f);
    // ...and the following piece starts at the template's entry end, heading out of it.
    ExpectNear(after->transform().position(), turned->transform().position(), 1e-3f);
    ExpectNear(after->transform().forward(), -turned->transform().forward(), 1e-4f);
    ExpectJoined(*gen->subway->at(0), *turned, "first-turned");
    ExpectJoined(*turned, *after, "turned-after");
    // Entered through its template exit, the turn now bends left: the line heads -X.
    ExpectNear(after->transform().forward(), {-1, 0, 0}, 1e-4f);
}

TEST_F(SubwayGeneratorTest, FinilizePutsEndPiecesAtBothEnds) {
    {
        eng::LogCapture log;
        EXPECT_FALSE(gen->Finilize());  // nothing to close yet
    }
    gen->Add(1, false, gen->tunnels);
    gen->Add(2, false, gen->tunnels);
    EXPECT_FALSE(gen->Finilized());
    ASSERT_TRUE(gen->Finilize());
    EXPECT_TRUE(gen->Finilized());
    ASSERT_EQ(line->transform().childCount(), 4);
    EXPECT_EQ(Child(0).gameObject().name(), "Endline 1");
    EXPECT_EQ(Child(3).gameObject().name(), "Endline 2");
    EXPECT_EQ(gen->finish1.get(), &Node(0));
    EXPECT_EQ(gen->finish2.get(), &Node(3));
    EXPECT_FALSE(Node(0).inversed);
    // The first end piece's exit meets the first piece's entry; the second end piece's
    // entry meets the last piece's exit.
    ExpectNear(Key(Node(0), "ExitKey").position(), Key(Node(1), "EnterKey").position(), 1e-3f);
    ExpectNear(Key(Node(0), "ExitKey").forward(), Key(Node(1), "EnterKey").forward(), 1e-4f);
    // That end piece's anchor faces back out of it, so its body lies before the line.
    ExpectNear(Node(0).transform().forward(), {0, 0, -1}, 1e-4f);
    ExpectJoined(Node(2), Node(3), "last-end");
    // The end pieces stay outside the layout list.
    EXPECT_EQ(gen->subway->size(), 2u);
    gen->Clear();
    EXPECT_FALSE(gen->Finilized());
    EXPECT_EQ(line->transform().childCount(), 0);
    EXPECT_FALSE(gen->subway.has_value());
}

TEST_F(SubwayGeneratorTest, RandomLineHasTheGeneratedShape) {
    std::vector<std::string> names{"Alpha", "Beta", "Gamma", "Delta"};
    eng::Random::InitState(7);
    ASSERT_TRUE(gen->GenerateRandomLine(names));
    // End, lead-in, then per station a station and three tunnels, the last station, lead-in, end.
    ASSERT_EQ(line->transform().childCount(), 2 + 2 + 4 + 3 * 3);
    EXPECT_EQ(Node(0).type, NodeType::Finish);
    EXPECT_EQ(Node(1).data, gen->tunnels[3]->data);
    EXPECT_EQ(Node(2).data, gen->stations[0]->data);  // always station template 1 first
    int c = line->transform().childCount();
    EXPECT_EQ(Node(c - 2).data, gen->tunnels[3]->data);
    EXPECT_EQ(Node(c - 1).type, NodeType::Finish);
    std::vector<std::string> seen;
    int turned = 0;
    for (int i = 1; i < c - 1; ++i) {
        SubwayNode& n = Node(i);
        bool station = (i - 2) % 4 == 0 && i < c - 2;
        EXPECT_EQ(n.type, station ? NodeType::Station : NodeType::Tunnel) << i;
        if (station) {
            EXPECT_FALSE(n.inversed);
            seen.push_back(n.GetComponent<Station>()->name);
        }
        if (i + 1 < c - 1) ExpectJoined(n, Node(i + 1), "piece " + std::to_string(i));
        turned += n.inversed;
    }
    EXPECT_EQ(seen, names);
    EXPECT_GT(turned, 0);  // with this seed some tunnels are turned about

    // The same seed lays the same line.
    std::vector<eng::Vector3> before;
    for (int i = 0; i < c; ++i) before.push_back(Child(i).position());
    eng::Random::InitState(7);
    ASSERT_TRUE(gen->GenerateRandomLine(names));
    for (int i = 0; i < c; ++i) EXPECT_EQ(Child(i).position(), before[std::size_t(i)]);
}

TEST_F(SubwayGeneratorTest, SaveThenLoadRebuildsTheLine) {
    eng::Random::InitState(11);
    std::vector<std::string> names{"One", "Two", "Three"};
    ASSERT_TRUE(gen->GenerateRandomLine(names));
    int c = line->transform().childCount();
    // A piece turned about by hand, so the line surely has one.
    ASSERT_TRUE(gen->Save("Test line"));
    LineInfo& saved = gen->DATA->Lines.back();
    saved.Nodes[3].inversed = true;
    ASSERT_EQ(int(saved.Nodes.size()), c);
    EXPECT_EQ(saved.stations, names);
    int stationRecords = 0;
    for (const auto& n : saved.Nodes) stationRecords += n.type == NodeType::Station;
    EXPECT_EQ(saved.StationsCount(), stationRecords);
    std::vector<SubwayNodeGenerationData> records = saved.Nodes;

    // Loading ignores where the line's parent stands: placements are absolute.
    line->transform().SetPosition({500, 3, -7});
    line->transform().SetEulerAngles({0, 33, 0});
    ASSERT_TRUE(gen->Load("Test line"));
    ASSERT_EQ(line->transform().childCount(), c);
    EXPECT_TRUE(gen->Finilized());
    EXPECT_EQ(Child(0).gameObject().name(), "Finish 1");
    EXPECT_EQ(Child(c - 1).gameObject().name(), "Finish " + std::to_string(c));
    EXPECT_EQ(Child(1).gameObject().name(), "Tunnel 2");
    EXPECT_EQ(Child(2).gameObject().name(), "Station 3");
    std::vector<std::string> loadedNames;
    for (int i = 0; i < c; ++i) {
        SubwayNode& n = Node(i);
        const auto& rec = records[std::size_t(i)];
        ExpectNear(n.transform().position(), rec.position, 1e-2f, "piece " + std::to_string(i));
        EXPECT_NEAR(
            eng::Quaternion::Angle(n.transform().rotation(), eng::Quaternion::Euler(rec.rotation)),
            0.0f, 0.05f);
        EXPECT_EQ(n.inversed, rec.inversed);
        EXPECT_TRUE(n.gameObject().activeSelf());
        if (n.type == NodeType::Station) loadedNames.push_back(n.GetComponent<Station>()->name);
        if (i > 0 && i < c - 1) {
            EXPECT_EQ(n.prev.get(), &Node(i - 1));
            EXPECT_EQ(n.next.get(), &Node(i + 1));
        }
    }
    EXPECT_EQ(loadedNames, names);
    EXPECT_EQ(Node(0).next.get(), &Node(1));
    EXPECT_EQ(Node(0).prev.get(), &Node(1));
    EXPECT_EQ(gen->subway->size(), std::size_t(c - 2));
    // The piece turned about follows its template's stored reverse array going direct.
    EXPECT_EQ(&Node(3).WayPointDirect(), &Node(3).data->ReversWayPoints);
}

TEST_F(SubwayGeneratorTest, SaveReplacesAnExistingLineInPlace) {
    gen->DATA->Lines = {LineInfo{"A", {"x"}, {}}, LineInfo{"B", {"y"}, {}}};
    ASSERT_TRUE(gen->GenerateRandomLine({"New 1", "New 2"}));
    ASSERT_TRUE(gen->Save("A"));
    ASSERT_EQ(gen->DATA->Lines.size(), 2u);
    EXPECT_EQ(gen->DATA->Lines[0].Name, "A");
    EXPECT_EQ(gen->DATA->Lines[0].stations, (std::vector<std::string>{"New 1", "New 2"}));
    EXPECT_EQ(gen->DATA->Lines[1].stations, (std::vector<std::string>{"y"}));
    ASSERT_TRUE(gen->Save("C"));
    ASSERT_EQ(gen->DATA->Lines.size(), 3u);
    EXPECT_EQ(gen->DATA->Lines[2].Name, "C");
    // Line number 1 is the first of the list.
    ASSERT_TRUE(gen->Load(1));
    EXPECT_EQ(Node(2).GetComponent<Station>()->name, "New 1");
    ASSERT_TRUE(gen->SetStations("A", {"Renamed 1", "Renamed 2"}));
    ASSERT_TRUE(gen->Load(1));
    EXPECT_EQ(Node(2).GetComponent<Station>()->name, "Renamed 1");
}

TEST_F(SubwayGeneratorTest, CatalogueLookupsByLineName) {
    SubwayData data;
    data.Lines = {LineInfo{"Twin", {"First"}, {}}, LineInfo{"Other", {"Twin station"}, {}},
                  LineInfo{"Twin", {"Second"}, {}}};
    EXPECT_TRUE(data.ContainStation("Twin"));
    EXPECT_FALSE(data.ContainStation("Twin station"));  // a station name is not a line name
    EXPECT_FALSE(data.ContainStation("twin"));          // exact comparison
    ASSERT_NE(data.Find("Twin"), nullptr);
    EXPECT_EQ(data.Find("Twin")->stations[0], "First");
    EXPECT_EQ(data.Line(1), &data.Lines[0]);
    EXPECT_EQ(data.Line(3), &data.Lines[2]);
    EXPECT_EQ(data.Line(0), nullptr);
    EXPECT_EQ(data.Line(4), nullptr);
}

TEST_F(SubwayGeneratorTest, ArchiveIdentifiesTemplatesByTheirRailData) {
    gen->Add(3, false, gen->tunnels);
    SubwayNode& piece = *gen->subway->back();
    EXPECT_EQ(gen->archive(piece).id, 2);
    EXPECT_EQ(gen->archive(piece).type, NodeType::Tunnel);
    // Two templates sharing one asset: the higher index wins.
    gen->tunnels.push_back(gen->tunnels[2]);
    EXPECT_EQ(gen->archive(piece).id, 4);
    // Rail data of no template: id 0.
    piece.data = std::make_shared<RailData>();
    EXPECT_EQ(gen->archive(piece).id, 0);
    SubwayNode& end = MakeTemplate("Stray end", NodeType::Finish, {0, 0, 1});
    EXPECT_EQ(gen->archive(end).id, 0);
    EXPECT_EQ(gen->archive(end).type, NodeType::Finish);
}

TEST_F(SubwayGeneratorTest, AuthoringMistakesStopWithAnError) {
    gen->DATA->Lines = {LineInfo{"Bad id",
                                 {"S"},
                                 {{NodeType::Finish, 0, false, {}, {}},
                                  {NodeType::Tunnel, 9, false, {}, {}},
                                  {NodeType::Finish, 0, false, {}, {}}}},
                        LineInfo{"Few names",
                                 {},
                                 {{NodeType::Finish, 0, false, {}, {}},
                                  {NodeType::Station, 0, false, {}, {}},
                                  {NodeType::Finish, 0, false, {}, {}}}}};
    struct Case {
        std::function<bool()> run;
        const char* fragment;
    };
    const Case cases[] = {
        {[&] { return gen->Load("Missing"); }, "no line named 'Missing'"},
        {[&] { return gen->Load(3); }, "no line number 3"},
        {[&] { return gen->Load("Bad id"); }, "no Tunnel template 9"},
        {[&] { return gen->Load("Few names"); }, "only 0 station names"},
        {[&] { return gen->SetStations("Missing", {}); }, "no line named"},
        {[&] { return gen->Add(7, false, gen->tunnels) != nullptr; }, "no template 7 among 4"},
        {[&] {
             gen->Clear();
             return gen->Finilize();
         },
         "at least one piece"},
    };
    for (const Case& c : cases) {
        eng::LogCapture log;
        EXPECT_FALSE(c.run()) << c.fragment;
        EXPECT_EQ(log.Count(eng::LogLevel::Error, c.fragment), 1) << c.fragment;
    }
    // Linking needs two pieces.
    gen->Clear();
    gen->Add(1, false, gen->tunnels);
    eng::LogCapture log;
    EXPECT_FALSE(gen->LinkNodes());
    EXPECT_TRUE(log.Contains("at least two pieces"));
}

}  // namespace
