/*
 * Runs the metrocab-author program as a separate process and checks its exit code, its messages
 * and the files it leaves. The tests go through Author, which returns the exit code and both
 * output streams. They expect 0 for success, 2 for bad arguments and 3 for data the tool refuses.
 * Tests that need damaged or rewritten data work on a copy in a temporary folder named after the
 * process id, and the shipped data serves as the reference.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/RunProgram.h"
#include "track/DefaultDataDir.h"

namespace fs = std::filesystem;

namespace {

// The metrocab-author built beside this test binary.
fs::path Tool() {
    return metro::testing::BuiltProgram("tools/metrocab-author");
}

using ToolRun = metro::testing::ProgramRun;

// Waits for the tool to end. RunProgram passes stderr through a file named after this process and
// the program, so calls must come one after another.
ToolRun Author(const std::vector<std::string>& args) {
    return metro::testing::RunProgram(Tool(), args);
}

struct AuthorToolTest : ::testing::Test {
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so a build without the tool
        // reports skipped tests, not failures.
        if (!fs::exists(Tool())) GTEST_SKIP() << "metrocab-author is not built at " << Tool();
    }
};

TEST_F(AuthorToolTest, HelpAndBadArguments) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* fragment;  // in stdout for 0, in stderr otherwise
    };
    const Case cases[] = {
        {{"--help"}, 0, "usage: metrocab-author <command>"},
        {{"rails", "--help"}, 0, "usage: metrocab-author rails"},
        {{"lines", "--help"}, 0, "--seed N"},
        {{"layout", "--help"}, 0, "station_markers"},
        {{"validate", "--help"}, 0, "usage: metrocab-author validate"},
        {{}, 2, "a command is needed"},
        {{"draw"}, 2, "unknown command 'draw'"},
        {{"lines", "--seed", "ten"}, 2, "option --seed expects a whole number"},
        {{"validate", "--seed", "1"}, 2, "unknown argument '--seed'"},
        {{"validate", "--data"}, 2, "option --data needs a value"},
        {{"layout"}, 2, "layout needs a marker FILE"},
    };
    for (const Case& c : cases) {
        ToolRun r = Author(c.args);
        // The label holds at most two arguments: {"lines", "--seed", "ten"} is reported as "lines
        // --seed".
        std::string what =
            c.args.empty() ? "(none)" : c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "");
        EXPECT_EQ(r.status, c.status) << what;
        // The streams are collected apart, so this also checks that help goes to stdout and
        // complaints go to stderr.
        const std::string& text = c.status == 0 ? r.out : r.err;
        EXPECT_NE(text.find(c.fragment), std::string::npos) << what << ": " << text;
        if (c.status == 2) {
            // One line, naming the program.
            EXPECT_EQ(r.err.rfind("metrocab-author: ", 0), 0u) << r.err;
            // The first newline must be the last character. Empty text would pass here, since npos
            // equals 0 - 1, but it fails the prefix check above.
            EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        }
    }
}

TEST_F(AuthorToolTest, ValidateAcceptsTheShippedDataAndRefusesDamagedCopies) {
    std::string data = metro::DefaultDataDir();
    // The undamaged data must pass first, or the refusals below would prove nothing about the
    // damage.
    ToolRun ok = Author({"validate", "--data", data});
    EXPECT_EQ(ok.status, 0) << ok.err;

    fs::path dir = fs::temp_directory_path() / ("author_data_" + std::to_string(::getpid()));
    std::ifstream in(data + "/lines.json", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    const std::string lines = s.str();
    struct Case {
        std::string text;
        const char* fragment;
    };
    std::string bad_id = lines;
    // 18 is the length of the text searched for, so exactly that text is swapped, at its first
    // occurrence. If the shipped catalogue no longer contains it, find gives npos and replace
    // throws std::out_of_range, which fails the test; the next replacement works the same way with
    // 17 characters.
    bad_id.replace(bad_id.find("\"type\": 1, \"id\": 3"), 18, "\"type\": 1, \"id\": 9");
    std::string bad_type = lines;
    bad_type.replace(bad_type.find("\"inversed\": false"), 17, "\"inversed\": 0");
    const Case cases[] = {
        {lines.substr(0, lines.size() / 2), "lines.json:"},
        {bad_id, "Lines[0].Nodes[1].id: no tunnel template 9"},
        {bad_type, ".inversed: expected a bool, found a number"},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty folder with intact rails, so the altered lines.json is
        // the only thing to object to.
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy(data + "/rails", dir / "rails", fs::copy_options::recursive);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the tool starts.
        std::ofstream(dir / "lines.json", std::ios::binary) << c.text;
        ToolRun r = Author({"validate", "--data", dir.string()});
        EXPECT_EQ(r.status, 3) << c.fragment;
        EXPECT_NE(r.err.find((dir / "lines.json").string()), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.fragment), std::string::npos) << r.err;
    }
    fs::remove_all(dir);
}

// Binary mode keeps the bytes unchanged for the exact comparisons below. A file that cannot be
// opened gives an empty string.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A straight line with one station: end, lead-in, station, lead-in, end.
std::string ShortLine(const std::string& name, const std::string& second_lead_in_z) {
    // Only the name and the z of the second lead-in vary. With "800" the pieces join; "1000" moves
    // that lead-in 200 further along while the station and the end stay put, which opens a gap.
    // Both values are pasted into the JSON unescaped, so a name must not contain quotes or
    // backslashes.
    return R"({"Name": ")" + name + R"(", "stations": ["Only"],
 "ends": [{"position": [0, 0, 0], "rotation": [0, 180, 0]},
          {"position": [0, 0, 1400], "rotation": [0, 0, 0]}],
 "tunnels": [{"name": "T4", "position": [0, 0, 0], "rotation": [0, 0, 0]},
             {"name": "T4", "position": [0, 0, )" +
           second_lead_in_z + R"(], "rotation": [0, 0, 0]}],
 "station_markers": [{"name": "S1", "position": [0, 0, 600], "rotation": [0, 0, 0]}]})";
}

// layout writes a catalogue only when the whole of it reads as the game and `validate` read it;
// otherwise it exits 3 with the reason and the old file stays byte for byte.
TEST_F(AuthorToolTest, LayoutWritesOnlyACatalogueTheGameAccepts) {
    const std::string data = metro::DefaultDataDir();
    // Read before the tool runs, to compare with both the copies and the default folder
    // afterwards.
    const std::string shipped = ReadAll(data + "/lines.json");
    const fs::path dir =
        fs::temp_directory_path() / ("author_layout_" + std::to_string(::getpid()));
    const fs::path markers = dir / "markers.json";
    const fs::path lines = dir / "data" / "lines.json";
    struct Case {
        const char* what;
        std::string markers;
        int status;
        const char* fragment;  // in stderr when refused
    };
    // The first and third cases have the same geometry and differ only in the name, so the third
    // is refused for what it does to the catalogue, not for its own pieces.
    const Case cases[] = {
        {"a line whose pieces join", ShortLine("Short line", "800"), 0, ""},
        {"a gap between the station and the lead-in", ShortLine("Short line", "1000"), 3,
         "m apart on the direct track (nothing written)"},
        {"line 1 replaced by one without the missions' stations", ShortLine("Ligne 5", "800"), 3,
         "which line 1 does not have (nothing written)"},
    };
    for (const Case& c : cases) {
        // A fresh copy each time, so the line accepted in the first case is not in the catalogue
        // of the next.
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        fs::copy(data + "/rails", dir / "data" / "rails", fs::copy_options::recursive);
        fs::copy_file(data + "/lines.json", lines);
        std::ofstream(markers, std::ios::binary) << c.markers;
        ToolRun r = Author({"layout", markers.string(), "--data", (dir / "data").string()});
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.err;
        // Holds for accepted and refused markers alike: no temporary file may stay beside the
        // catalogue.
        EXPECT_FALSE(fs::exists(lines.string() + ".tmp")) << c.what;
        if (c.status == 0) {
            EXPECT_NE(ReadAll(lines).find("\"Short line\""), std::string::npos) << c.what;
            // A second run reads the written file from disk, so layout's own success is confirmed
            // by validate.
            ToolRun v = Author({"validate", "--data", (dir / "data").string()});
            EXPECT_EQ(v.status, 0) << c.what << ": " << v.err;
        } else {
            // Comparing inside EXPECT_TRUE keeps a failure from printing both catalogues in full.
            EXPECT_TRUE(ReadAll(lines) == shipped) << c.what << ": the catalogue was changed";
            EXPECT_NE(r.err.find(lines.string()), std::string::npos) << r.err;
            EXPECT_NE(r.err.find(c.fragment), std::string::npos) << c.what << ": " << r.err;
        }
    }

    // Without --data nor --out it refuses, and the default data folder stays as it is; with
    // --out alone it reads the default catalogue and writes only the file it was given.
    std::ofstream(markers, std::ios::binary) << ShortLine("Short line", "800");
    // The folder of the last case still exists and its marker file now holds a line that was
    // accepted above, so the refusal can only come from the missing option.
    ToolRun bare = Author({"layout", markers.string()});
    EXPECT_EQ(bare.status, 2) << bare.err;
    EXPECT_NE(bare.err.find("--out FILE"), std::string::npos) << bare.err;
    const fs::path out = dir / "elsewhere.json";
    ToolRun to_out = Author({"layout", markers.string(), "--out", out.string()});
    EXPECT_EQ(to_out.status, 0) << to_out.err;
    EXPECT_NE(ReadAll(out).find("\"Short line\""), std::string::npos);
    // Covers both runs above, the refused one and the one that wrote elsewhere.
    EXPECT_TRUE(ReadAll(data + "/lines.json") == shipped) << "the default data was written";
    // A failed EXPECT does not end the test, so the folder is removed after failed checks too.
    fs::remove_all(dir);
}

}  // namespace
