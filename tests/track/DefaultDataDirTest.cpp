#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/ExecutableLocation.h"
#include "tests/support/TempDir.h"
#include "track/DefaultDataDir.h"

namespace {

namespace fs = std::filesystem;

// An installed game (<prefix>/bin/metrocab) reads <prefix>/share/metrocab; an executable
// without data beside it (a build tree's) reads the source tree's data/.
TEST(DefaultDataDirTest, AnInstalledGameReadsTheDataBesideIt) {
    metro::testing::TempDir prefix;
    fs::create_directories(prefix.path / "bin");
    const std::string bin = (prefix.path / "bin").string();
    EXPECT_EQ(metro::InstalledDataDir(bin), "") << "no data installed yet";

    fs::create_directories(prefix.path / "share" / "metrocab");
    EXPECT_EQ(metro::InstalledDataDir(bin), "") << "a folder without a catalogue is not data";
    std::ofstream(prefix.path / "share" / "metrocab" / "lines.json") << "{}";
    EXPECT_EQ(metro::InstalledDataDir(bin), (prefix.path / "share" / "metrocab").string());
    EXPECT_EQ(metro::InstalledDataDir(""), "");

    // This test binary sits in the build tree: the source tree's data it is.
    EXPECT_FALSE(eng::ExecutableDirectory().empty());
    EXPECT_TRUE(fs::is_regular_file(fs::path(metro::DefaultDataDir()) / "lines.json"));
}

}  // namespace
