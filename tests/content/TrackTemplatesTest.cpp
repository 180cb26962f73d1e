/*
 * Checks the track templates, the committed rail and line data made for them, and the tools that
 * make and judge that data. A fixture builds a fresh template set for each test, and the tests
 * that need waypoints or lines load the shipped files into it first. Some tests look at the built
 * pieces themselves: order, meshes, stop signs, passenger spots. Others regenerate the data, time
 * the hops, generate a line or damage a copy of the files and compare the outcome with what is
 * committed or expected. Line numbers passed to the tools count from 1, while the Lines vector
 * counts from 0.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "content/track/GameLines.h"
#include "content/track/PixelFont.h"
#include "content/track/StationNameBoard.h"
#include "content/track/TrackAuthoring.h"
#include "content/track/TrackDimensions.h"
#include "content/track/TrackTemplates.h"
#include "engine/gfx/MeshFilter.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifetime.h"
#include "engine/scene/Runtime.h"
#include "rules/StaticData.h"
#include "stations/PassangerSpot.h"
#include "stations/Station.h"
#include "track/DefaultDataDir.h"
#include "track/SubwayGenerator.h"
#include "track/TrackStorage.h"

using namespace metro;
using namespace metro::content;
using eng::Vector3;
using D = TrackDimensions;

namespace {

// Reads in binary so that comparisons are byte for byte. A file that can't be opened gives an
// empty string rather than an error, so a missing file shows up in the caller's comparison or
// search.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces the whole file. The directory must exist already, as a failed open goes unreported
// here; the text is flushed when the stream closes on return.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Members are constructed in the order written and destroyed in reverse, so the runtime exists
// before Build() makes its game objects and outlives the template set. Each test gets its own
// fixture, so one may load rails or destroy the holder without touching the next.
struct TrackTemplatesTest : ::testing::Test {
    eng::Runtime runtime;
    TrackTemplates templates = TrackTemplates::Build();
    std::string data = DefaultDataDir();

    // The ASSERT leaves only this helper, not the test that called it: after a failed load the
    // test goes on and reports its own failures as well.
    void LoadShippedRails() {
        DataError error;
        ASSERT_TRUE(templates.LoadRails(data, error)) << error.ToString();
    }
    // EXPECT is used because an ASSERT can't stand in a function that returns a value. The
    // template counts go in with the path, so the lines are read against the set built here.
    SubwayData ShippedLines() {
        SubwayData lines;
        DataError error;
        EXPECT_TRUE(
            TrackStorage::ReadSubwayData(data + "/lines.json", templates.Counts(), lines, error))
            << error.ToString();
        return lines;
    }
};

TEST_F(TrackTemplatesTest, TemplatesComeInTheGeneratorsOrderEachWithItsOwnRails) {
    std::vector<std::string> names;
    for (const auto& p : templates.pieces) names.push_back(p.name);
    // The order matters because lines name a piece by its position within its kind, counted from
    // 0: TunnelLeadIn is the fourth tunnel and so has id 3, StationIsland is station 1.
    EXPECT_EQ(names, (std::vector<std::string>{"TunnelShort", "TunnelLong", "TunnelCurveLeft",
                                               "TunnelLeadIn", "TunnelCurveRight", "StationSide",
                                               "StationIsland", "EndLoop"}));
    ASSERT_EQ(templates.tunnels.size(), 5u);
    ASSERT_EQ(templates.stations.size(), 2u);
    EXPECT_EQ(templates.Counts().tunnels, 5);
    EXPECT_EQ(templates.Counts().stations, 2);
    // What the game's data check knows without building anything agrees with what is built.
    EXPECT_EQ(names, TrackTemplates::Names());
    EXPECT_EQ(TrackTemplates::KindCounts().tunnels, templates.Counts().tunnels);
    EXPECT_EQ(TrackTemplates::KindCounts().stations, templates.Counts().stations);
    EXPECT_FALSE(templates.holder->activeSelf());
    // Collects the address of each piece's rail data. Two pieces sharing one object would leave
    // the set smaller than the list of pieces, which the size check after the loop catches.
    std::set<const RailData*> rails;
    int oncoming = 0;
    for (const auto& p : templates.pieces) {
        SubwayNode& n = *p.node;
        ASSERT_TRUE(n.data) << p.name;
        rails.insert(n.data.get());
        // Adds 1 for a piece whose log is "5" and 0 otherwise; after the loop exactly one piece,
        // the second tunnel, may have it.
        oncoming += n.data->log == "5";
        EXPECT_NE(n.transform().Find("EnterKey"), nullptr) << p.name;
        EXPECT_NE(n.transform().Find("ExitKey"), nullptr) << p.name;
        ASSERT_TRUE(n.source) << p.name;
        EXPECT_EQ(n.source->transform().parent(), &n.transform());
        auto* collider = n.source->GetComponent<eng::MeshCollider>();
        ASSERT_NE(collider, nullptr) << p.name;
        EXPECT_GT(collider->sharedMesh()->triangleCount(), 0u);
        EXPECT_NE(n.source->GetComponent<eng::MeshFilter>(), nullptr) << p.name;
    }
    EXPECT_EQ(rails.size(), templates.pieces.size());
    EXPECT_EQ(oncoming, 1);
    EXPECT_EQ(templates.tunnels[1]->data->log, "5");
    // Tunnel 4, the lead-in, is straight.
    eng::Transform& exit = *templates.tunnels[3]->transform().Find("ExitKey");
    EXPECT_EQ(exit.localPosition(), Vector3(0, 0, D::lead_in_tunnel));
    EXPECT_EQ(exit.localEulerAngles().y, 0.0f);
    for (const auto& p : templates.pieces) {
        // rfind with position 0 can match only at the start, so this is a prefix test. "EndLoop"
        // has neither prefix and falls through to Finish.
        NodeType want = p.name.rfind("Tunnel", 0) == 0    ? NodeType::Tunnel
                        : p.name.rfind("Station", 0) == 0 ? NodeType::Station
                                                          : NodeType::Finish;
        EXPECT_EQ(p.node->type, want) << p.name;
    }
    // The end piece has its buffer stop.
    EXPECT_NE(templates.finish->source->transform().Find("Fittings"), nullptr);
}

// The pieces' meshes are built for the templates that need them, shared between templates
// built while others live (every ride's copies are), and freed with the last of them, so that
// the menu after a ride holds none.
TEST_F(TrackTemplatesTest, PieceMeshesLiveAsLongAsSomeTemplateHoldsThem) {
    // Lists two meshes per piece, the drawn one and then the collider's, so eight pieces give 16
    // entries and entry 0 is the first piece's drawn mesh. The returned pointers own the meshes
    // and keep them alive while the list exists.
    auto meshesOf = [](const TrackTemplates& t) {
        std::vector<std::shared_ptr<eng::Mesh>> out;
        for (const auto& p : t.pieces) {
            eng::GameObject& source = *p.node->source;
            out.push_back(source.GetComponent<eng::MeshFilter>()->sharedMesh());
            out.push_back(source.GetComponent<eng::MeshCollider>()->sharedMesh());
        }
        return out;
    };
    std::vector<std::shared_ptr<eng::Mesh>> first = meshesOf(templates);
    ASSERT_EQ(first.size(), 16u);
    TrackTemplates second = TrackTemplates::Build();
    // Compares pointers, not contents: the second set must hold the very same mesh objects.
    EXPECT_EQ(meshesOf(second), first);

    // Weak pointers watch the meshes without keeping them alive.
    std::vector<std::weak_ptr<eng::Mesh>> watched(first.begin(), first.end());
    const std::size_t vertices = first[0]->vertexCount();
    // The test's own owning pointers must go before the holders are destroyed, or they alone would
    // keep every mesh alive and the last check would fail. The vertex count is taken beforehand
    // because first[0] is gone after this.
    first.clear();
    eng::DestroyImmediate(*second.holder);
    for (const auto& w : watched) EXPECT_FALSE(w.expired()) << "still held by the first set";
    eng::DestroyImmediate(*templates.holder);
    for (const auto& w : watched) EXPECT_TRUE(w.expired()) << "freed with the last template";

    TrackTemplates again = TrackTemplates::Build();
    const std::shared_ptr<eng::Mesh> rebuilt = meshesOf(again)[0];
    ASSERT_TRUE(rebuilt);
    // The old meshes are freed by now, so a rebuilt one can be compared only by its contents, here
    // the vertex count.
    EXPECT_EQ(rebuilt->vertexCount(), vertices);
}

TEST_F(TrackTemplatesTest, StationsCarryTheirStopsCamerasSpotsAndNames) {
    LoadShippedRails();
    // A station template's index and the platform_at_right expected of it.
    struct Case {
        int index;
        bool right;
    };
    for (Case c : {Case{0, true}, Case{1, false}}) {
        SubwayNode& node = *templates.stations[std::size_t(c.index)];
        const Station* st = node.GetComponent<Station>();
        ASSERT_NE(st, nullptr);
        EXPECT_EQ(st->platform_at_right, c.right);
        for (bool direct : {true, false}) {
            ASSERT_TRUE(st->GetStopSign(direct));
            EXPECT_FALSE(st->GetStopSign(direct)->activeSelf());  // shown on arrival only
            ASSERT_TRUE(st->GetCameraSpot(direct));
            // The stop sign stands on its own track's centre line, at the platform's far end.
            const auto& w = direct ? node.WayPointDirect() : node.WayPointRevers();
            Vector3 sign = st->GetStopSign(direct)->transform().localPosition();
            Vector3 nearest = w[std::size_t(st->NearestToStopWp(direct))];
            // On evenly spaced points the nearest one is at most half a spacing away; 0.51 leaves
            // a little room for rounding. A sign off its own track's centre line would lie further
            // out.
            EXPECT_LT(Vector3::Distance(sign, nearest), D::point_spacing * 0.51f);
            // Waypoints run in the direction of travel, so an index past the middle means the
            // train stops towards the far end of the hall, for either direction.
            EXPECT_GT(st->NearestToStopWp(direct), int(w.size()) / 2);
            const auto& spots = st->GetPassangerSpots(direct);
            ASSERT_GE(spots.size(), 4u);
            int capacity = 0;
            for (const auto& spot : spots) {
                ASSERT_TRUE(spot);
                EXPECT_GE(spot->MaxCount(), 2);
                EXPECT_FALSE(spot->models.empty());
                capacity += spot->MaxCount();
                // On the platform, on the side the doors open for this direction.
                Vector3 at = spot->transform().localPosition();
                EXPECT_FLOAT_EQ(at.y, D::platform_height);
                float track_x = sign.x;
                // The side flips with the direction. Station 0 has right = true: direct gives
                // true, platform on +x of the track, and reverse gives false, platform on -x.
                // Station 1 is the mirror image. The side is measured from the sign's own x, not
                // from the middle of the piece.
                bool platform_on_plus_x = (direct == c.right);
                EXPECT_EQ(at.x > track_x, platform_on_plus_x) << c.index << direct;
            }
            EXPECT_GE(capacity, 19);  // the largest capacity upgrade's passengers
        }
        int boards = 0;
        for (auto* b : node.gameObject().GetComponentsInChildren<StationNameBoard>(true)) {
            (void)b;
            ++boards;
        }
        EXPECT_GE(boards, 2);
    }
}

// The committed data is what the tools make: the rail walk over the templates and the layout
// of the game's lines with the committed seed, byte for byte. And what the walk finds lies
// midway between each track's two rails, on the running plane.
TEST_F(TrackTemplatesTest, RegeneratingTheDataReproducesTheCommittedFiles) {
    std::string error;
    // The walk has to come first, since RailFiles writes out the rails the templates hold. The
    // shipped rails are deliberately not loaded in this test, or the committed files would be
    // compared with themselves.
    ASSERT_TRUE(TrackAuthoring::ExtractRails(templates, error)) << error;
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing two whole files; only the path
    // and the hint appear.
    for (const auto& [path, text] : TrackAuthoring::RailFiles(templates, data))
        EXPECT_TRUE(ReadText(path) == text)
            << path << " differs from what metrocab-author rails makes";
    SubwayData lines;
    ASSERT_TRUE(TrackAuthoring::LayOutLines(templates, GameLines::kLayoutSeed, lines, error))
        << error;
    EXPECT_TRUE(ReadText(data + "/lines.json") == TrackStorage::ToJson(lines).Dump())
        << "data/lines.json differs from what metrocab-author lines makes";

    for (const auto& p : templates.pieces) {
        // The templates hang under a switched-off holder, so the rays are cast at a copy that is
        // switched on.
        eng::GameObject& copy = eng::Instantiate(p.node->gameObject());
        copy.SetActive(true);
        for (const auto* w : {&p.node->data->DirectWayPoints, &p.node->data->ReversWayPoints}) {
            ASSERT_GE(w->size(), 2u);
            // Samples every seventh inner point. Both neighbours are needed for the direction, so
            // the ends are left out, and a track of only two points gets no samples.
            for (std::size_t i = 1; i + 1 < w->size(); i += 7) {
                Vector3 t = ((*w)[i + 1] - (*w)[i - 1]).normalized();
                // Up crossed with the direction of travel points to the right: travel along +z
                // gives +x. The direction is in the piece's own axes while the ray starts in world
                // space, so this relies on the copy standing unrotated.
                Vector3 right = Vector3::Cross(Vector3::up(), t).normalized();
                Vector3 at = copy.transform().TransformPoint((*w)[i]) + Vector3(0, 0.01f, 0);
                eng::RaycastHit r, l;
                ASSERT_TRUE(eng::Physics::Raycast(at, right, 3.0f, r)) << p.name << " " << i;
                ASSERT_TRUE(eng::Physics::Raycast(at, -right, 3.0f, l)) << p.name << " " << i;
                // Half a gauge to the right and, below, half a gauge to the left, each within 1
                // cm, together put the point midway between the rails.
                EXPECT_NEAR(r.distance, D::gauge * 0.5f, 0.01f) << p.name << " " << i;
                EXPECT_NEAR(l.distance, D::gauge * 0.5f, 0.01f) << p.name << " " << i;
                EXPECT_NEAR((*w)[i].y, 0.0f, 1e-3f);
            }
        }
        // Removed before the next piece is tried, so that rays meet one copy at a time.
        eng::DestroyImmediate(copy);
    }
}

TEST_F(TrackTemplatesTest, ShippedLinesAreTheGamesLinesAndTheirRailsJoin) {
    LoadShippedRails();
    SubwayData lines = ShippedLines();
    const auto& game = GameLines::All();
    ASSERT_EQ(lines.Lines.size(), 8u);
    // Both sizes are settled before the loop, which uses one index for both lists.
    ASSERT_EQ(game.size(), 8u);
    for (std::size_t i = 0; i < game.size(); ++i) {
        const LineInfo& l = lines.Lines[i];
        EXPECT_EQ(l.Name, game[i].Name);
        EXPECT_EQ(l.stations, game[i].stations);
        EXPECT_EQ(l.Nodes.front().type, NodeType::Finish);
        EXPECT_EQ(l.Nodes.back().type, NodeType::Finish);
        std::string problem;
        float widest = 0;
        // CheckJoints counts lines from 1, hence i + 1. It also reports the widest joint it met,
        // which is held to a limit of its own below.
        EXPECT_TRUE(TrackAuthoring::CheckJoints(templates, lines, int(i) + 1,
                                                TrackAuthoring::kJointTolerance, problem, &widest))
            << l.Name << ": " << problem;
        EXPECT_LT(widest, 1.0f) << l.Name;
    }
    EXPECT_EQ(lines.Lines[0].Name, "Ligne 5");
    ASSERT_EQ(lines.Lines[0].stations.size(), 22u);
    EXPECT_EQ(lines.Lines[0].stations.front(), "Bobigny – Pablo Picasso");
    EXPECT_EQ(lines.Lines[0].stations.back(), "Place d'Italie");
    // Every mission's stations, spelled as the mission table spells them, are on line 1.
    std::set<std::string> line1(lines.Lines[0].stations.begin(), lines.Lines[0].stations.end());
    for (int id = 1; id <= StaticData::kLevels; ++id) {
        EXPECT_TRUE(line1.count(StaticData::GetMission(id).station_start)) << id;
        EXPECT_TRUE(line1.count(StaticData::GetMission(id).station_finish)) << id;
    }
}

// A hop at full lever takes 40 to 60 s, and every timed mission leaves time to spare.
TEST_F(TrackTemplatesTest, HopsTakeLessThanAMinuteAndTimedMissionsCanBeWon) {
    LoadShippedRails();
    SubwayData lines = ShippedLines();
    std::vector<float> forth = TrackAuthoring::HopDistances(templates, lines, 1, false);
    std::vector<float> back = TrackAuthoring::HopDistances(templates, lines, 1, true);
    const auto& names = lines.Lines[0].stations;
    ASSERT_EQ(forth.size(), names.size() - 1);
    ASSERT_EQ(back.size(), names.size() - 1);
    for (std::size_t i = 0; i < forth.size(); ++i) {
        // back is listed in the order it is driven, from the last station, so it is read from its
        // end. With 22 stations there are 21 hops: forth[0] and back[20] both join stations 0 and
        // 1.
        for (float d : {forth[i], back[back.size() - 1 - i]}) {
            EXPECT_GE(D::HopSeconds(d), 40.0f) << names[i];
            EXPECT_LE(D::HopSeconds(d), 60.0f) << names[i];
            // With the quickest and the slowest feel too.
            EXPECT_GE(D::HopSeconds(d, 15, 3), 40.0f) << names[i];
            EXPECT_LE(D::HopSeconds(d, 25, 5), 60.0f) << names[i];
        }
    }
    auto index = [&](const std::string& s) {
        return int(std::find(names.begin(), names.end(), s) - names.begin());
    };
    for (int id = 1; id <= StaticData::kLevels; ++id) {
        const Mission& m = StaticData::GetMission(id);
        if (!m.time_limit_challenge) continue;
        int a = index(m.station_start), b = index(m.station_finish);
        float seconds = 0;
        // Sums the same stretch of track either way. From station 3 to 6, s runs over 3, 4, 5 in
        // forth; from 6 to 3 it takes back[17], back[16], back[15].
        for (int s = std::min(a, b); s < std::max(a, b); ++s)
            seconds += D::HopSeconds(a < b ? forth[std::size_t(s)]
                                           : back[back.size() - 1 - std::size_t(s)]);
        // A stop at every station on the way costs a few seconds of creeping to the sign.
        seconds += 5.0f * float(std::abs(a - b));
        // Keeps at least 15% of the limit in hand: a limit of 200 s allows 170 s of driving and
        // stopping.
        EXPECT_LE(seconds, 0.85f * m.time_limit) << "mission " << id;
    }
}

TEST_F(TrackTemplatesTest, DamagedDataIsRefusedNamingFileAndField) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's directory.
    fs::path dir = fs::temp_directory_path() / ("metro_damaged_data_" + std::to_string(::getpid()));
    std::string lines = ReadText(data + "/lines.json");
    // Reports text it can't find. Otherwise a change in the shipped data's spelling or layout
    // would leave the copy undamaged, and the case would fail without saying why.
    auto replaceFirst = [](std::string s, const std::string& from, const std::string& to) {
        std::size_t at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? s : s.replace(at, from.size(), to);
    };
    // One kind of damage, done to a fresh copy of the data, with the parts of the file name, field
    // and message that the refusal must contain.
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> damage;
        const char* file;
        const char* field;
        const char* fragment;
    };
    const Case cases[] = {
        {"truncated",
         [&](const fs::path& d) {
             WriteText((d / "lines.json").string(), lines.substr(0, lines.size() / 3));
         },
         "lines.json", "", "column"},
        {"wrong type",
         [&](const fs::path& d) {
             WriteText((d / "lines.json").string(),
                       replaceFirst(lines, "\"type\": 1", "\"type\": \"1\""));
         },
         "lines.json", ".type", "expected a number, found a string"},
        {"template id out of range",
         [&](const fs::path& d) {
             // With five tunnel templates the valid ids are 0 to 4, so 7 is well-formed JSON that
             // names no piece.
             WriteText((d / "lines.json").string(),
                       replaceFirst(lines, "\"type\": 1, \"id\": 3", "\"type\": 1, \"id\": 7"));
         },
         "lines.json", ".id", "no tunnel template 7"},
        {"a station name missing",
         [&](const fs::path& d) {
             // The comma goes with the name, so the file still parses and only the count is wrong:
             // 21 names for 22 stations.
             WriteText((d / "lines.json").string(), replaceFirst(lines, "\"Hoche\",", ""));
         },
         "lines.json", "Lines[0].stations", "21 names for 22 station pieces"},
        {"a misspelt mission station",
         [&](const fs::path& d) {
             WriteText((d / "lines.json").string(),
                       replaceFirst(lines, "\"Quai de la Rapée\"", "\"Quai de la Rapee\""));
         },
         "lines.json", "Lines[0].stations", "mission 4 uses \"Quai de la Rapée\""},
        {"rails moved",
         [&](const fs::path& d) {
             // Moves one waypoint 4 m sideways. The rail file stays readable by itself; the damage
             // shows only where pieces meet, so the refusal names the nodes in lines.json.
             std::string r = ReadText((d / "rails" / "TunnelShort.json").string());
             WriteText((d / "rails" / "TunnelShort.json").string(),
                       replaceFirst(r, "[2, 0, 0.25]", "[6, 0, 0.25]"));
         },
         "lines.json", "Nodes", "m apart on the"},
        {"one waypoint",
         [&](const fs::path& d) {
             // Only the direct track is short; the reverse one has its two points, so the refusal
             // has one list to name.
             RailData r;
             r.DirectWayPoints = {{2, 0, 0}};
             r.ReversWayPoints = {{-2, 0, 1}, {-2, 0, 0}};
             DataError e;
             TrackStorage::WriteJson((d / "rails" / "StationIsland.json").string(),
                                     TrackStorage::ToJson(r), e);
         },
         "StationIsland.json", "DirectWayPoints", "at least two waypoints"},
        {"rails missing", [&](const fs::path& d) { fs::remove(d / "rails" / "EndLoop.json"); },
         "EndLoop.json", "", "can't open"},
    };
    for (const Case& c : cases) {
        // Each case starts from a clean copy, so that no damage carries over and each refusal
        // belongs to its own case.
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy(data + "/rails", dir / "rails", fs::copy_options::recursive);
        fs::copy_file(data + "/lines.json", dir / "lines.json");
        c.damage(dir);
        DataError error;
        EXPECT_FALSE(TrackAuthoring::Validate(templates, dir.string(), error)) << c.what;
        EXPECT_NE(error.file.find(c.file), std::string::npos) << c.what << ": " << error.ToString();
        EXPECT_NE(error.field.find(c.field), std::string::npos)
            << c.what << ": " << error.ToString();
        EXPECT_NE(error.message.find(c.fragment), std::string::npos)
            << c.what << ": " << error.ToString();
    }
    fs::remove_all(dir);
}

TEST_F(TrackTemplatesTest, NameBoardsShowTheLoadedStationsNames) {
    EXPECT_EQ(PixelFont::Upper("Église de Pantin"), "ÉGLISE DE PANTIN");
    EXPECT_EQ(PixelFont::Upper("L'Haÿ-les-Roses – Bérault"), "L'HAŸ-LES-ROSES – BÉRAULT");
    // Accented capitals carry their marks above the letter, a cedilla below.
    auto glyphs = PixelFont::Layout("EÉÇ");
    ASSERT_EQ(glyphs.size(), 3u);
    // Finds the highest row a glyph uses, and the next lambda the lowest. Rows count upwards from
    // 0 at the foot of a plain letter. The start values lie outside the expected rows, so a glyph
    // without cells fails the checks below.
    auto top = [](const PixelFont::Glyph& g) {
        int t = -9;
        for (auto c : g.cells) t = std::max(t, c.row);
        return t;
    };
    auto bottom = [](const PixelFont::Glyph& g) {
        int b = 9;
        for (auto c : g.cells) b = std::min(b, c.row);
        return b;
    };
    EXPECT_EQ(top(glyphs[0]), PixelFont::Height - 1);
    EXPECT_GT(top(glyphs[1]), PixelFont::Height - 1);
    EXPECT_LT(bottom(glyphs[2]), 0);

    LoadShippedRails();
    SubwayData lines = ShippedLines();
    eng::GameObject& line = eng::GameObject::Create("Line");
    SubwayGenerator& gen = eng::GameObject::Create("Generator").AddComponent<SubwayGenerator>();
    // The generator gets its own copy of the lines, so the names expected below come from an
    // untouched one. All its fields must be set before Load.
    gen.DATA = std::make_shared<SubwayData>(lines);
    gen.tunnels = templates.tunnels;
    gen.stations = templates.stations;
    gen.finish = templates.finish;
    gen.destination = line;
    ASSERT_TRUE(gen.Load(2));
    // Only the pieces near the start stay active, as in a ride; the painter draws every
    // board in the first frame all the same.
    for (int i = 3; i < line.transform().childCount(); ++i)
        line.transform().GetChild(i).gameObject().SetActive(false);
    runtime.Step();
    std::vector<std::string> shown;
    for (auto* b : line.GetComponentsInChildren<StationNameBoard>(true)) {
        ASSERT_NE(b->GetComponent<eng::MeshFilter>(), nullptr);
        EXPECT_GT(b->GetComponent<eng::MeshFilter>()->sharedMesh()->vertexCount(), 0u);
        // A station has at least two boards, so its name comes up several times in a row. Only
        // neighbouring repeats are dropped: A, A, B, B becomes A, B, which still shows a wrong
        // order or a stray name.
        if (shown.empty() || shown.back() != b->shown()) shown.push_back(b->shown());
    }
    std::vector<std::string> want;
    for (const auto& s : lines.Lines[1].stations) want.push_back(PixelFont::Upper(s));
    EXPECT_EQ(shown, want);
    // A longer name gets smaller letters, never a wider plate than allowed.
    auto wide = StationNameBoard::PlateMesh("BOBIGNY – PANTIN – RAYMOND QUENEAU", 0.06f, 11.0f);
    // Extents are half sizes, hence the doubling. The plate may exceed the 11.0 asked for by at
    // most 12 cells of 0.06, so 11.72 in all.
    EXPECT_LE(wide->bounds().extents.x * 2, 11.0f + 12 * 0.06f);
}

TEST_F(TrackTemplatesTest, LayoutToolTurnsMarkersIntoASavedLine) {
    // The markers are out of order on purpose, S2 before S1 and the far tunnel before the near
    // one, so the right sequence can come only from their positions.
    const char* text = R"({
  "Name": "Test line",
  "stations": ["First", "Second"],
  "ends": [{"position": [0, 0, 0], "rotation": [0, 180, 0]},
           {"position": [0, 0, 1800], "rotation": [0, 0, 0]}],
  "tunnels": [{"name": "T4", "position": [0, 0, 1200], "rotation": [0, 0, 0]},
              {"name": "x4 lead-in", "position": [0, 0, 0], "rotation": [0, 0, 0]}],
  "station_markers": [{"name": "S2", "position": [0, 0, 1000], "rotation": [0, 0, 0]},
                      {"name": "S1", "position": [0, 0, 600], "rotation": [0, 0, 0]}]
})";
    eng::JsonError je;
    auto markers = eng::Json::Parse(text, je);
    ASSERT_TRUE(markers) << je.ToString();
    SubwayData catalogue;
    // A line already in the catalogue shows that the new one is added after it rather than
    // replacing it.
    catalogue.Lines.push_back(LineInfo{"Kept", {"x"}, {}});
    DataError error;
    ASSERT_TRUE(TrackAuthoring::LayOutFromMarkers(templates, *markers, "m.json", catalogue, error))
        << error.ToString();
    ASSERT_EQ(catalogue.Lines.size(), 2u);
    const LineInfo& l = catalogue.Lines[1];
    EXPECT_EQ(l.Name, "Test line");
    EXPECT_EQ(l.stations, (std::vector<std::string>{"First", "Second"}));
    std::vector<int> types, ids;
    for (const auto& n : l.Nodes) {
        types.push_back(int(n.type));
        ids.push_back(n.id);
    }
    // From the first end piece by nearest neighbour: lead-in, S1, S2, the other lead-in, end.
    EXPECT_EQ(types, (std::vector<int>{2, 1, 0, 0, 1, 2}));
    // Numbers in marker names count from 1 and ids from 0: "T4" and "x4 lead-in" both give 3, S1
    // gives 0 and S2 gives 1. Along z the pieces stand at 0, 0, 600, 1000, 1200 and 1800.
    EXPECT_EQ(ids, (std::vector<int>{0, 3, 0, 1, 3, 0}));
    EXPECT_EQ(l.Nodes[2].position, Vector3(0, 0, 600));

    // A marker naming a template that does not exist.
    auto bad = *markers;
    // Damages a copy, so the next case starts from good markers again. The error names the entry
    // by its place in the input, tunnels[1], not by its place along the line.
    bad.Find("tunnels")->Items()[1].Set("name", "T9");
    EXPECT_FALSE(TrackAuthoring::LayOutFromMarkers(templates, bad, "m.json", catalogue, error));
    EXPECT_EQ(error.field, "tunnels[1].name");
    EXPECT_EQ(error.file, "m.json");
    auto few = *markers;
    // Drops "Second" and leaves both station markers, so the counts disagree.
    few.Find("stations")->Items().pop_back();
    EXPECT_FALSE(TrackAuthoring::LayOutFromMarkers(templates, few, "m.json", catalogue, error));
    EXPECT_EQ(error.message, "1 names for 2 station markers");
}

}  // namespace
