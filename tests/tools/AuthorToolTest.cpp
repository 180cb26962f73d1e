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

ToolRun Author(const std::vector<std::string>& args) {
    return metro::testing::RunProgram(Tool(), args);
}

struct AuthorToolTest : ::testing::Test {
    void SetUp() override {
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
        std::string what =
            c.args.empty() ? "(none)" : c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "");
        EXPECT_EQ(r.status, c.status) << what;
        const std::string& text = c.status == 0 ? r.out : r.err;
        EXPECT_NE(text.find(c.fragment), std::string::npos) << what << ": " << text;
        if (c.status == 2) {
            // One line, naming the program.
            EXPECT_EQ(r.err.rfind("metrocab-author: ", 0), 0u) << r.err;
            EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        }
    }
}

TEST_F(AuthorToolTest, ValidateAcceptsTheShippedDataAndRefusesDamagedCopies) {
    std::string data = metro::DefaultDataDir();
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
    bad_id.replace(bad_id.find("\"type\": 1, \"id\": 3"), 18, "\"type\": 1, \"id\": 9");
    std::string bad_type = lines;
    bad_type.replace(bad_type.find("\"inversed\": false"), 17, "\"inversed\": 0");
    const Case cases[] = {
        {lines.substr(0, lines.size() / 2), "lines.json:"},
        {bad_id, "Lines[0].Nodes[1].id: no tunnel template 9"},
        {bad_type, ".inversed: expected a bool, found a number"},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy(data + "/rails", dir / "rails", fs::copy_options::recursive);
        std::ofstream(dir / "lines.json", std::ios::binary) << c.text;
        ToolRun r = Author({"validate", "--data", dir.string()});
        EXPECT_EQ(r.status, 3) << c.fragment;
        EXPECT_NE(r.err.find((dir / "lines.json").string()), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.fragment), std::string::npos) << r.err;
    }
    fs::remove_all(dir);
}

}  // namespace
