/*
 * Launches the built programs as separate processes and judges them by their exit status and what
 * they print. The tests cover the version line, the help text against the table of ride controls,
 * and the report of the first picture. A test is skipped when a program it needs has not been
 * built, and the last one also when there is no display.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "app/Version.h"
#include "content/scenes/RideControls.h"
#include "engine/backends/glfw/GlfwWindow.h"
#include "tests/support/RunProgram.h"

namespace {

using metro::testing::BuiltProgram;
using metro::testing::RunProgram;

TEST(ExecutablesTest, EachTellsItsVersionOnOneLine) {
    for (const char* relative : {"app/metrocab", "app/metrocab-sim", "tools/metrocab-author"}) {
        const auto program = BuiltProgram(relative);
        // GTEST_SKIP returns from the whole test, so the programs after a missing one are not
        // tried either.
        if (!std::filesystem::exists(program)) GTEST_SKIP() << program << " is not built";
        const auto run = RunProgram(program, {"--version"});
        EXPECT_EQ(run.status, 0) << relative;
        // The name expected is the bare file name, without the folder it was built in.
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
        // This has to stop the test, because substr throws when it is given npos as the start.
        ASSERT_NE(at, std::string::npos) << control.action;
        // Keys and gamepad must follow the action on the same line. If no newline follows, the
        // count becomes huge and substr cuts it at the end of the text.
        const auto line = run.out.substr(at, run.out.find('\n', at) - at);
        EXPECT_NE(line.find(std::string(control.keys)), std::string::npos) << line;
        EXPECT_NE(line.find(std::string(control.gamepad)), std::string::npos) << line;
    }
}

// What bench/startup.sh reads: the wall-clock time of the first picture, which falls between
// launching the game and its exit, and the CPU used until then.
TEST(ExecutablesTest, TheGameReportsWhenItsFirstPictureWasPresented) {
    const auto program = BuiltProgram("app/metrocab");
    if (!std::filesystem::exists(program)) GTEST_SKIP() << program << " is not built";
    if (!eng::GlfwWindow::DisplayAvailable()) GTEST_SKIP() << "no display (run under xvfb-run)";
    // The process id keeps test processes running at the same time out of each other's save
    // folder.
    const auto save = std::filesystem::temp_directory_path() /
                      ("metro_first_frame_" + std::to_string(::getpid()));
    std::filesystem::create_directories(save);
    const auto seconds = [] {
        // The game's report is compared with these times, so both must count seconds from the
        // system clock's epoch; a steady clock's start would mean nothing here.
        return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    const double launched = seconds();
    const auto run = RunProgram(program, {"--save", save.string(), "--scene", "Menu", "--frames",
                                          "1", "--report-first-frame"});
    const double ended = seconds();
    // Removed before the first assertion, since a failing ASSERT returns and would leave the
    // folder behind.
    std::filesystem::remove_all(save);
    ASSERT_EQ(run.status, 0) << run.err;
    double at = 0, mainCpu = -1, allCpu = -1;
    // sscanf returns how many numbers it converted, so 3 means that the wording matched up to the
    // last of them.
    ASSERT_EQ(std::sscanf(run.out.c_str(),
                          "metrocab: first frame presented at %lf (CPU %lf ms on the main "
                          "thread, %lf ms in all)",
                          &at, &mainCpu, &allCpu),
              3)
        << run.out;
    EXPECT_GT(at, launched);
    EXPECT_LT(at, ended);
    EXPECT_GT(mainCpu, 0);
    // The total includes the main thread, so it cannot be the smaller of the two.
    EXPECT_GE(allCpu, mainCpu);
}

}  // namespace
