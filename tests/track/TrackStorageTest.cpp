/*
 * Checks that line catalogues and rail data come through JSON text unchanged, and that bad input
 * is refused with an error that names the place. The table tests start from valid data, turn it
 * into JSON, damage one spot and read it back, so that each expected error has one known cause. A
 * refused read must also leave the caller's output as it was. The last test takes the same
 * catalogue through real files, from a normal write to truncated, missing, oversized and
 * non-regular ones.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>

#include "track/TrackStorage.h"

using namespace metro;
using eng::Json;

namespace {

// A valid catalogue that the tests below damage by index, so the order of its pieces matters: in
// the first line, piece 0 is an end piece, 1 a station and 2 the tunnel. It keeps the rules the
// reader checks: end pieces first and last, and as many names as station pieces (2 for 2, then 1
// for 1). Station id 1 and tunnel id 4 are the highest that kCounts allows. Accented names and
// fractions such as 0.1f, which binary floats can't hold exactly, make the round trip a real test.
SubwayData SmallCatalogue() {
    SubwayData d;
    d.Lines.push_back(LineInfo{"Ligne A",
                               {"Gare de l'Est", "Église de Pantin"},
                               {{NodeType::Finish, 0, false, {0, 0, -1}, {0, 180, 0}},
                                {NodeType::Station, 1, false, {0, 0, 0}, {0, 0, 0}},
                                {NodeType::Tunnel, 4, true, {0.1f, -0.25f, 200.5f}, {0, 359.5f, 0}},
                                {NodeType::Station, 0, false, {3, 0, 800}, {0, 12.25f, 0}},
                                {NodeType::Finish, 0, false, {3, 0, 1000}, {0, 0, 0}}}});
    d.Lines.push_back(LineInfo{"Ligne B",
                               {"Bobigny – Pablo Picasso"},
                               {{NodeType::Finish, 0, false, {}, {}},
                                {NodeType::Station, 0, false, {}, {}},
                                {NodeType::Finish, 0, false, {}, {}}}});
    return d;
}

// Two station templates and five tunnel templates, so valid ids run from 0 to 1 and from 0 to 4.
const TemplateCounts kCounts{2, 5};

// Goes through text instead of handing the tree straight to FromJson, because the callers expect
// errors that carry a line number. If the text doesn't parse, the check is recorded as failed and
// the && keeps the empty result from being dereferenced.
bool ReadBack(const std::string& text, SubwayData& out, DataError& error) {
    eng::JsonError je;
    auto json = Json::Parse(text, je);
    EXPECT_TRUE(json) << je.ToString();
    return json && TrackStorage::FromJson(*json, "lines.json", kCounts, out, error);
}

TEST(TrackStorageTest, CatalogueRoundTripsWithStableText) {
    SubwayData d = SmallCatalogue();
    std::string text = TrackStorage::ToJson(d).Dump();
    SubwayData back;
    DataError error;
    ASSERT_TRUE(ReadBack(text, back, error)) << error.ToString();
    // The comparison covers the coordinates too, so the written digits must be enough to restore
    // the same floats.
    EXPECT_EQ(back, d);
    EXPECT_EQ(TrackStorage::ToJson(back).Dump(), text);
    // Fields in their declared order, one record a line.
    EXPECT_NE(text.find("{\"type\": 2, \"id\": 0, \"inversed\": false, \"position\": [0, 0, -1], "
                        "\"rotation\": [0, 180, 0]}"),
              std::string::npos)
        << text;
    EXPECT_LT(text.find("\"Name\""), text.find("\"stations\""));
    EXPECT_LT(text.find("\"stations\""), text.find("\"Nodes\""));
}

// Runs a table of damaged catalogues. The field path must match exactly, while the message need
// only contain the fragment, so its wording can grow without breaking the test.
TEST(TrackStorageTest, CatalogueErrorsNameTheField) {
    struct Case {
        const char* what;
        std::function<void(Json&)> damage;
        const char* field;
        const char* fragment;
    };
    // Returns a reference into the tree, so a case edits the catalogue in place. The line, its
    // "Nodes" and the index must still exist when it is called.
    auto node = [](Json& j, int line, int n) -> Json& {
        return j.Find("Lines")->Items()[std::size_t(line)].Find("Nodes")->Items()[std::size_t(n)];
    };
    auto lineOf = [](Json& j, int line) -> Json& {
        return j.Find("Lines")->Items()[std::size_t(line)];
    };
    // Every case leaves valid JSON, so the refusal comes from the catalogue checks and not from
    // the parser. Two separate limits are tried on numbers: 1e300 doesn't fit in a float and is
    // "out of range", while 1e12 fits but lies beyond the 200000 m bound and is "out of bounds".
    // The value -200001 shows that the bound holds on the negative side as well.
    const Case cases[] = {
        {"root is an array", [](Json& j) { j = Json::Array(); }, "", "expected an object"},
        {"no lines", [](Json& j) { j.Set("Lines", Json::Array()); }, "Lines", "no line"},
        {"lines not array", [](Json& j) { j.Set("Lines", Json(3)); }, "Lines",
         "expected an array, found a number"},
        {"missing name", [&](Json& j) { lineOf(j, 0) = Json::Object(); }, "Lines[0].Name",
         "missing"},
        {"duplicate name", [&](Json& j) { lineOf(j, 1).Set("Name", "Ligne A"); }, "Lines[1].Name",
         "second line named"},
        {"station not string",
         [&](Json& j) { lineOf(j, 0).Find("stations")->Items()[1] = Json(5); },
         "Lines[0].stations[1]", "expected a string"},
        {"type as string", [&](Json& j) { node(j, 0, 2).Set("type", "1"); },
         "Lines[0].Nodes[2].type", "expected a number, found a string"},
        {"type out of range", [&](Json& j) { node(j, 0, 2).Set("type", 3); },
         "Lines[0].Nodes[2].type", "expected 0 (station), 1 (tunnel) or 2"},
        {"fractional id", [&](Json& j) { node(j, 0, 2).Set("id", 1.5); }, "Lines[0].Nodes[2].id",
         "whole number"},
        {"tunnel id too big", [&](Json& j) { node(j, 0, 2).Set("id", 5); }, "Lines[0].Nodes[2].id",
         "no tunnel template 5 (ids run from 0 to 4)"},
        {"station id negative", [&](Json& j) { node(j, 0, 1).Set("id", -1); },
         "Lines[0].Nodes[1].id", "no station template -1"},
        {"end piece id", [&](Json& j) { node(j, 0, 0).Set("id", 1); }, "Lines[0].Nodes[0].id",
         "end piece template 1"},
        {"inversed as number", [&](Json& j) { node(j, 0, 2).Set("inversed", 1); },
         "Lines[0].Nodes[2].inversed", "expected a bool"},
        {"short position", [&](Json& j) { node(j, 0, 2).Find("position")->Items().pop_back(); },
         "Lines[0].Nodes[2].position", "three numbers"},
        {"rotation element", [&](Json& j) { node(j, 0, 2).Find("rotation")->Items()[1] = Json(); },
         "Lines[0].Nodes[2].rotation[1]", "expected a number"},
        {"huge coordinate",
         [&](Json& j) { node(j, 0, 2).Find("position")->Items()[0] = Json(1e300); },
         "Lines[0].Nodes[2].position[0]", "out of range"},
        // Finite but far beyond any line: the train could not be placed there.
        {"position outside the world",
         [&](Json& j) { node(j, 0, 2).Find("position")->Items()[2] = Json(1e12); },
         "Lines[0].Nodes[2].position[2]", "out of bounds (at most 200000 m"},
        {"negative position outside the world",
         [&](Json& j) { node(j, 0, 3).Find("position")->Items()[0] = Json(-200001.0); },
         "Lines[0].Nodes[3].position[0]", "out of bounds"},
        {"rotation of a billion degrees",
         [&](Json& j) { node(j, 0, 2).Find("rotation")->Items()[1] = Json(1e9); },
         "Lines[0].Nodes[2].rotation[1]", "out of bounds (at most 36000 degrees"},
        {"too many pieces",
         [&](Json& j) {
             // The second line has 3 pieces, and 100000 more make the 100003 in the message. They
             // go in after the first piece so that the line still starts and ends with an end
             // piece.
             Json& nodes = *lineOf(j, 1).Find("Nodes");
             Json tunnel = node(j, 0, 2);
             nodes.Items().insert(nodes.Items().begin() + 1, TrackLimits::kPiecesPerLine, tunnel);
         },
         "Lines[1].Nodes", "100003 pieces, at most 100000"},
        {"too many lines",
         [&](Json& j) {
             // Adds 1000 entries to the 2 lines already there, which gives 1002. The added entries
             // are nulls, yet the error is expected on "Lines" itself, so the count has to be
             // checked before the entries are read.
             for (std::size_t i = 0; i < TrackLimits::kLines; ++i) j.Find("Lines")->Push(Json());
         },
         "Lines", "1002 lines, at most 1000"},
        {"starts with a tunnel", [&](Json& j) { node(j, 1, 0).Set("type", 1); },
         "Lines[1].Nodes[0].type", "starts and ends with an end piece"},
        {"end piece inside",
         [&](Json& j) {
             // The id is changed along with the type because the tunnel's id 4 is no valid end
             // piece id. With id 0, only the position of the piece is wrong.
             node(j, 0, 2).Set("type", 2);
             node(j, 0, 2).Set("id", 0);
         },
         "Lines[0].Nodes[2].type", "only be the first or the last"},
        {"too few names", [&](Json& j) { lineOf(j, 0).Find("stations")->Items().pop_back(); },
         "Lines[0].stations", "1 names for 2 station pieces"},
        {"too many names", [&](Json& j) { lineOf(j, 1).Find("stations")->Push("Extra"); },
         "Lines[1].stations", "2 names for 1 station pieces"},
        {"no station",
         [&](Json& j) {
             // The names are emptied together with the station piece. Otherwise there would be 1
             // name for 0 stations, a second mistake that could be reported in place of the
             // missing station.
             Json& l = lineOf(j, 1);
             l.Find("Nodes")->Items().erase(l.Find("Nodes")->Items().begin() + 1);
             l.Set("stations", Json::Array());
         },
         "Lines[1].Nodes", "at least one station"},
        {"missing Nodes", [&](Json& j) { *lineOf(j, 1).Find("Nodes") = Json(); }, "Lines[1].Nodes",
         "expected an array, found a null"},
    };
    for (const Case& c : cases) {
        // A fresh catalogue for each case, so that no damage carries over to the next.
        Json j = TrackStorage::ToJson(SmallCatalogue());
        c.damage(j);
        SubwayData out;
        DataError error;
        // Stops the test if a damaged catalogue is accepted, since the error checked below would
        // then mean nothing.
        ASSERT_FALSE(ReadBack(j.Dump(), out, error)) << c.what;
        EXPECT_EQ(error.file, "lines.json") << c.what;
        EXPECT_EQ(error.field, c.field) << c.what << ": " << error.ToString();
        EXPECT_NE(error.message.find(c.fragment), std::string::npos)
            << c.what << ": " << error.ToString();
        EXPECT_GT(error.line, 0) << c.what;
        EXPECT_TRUE(out.Lines.empty()) << c.what;  // nothing half-read is handed out
    }
}

TEST(TrackStorageTest, RailDataRoundTripsAndIsChecked) {
    RailData rails;
    // Unequal lengths, 3 and 2, would show up swapped arrays, and two is also the smallest length
    // the reader accepts.
    rails.DirectWayPoints = {{2, 0, 0.25f}, {2.0001f, 0, 2.25f}, {2, 0, 4.1f}};
    rails.ReversWayPoints = {{-2, 0, 4.1f}, {-2, 0, 0.25f}};
    rails.way_length = 4.5f;
    rails.log = "5";
    Json j = TrackStorage::ToJson(rails);
    // Pins the order of the written fields by checking the first and the fourth.
    EXPECT_EQ(j.Members()[0].first, "DirectWayPoints");
    EXPECT_EQ(j.Members()[3].first, "log");
    eng::JsonError je;
    RailData back;
    DataError error;
    ASSERT_TRUE(TrackStorage::FromJson(*Json::Parse(j.Dump(), je), "r.json", back, error));
    EXPECT_EQ(back.DirectWayPoints, rails.DirectWayPoints);
    EXPECT_EQ(back.ReversWayPoints, rails.ReversWayPoints);
    EXPECT_EQ(back.way_length, 4.5f);
    EXPECT_EQ(back.log, "5");

    struct Case {
        std::function<void(Json&)> damage;
        const char* field;
        const char* fragment;
    };
    // The cases count on the sizes set above: taking one of the two reverse points leaves 1, below
    // the minimum of two, and index 2 is the last direct point.
    const Case cases[] = {
        {[](Json& v) { v.Find("ReversWayPoints")->Items().pop_back(); }, "ReversWayPoints",
         "at least two waypoints, has 1"},
        {[](Json& v) { v.Set("DirectWayPoints", Json::Array()); }, "DirectWayPoints", "has 0"},
        {[](Json& v) { v.Find("DirectWayPoints")->Items()[2].Push(1); }, "DirectWayPoints[2]",
         "three numbers"},
        {[](Json& v) { v.Find("DirectWayPoints")->Items()[1].Items()[2] = Json("x"); },
         "DirectWayPoints[1][2]", "expected a number"},
        {[](Json& v) { v.Set("log", 5); }, "log", "expected a string"},
        {[](Json& v) { v.Set("way_length", Json()); }, "way_length", "expected a number"},
        {[](Json& v) { v = Json::Object(); }, "DirectWayPoints", "missing"},
        {[](Json& v) { v.Find("DirectWayPoints")->Items()[1].Items()[0] = Json(1e12); },
         "DirectWayPoints[1][0]", "out of bounds"},
        {[](Json& v) { v.Find("ReversWayPoints")->Items()[0].Items()[1] = Json(-3e5); },
         "ReversWayPoints[0][1]", "out of bounds"},
        {[](Json& v) {
             Json& w = *v.Find("DirectWayPoints");
             // One point over the limit. The new entries repeat a valid point, so the count is the
             // only thing wrong.
             w.Items().resize(TrackLimits::kWayPoints + 1, w.Items()[0]);
         },
         "DirectWayPoints", "100001 waypoints, at most 100000"},
    };
    for (const Case& c : cases) {
        // Damages a copy, because j has to stay valid for the cases that follow.
        Json v = j;
        c.damage(v);
        DataError e;
        // Starts out filled, unlike in the catalogue test, so a reader that cleared or partly
        // overwrote its output before failing would be noticed.
        RailData out = rails;
        EXPECT_FALSE(TrackStorage::FromJson(*Json::Parse(v.Dump(), je), "r.json", out, e))
            << c.field;
        EXPECT_EQ(e.field, c.field) << e.ToString();
        EXPECT_NE(e.message.find(c.fragment), std::string::npos) << e.ToString();
        EXPECT_EQ(out.DirectWayPoints, rails.DirectWayPoints);  // left as it was
    }
}

TEST(TrackStorageTest, FilesAreWrittenWholeAndReadWithTheirErrors) {
    namespace fs = std::filesystem;
    // The process id keeps test runs that go on at the same time out of each other's directory.
    fs::path dir = fs::temp_directory_path() / ("track_storage_" + std::to_string(::getpid()));
    // Clears what an earlier run with the same process id may have left, since a failed ASSERT
    // returns before the clean-up at the end.
    fs::remove_all(dir);
    // Neither the directory nor "sub" exists yet, so WriteJson has to create the whole path.
    std::string path = (dir / "sub" / "lines.json").string();
    DataError error;
    ASSERT_TRUE(TrackStorage::WriteJson(path, TrackStorage::ToJson(SmallCatalogue()), error));
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    SubwayData back;
    ASSERT_TRUE(TrackStorage::ReadSubwayData(path, kCounts, back, error)) << error.ToString();
    EXPECT_EQ(back, SmallCatalogue());

    // A truncated copy: a syntax error with its line and column.
    std::string text;
    {
        // The inner scopes close each stream before the next step. Without the second one, the
        // shortened text might still sit in the buffer when the file is read.
        std::ifstream in(path);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    {
        std::ofstream out(path, std::ios::trunc);
        out << text.substr(0, text.size() / 2);
    }
    EXPECT_FALSE(TrackStorage::ReadSubwayData(path, kCounts, back, error));
    EXPECT_EQ(error.file, path);
    // The dump spreads over many lines, so a cut at half its length is noticed after the first.
    EXPECT_GT(error.line, 1);
    EXPECT_NE(error.ToString().find("column"), std::string::npos) << error.ToString();

    EXPECT_FALSE(TrackStorage::ReadSubwayData((dir / "none.json").string(), kCounts, back, error));
    EXPECT_EQ(error.message, "can't open the file: No such file or directory");

    // Not files to read: refused at once, by what they are (a FIFO would block a plain read).
    EXPECT_FALSE(TrackStorage::ReadSubwayData(dir.string(), kCounts, back, error));
    EXPECT_EQ(error.message, "not a regular file (a directory)");
    const std::string fifo = (dir / "fifo.json").string();
    // Readable and writable by the owner, so that missing permission can't be the reason for the
    // refusal.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(TrackStorage::ReadSubwayData(fifo, kCounts, back, error));
    EXPECT_EQ(error.message, "not a regular file (a FIFO)");
    // Grows the truncated file to one byte over the limit of 16777216. Its content is still broken
    // JSON, so getting the size message shows that the size is checked before the text is parsed.
    fs::resize_file(path, TrackLimits::kFileBytes + 1);
    EXPECT_FALSE(TrackStorage::ReadSubwayData(path, kCounts, back, error));
    EXPECT_EQ(error.message, "too large: 16777217 bytes, at most 16777216");
    fs::remove_all(dir);
}

}  // namespace
