#include <gtest/gtest.h>

#include <string>

#include "app/Version.h"
#include "content/scenes/RideControls.h"
#include "tests/support/RunProgram.h"

namespace {

using metro::testing::BuiltProgram;
using metro::testing::RunProgram;

TEST(ExecutablesTest, EachTellsItsVersionOnOneLine) {
    for (const char* relative : {"app/metrocab", "app/metrocab-sim", "tools/metrocab-author"}) {
        const auto program = BuiltProgram(relative);
        if (!std::filesystem::exists(program)) GTEST_SKIP() << program << " is not built";
        const auto run = RunProgram(program, {"--version"});
        EXPECT_EQ(run.status, 0) << relative;
        EXPECT_EQ(run.out, program.filename().string() + " " + metro::kMetroVersion + "\n");
        EXPECT_EQ(run.err, "") << relative;
    }
}

TEST(ExecutablesTest, TheGamesHelpListsEveryRideControl) {
    const auto program = BuiltProgram("app/metrocab");
    if (!std::filesystem::exists(program)) GTEST_SKIP() << program << " is not built";
    const auto run = RunProgram(program, {"--help"});
    ASSERT_EQ(run.status, 0);
    for (const auto& control : metro::content::kRideControls) {
        const auto at = run.out.find(std::string(control.action));
        ASSERT_NE(at, std::string::npos) << control.action;
        const auto line = run.out.substr(at, run.out.find('\n', at) - at);
        EXPECT_NE(line.find(std::string(control.keys)), std::string::npos) << line;
        EXPECT_NE(line.find(std::string(control.gamepad)), std::string::npos) << line;
    }
}

}  // namespace
