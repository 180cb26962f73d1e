/*
 * Tests the track authoring helpers on procedurally built rails, reading their results from point
 * lists, captured log text and debug lines. A Locator is placed above a track piece and walks
 * forward a step at a time, storing the midpoint between the rails in the piece's own space until
 * a probe fails or the point limit is reached. The walk moves the locator itself, so later probes
 * and drawing start from where it stopped. Debug lines and the timed echo appear only as the
 * runtime is stepped. PrintDist and the SubwayNode overlay are checked in the same way.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/gfx/DebugDraw.h"
#include "engine/gfx/MeshFilter.h"
#include "engine/physics/MeshBuilder.h"
#include "engine/physics/MeshCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "track/SubwayNode.h"
#include "track/authoring/Locator.h"
#include "track/authoring/PrintDist.h"

using namespace metro;
using eng::Vector3;

namespace {

// A straight single track along +Z from z0 to z1 in the piece's space: a running plane
// at y = 0 and two rails whose inner faces stand 0.7175 m either side of x = 0, standing
// 3 cm above the plane. `right_rail_to` shortens the right rail.
std::shared_ptr<eng::Mesh> StraightTrack(float z0, float z1, float right_rail_to = 1e9f) {
    // Boxes are centred on their origin, hence the half-length shifts. The rail numbers work out
    // as 0.7525 - 0.07 / 2 = 0.7175 for the inner face and -0.06 + 0.18 / 2 = 0.03 for the top.
    auto mesh = std::make_shared<eng::Mesh>("track");
    float len = z1 - z0;
    eng::MeshBuilder::Append(*mesh, eng::MeshBuilder::Box({2.4f, 0.02f, len}),
                             eng::Matrix4x4::Translate({0, -0.01f, z0 + len / 2}));
    for (float side : {1.0f, -1.0f}) {
        // The +X rail is the right one. The huge default for right_rail_to makes min pick z1,
        // which gives both rails full length.
        float end = side > 0 ? std::min(z1, right_rail_to) : z1;
        float l = end - z0;
        eng::MeshBuilder::Append(*mesh, eng::MeshBuilder::Box({0.07f, 0.18f, l}),
                                 eng::Matrix4x4::Translate({side * 0.7525f, -0.06f, z0 + l / 2}));
    }
    return mesh;
}

// The fixture is built anew for each test, so every test starts with its own runtime and no pieces
// from another.
struct LocatorTest : ::testing::Test {
    eng::Runtime runtime;

    // A piece root at `at` with its SubwayNode and the track collider on its "Object".
    eng::MeshCollider& Piece(const std::string& name, Vector3 at, std::shared_ptr<eng::Mesh> mesh,
                             float yaw = 0) {
        eng::GameObject& root = eng::GameObject::Create(name);
        root.transform().SetPosition(at);
        root.transform().SetEulerAngles({0, yaw, 0});
        eng::GameObject& source = eng::GameObject::Create("Object", &root.transform());
        auto& col = source.AddComponent<eng::MeshCollider>();
        col.SetSharedMesh(std::move(mesh));
        root.AddComponent<SubwayNode>([&](SubwayNode& n) {
            // Each piece gets its own RailData, which lets a test tell whose data a locator picked
            // as its output.
            n.data = std::make_shared<RailData>();
            n.source = source;
        });
        return col;
    }
    // The locator has no parent, so the position and yaw given here are world values. Tests put it
    // 1 m above the running plane.
    Locator& Place(Vector3 at, float yaw = 0) {
        eng::GameObject& g = eng::GameObject::Create("Locator");
        g.transform().SetPosition(at);
        g.transform().SetEulerAngles({0, yaw, 0});
        return g.AddComponent<Locator>();
    }
    // Gives an empty string for an empty log, so a comparison fails cleanly instead of reading
    // past the entries.
    static std::string LastText(const eng::LogCapture& log) {
        return log.entries().empty() ? std::string() : log.entries().back().text;
    }
};

TEST_F(LocatorTest, WalksAStraightTrackUntilNothingIsBelow) {
    // The piece is moved and turned: points come out in its own space all the same.
    eng::MeshCollider& col = Piece("piece", {100, 5, -20}, StraightTrack(0, 10), 90);
    // The start is given in the piece's space and turned with it. It lies 2 cm off centre on
    // purpose: the points below still come out at x = 0, so they are measured from the rails and
    // not copied from the locator.
    Locator& loc = Place(col.transform().parent()->TransformPoint({0.02f, 1, 0.5f}), 90);
    loc.target = col;
    eng::LogCapture log;
    loc.GenerateWayPoints();
    ASSERT_EQ(loc.points.size(), 10u);  // 0.5, 1.5, ... 9.5
    for (std::size_t i = 0; i < loc.points.size(); ++i) {
        // Midway between the rails, on the running plane, a step apart.
        EXPECT_NEAR(loc.points[i].x, 0.0f, 1e-3f) << i;
        EXPECT_NEAR(loc.points[i].y, 0.0f, 1e-3f) << i;
        EXPECT_NEAR(loc.points[i].z, 0.5f + float(i), 1e-3f) << i;
    }
    EXPECT_EQ(loc.output, col.GetComponentInParent<SubwayNode>()->data);
    EXPECT_TRUE(loc.draw);
    EXPECT_EQ(loc.transform().parent(), nullptr);  // back under its own parent
    ASSERT_GE(log.entries().size(), 2u);
    // A walk ends with two entries, the reason for stopping and then the total. The number in
    // brackets is the count of points kept: the probe at 10.5 is past the 10 m piece, after ten
    // hits.
    const std::string& stop = log.entries()[log.entries().size() - 2].text;
    EXPECT_EQ(stop.rfind("(10) No collider;  ", 0), 0u) << stop;
    EXPECT_EQ(LastText(log), "Found 10 points");
}

TEST_F(LocatorTest, AnotherPiecesColliderStopsTheWalkUnlessAnyIsAccepted) {
    eng::MeshCollider& a = Piece("a", {}, StraightTrack(0, 5));
    Piece("b", {0, 0, 5}, StraightTrack(0, 5));
    // The pieces meet at z = 5. With a fixed target the probe at 5.5 hits b and stops after 5
    // points; with automatic search the walk goes on over b to 9.5.
    struct Case {
        bool auto_find;
        std::size_t points;
        const char* stop;
    };
    for (Case c :
         {Case{false, 5, "(5) Wrong collider;  "}, Case{true, 10, "(10) No collider;  "}}) {
        Locator& loc = Place({0, 1, 0.5f});
        loc.auto_find_colider = c.auto_find;
        if (!c.auto_find) loc.target = a;
        eng::LogCapture log;
        loc.GenerateWayPoints();
        EXPECT_EQ(loc.points.size(), c.points);
        EXPECT_EQ(loc.target.get(), &a);  // found below the start when asked to
        ASSERT_GE(log.entries().size(), 2u);
        EXPECT_EQ(log.entries()[log.entries().size() - 2].text.rfind(c.stop, 0), 0u)
            << log.entries()[log.entries().size() - 2].text;
        EXPECT_EQ(LastText(log), "Found " + std::to_string(c.points) + " points");
        // The used locator is switched off so that it stays out of the next pass.
        loc.gameObject().SetActive(false);
    }
}

TEST_F(LocatorTest, MissingRailStopsTheWalkWithTheSideNamed) {
    // The right rail ends at z = 4 while the plane and left rail go on, so 0.5 to 3.5 give four
    // points and the probe at 4.5 misses one side only.
    eng::MeshCollider& col = Piece("piece", {}, StraightTrack(0, 10, 4.0f));
    Locator& loc = Place({0, 1, 0.5f});
    loc.target = col;
    eng::LogCapture log;
    loc.GenerateWayPoints();
    EXPECT_EQ(loc.points.size(), 4u);
    EXPECT_EQ(log.entries()[log.entries().size() - 2].text,
              "(4) Width between rails (right) fail;  ");
    // The probe on its own: the same text, and the first point is always kept.
    std::string err;
    // This probe fails without any repositioning because the walk left the locator at the place
    // where it stopped.
    loc.GetCenter(err);
    EXPECT_EQ(err, "Width between rails (right) fail;  ");
    Locator& far = Place({0, 1, 20});
    far.target = col;
    far.GenerateWayPoints();
    EXPECT_EQ(far.points.size(), 1u);
}

TEST_F(LocatorTest, ResultsAreCopiesAndTheRunIsBounded) {
    // With steps of 1 m, 10001 points reach z = 10000.5, still well inside the 12 km track, so the
    // limit and not the track's end stops the walk.
    eng::MeshCollider& col = Piece("piece", {}, StraightTrack(0, 12000));
    Locator& loc = Place({0, 1, 0.5f});
    loc.target = col;
    {
        eng::LogCapture log;
        loc.GenerateWayPoints();
        EXPECT_EQ(loc.points.size(), 10001u);
        EXPECT_EQ(log.Count(eng::LogLevel::Error, "Overflow"), 1);
        EXPECT_EQ(LastText(log), "Found 10001 points");
    }
    std::vector<Vector3> dir = loc.GetDirectionals();
    std::vector<Vector3> rev = loc.GetRevers();
    // Both getters return the points in the same order; GetRevers does not turn the list round.
    EXPECT_EQ(dir, rev);
    // The locator has to be moved back, since the first walk left it far down the track. From 3.5
    // in steps of 2 there is room for roughly 6000 points, so the second result differs in size
    // from the first.
    loc.transform().SetPosition({0, 1, 3.5f});
    loc.step_distance = 2;
    eng::LogCapture quiet;
    loc.GenerateWayPoints();
    EXPECT_NE(loc.points.size(), dir.size());
    EXPECT_EQ(dir.size(), 10001u);  // the copies kept the first run
    EXPECT_EQ(rev, dir);
}

TEST_F(LocatorTest, DrawingShowsTheResultAndTheLiveProbe) {
    eng::MeshCollider& col = Piece("piece", {}, StraightTrack(0, 5));
    Locator& loc = Place({0, 1, 0.5f});
    loc.target = col;
    {
        eng::LogCapture quiet;
        loc.GenerateWayPoints();
    }
    // Lines left from earlier work would spoil the counts, so the list is emptied before the step
    // that draws.
    eng::DebugDraw::Clear();
    runtime.Step();
    // Four blue segments between the five points; the locator stands past the end, so its
    // live probe finds nothing: one red line down.
    int blue = 0, red = 0, green = 0;
    for (const auto& s : eng::DebugDraw::Lines()) {
        blue += s.color == eng::Color::blue();
        red += s.color == eng::Color::red();
        green += s.color == eng::Color::green();
    }
    EXPECT_EQ(blue, 4);
    EXPECT_EQ(red, 1);
    EXPECT_EQ(green, 0);
    // Back over the track the live probe succeeds and is drawn as three green lines.
    loc.transform().SetPosition({0, 1, 2});
    runtime.Step();
    green = 0;
    for (const auto& s : eng::DebugDraw::Lines()) green += s.color == eng::Color::green();
    EXPECT_EQ(green, 3);
}

TEST_F(LocatorTest, EchoReportsDistancesEverySecond) {
    eng::MeshCollider& col = Piece("piece", {}, StraightTrack(0, 10));
    (void)col;
    // No target is set: the echo measures to whatever it meets. Standing at x = 0 keeps the
    // downward ray between the rails, so it reaches the plane 1 m below.
    Locator& loc = Place({0, 1, 5});
    eng::LogCapture log;
    loc.StartCoroutine(loc.Echo());
    // The checks at 59 and 61 steps bracket the one-second mark, so the test does not depend on
    // the exact step at which the report comes.
    runtime.Steps(59);
    EXPECT_EQ(log.Count(eng::LogLevel::Info), 0);
    runtime.Steps(2);
    ASSERT_EQ(log.Count(eng::LogLevel::Info), 1);
    // A direction in which nothing is hit is reported as 0.
    EXPECT_EQ(log.entries().back().text, "UP: 0   down: 1   forward: 0   back: 0   ");
    loc.SetEnabled(false);
    // Two more seconds pass without a report, so disabling the component also stops its coroutine.
    runtime.Steps(120);
    EXPECT_EQ(log.Count(eng::LogLevel::Info), 1);
}

TEST_F(LocatorTest, PrintDistMeasuresAndComparesMeshes) {
    eng::GameObject& a = eng::GameObject::Create("a");
    eng::GameObject& b = eng::GameObject::Create("b");
    // Offsets of 3 and 4 give the distance of exactly 5 expected in the log.
    b.transform().SetPosition({3, 4, 0});
    auto mesh = std::make_shared<eng::Mesh>(eng::MeshBuilder::Box({1, 1, 1}));
    a.AddComponent<eng::MeshFilter>().SetSharedMesh(mesh);
    auto& fb = b.AddComponent<eng::MeshFilter>();
    fb.SetSharedMesh(mesh);
    PrintDist& pd = eng::GameObject::Create("pd").AddComponent<PrintDist>();
    pd.t1 = a;
    pd.t2 = b;
    pd.local_dir = {0, 0, 2};
    a.transform().SetEulerAngles({0, 90, 0});
    eng::LogCapture log;
    pd.PrintDistance();
    pd.CheckMesh();
    // Same shape but a separate mesh object: CheckMesh compares which mesh is shared, not its
    // geometry, and so answers false.
    fb.SetSharedMesh(std::make_shared<eng::Mesh>(eng::MeshBuilder::Box({1, 1, 1})));
    pd.CheckMesh();
    ASSERT_EQ(log.entries().size(), 3u);
    EXPECT_EQ(log.entries()[0].text, "5");
    EXPECT_EQ(log.entries()[1].text, "true");
    EXPECT_EQ(log.entries()[2].text, "false");
    eng::DebugDraw::Clear();
    runtime.Step();
    ASSERT_EQ(eng::DebugDraw::Lines().size(), 1u);
    const auto& ray = eng::DebugDraw::Lines()[0];
    // local_dir is turned by t1's rotation and keeps its length: (0, 0, 2) at yaw 90 becomes (2,
    // 0, 0).
    EXPECT_NEAR(ray.end.x, 2.0f, 1e-5f);  // local +Z of a turned object is world +X
    EXPECT_NEAR(ray.end.z, 0.0f, 1e-5f);
    EXPECT_EQ(ray.color, eng::Color::red());
}

TEST_F(LocatorTest, NodeOverlayDrawsBothTracksAndTheStartMarker) {
    eng::GameObject& root = eng::GameObject::Create("node");
    root.transform().SetPosition({10, 0, 0});
    eng::GameObject& source = eng::GameObject::Create("Object", &root.transform());
    SubwayNode& node = root.AddComponent<SubwayNode>();
    node.source = source;
    node.data = std::make_shared<RailData>();
    // Three direct points make two blue segments and two reverse points make one red. The
    // differing counts keep the two tracks from being mistaken for each other.
    node.data->DirectWayPoints = {{2, 0, 0}, {2, 0, 1}, {2, 0, 2}};
    node.data->ReversWayPoints = {{-2, 0, 2}, {-2, 0, 0}};
    struct Case {
        bool draw;
        bool emptyDirect;
        int blue, red, white;
    };
    // The cases share one node and the last clears its direct points for good, so it has to stay
    // last. Without direct points nothing is drawn, not even the reverse track, which still has
    // its two.
    for (Case c :
         {Case{false, false, 0, 0, 0}, Case{true, false, 2, 1, 12}, Case{true, true, 0, 0, 0}}) {
        node.SetDrawLines(c.draw);
        if (c.emptyDirect) node.data->DirectWayPoints.clear();
        eng::DebugDraw::Clear();
        runtime.Step();
        int blue = 0, red = 0, white = 0;
        for (const auto& s : eng::DebugDraw::Lines()) {
            blue += s.color == eng::Color::blue();
            red += s.color == eng::Color::red();
            white += s.color == eng::Color::white();
        }
        EXPECT_EQ(blue, c.blue);
        EXPECT_EQ(red, c.red);
        EXPECT_EQ(white, c.white);
        if (c.blue > 0) {
            // In world space, through the node root.
            EXPECT_EQ(eng::DebugDraw::Lines()[1].start, Vector3(12, 0, 0));
        }
    }
}

}  // namespace
