/*
 * Checks the settings Application keeps, which URLs it hands to its opener, and how a spawned
 * opener passes a URL to an outside program. The fixture installs a recording opener and
 * afterwards puts the static Application state back, since that state outlives a test. The spawn
 * tests run a generated shell script that saves its arguments to a file; they open a URL, reap the
 * child, and then read the file.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/backends/null/RecordingUrlOpener.h"
#include "engine/backends/posix/SpawnUrlOpener.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

struct ApplicationFixture : ::testing::Test {
    // Borrowed pointer: ownership moves away in SetUp, so it is good only while that recorder
    // stays installed.
    RecordingUrlOpener* opened = nullptr;
    void SetUp() override {
        auto recorder = std::make_unique<RecordingUrlOpener>();
        opened = recorder.get();
        Application::SetUrlOpener(std::move(recorder));
    }
    void TearDown() override {
        Application::SetUrlOpener(nullptr);
        Application::SetIdentifier(std::string(Application::kDefaultIdentifier));
        Application::SetSleepTimeout(Application::SystemSetting);
        Application::CancelQuit();
    }
};

// A URL that a shell would have split, expanded or run.
const std::string kNastyUrl =
    "https://example.com/a b?q=\"x\"&r='y';touch PWNED;$(touch PWNED) `touch PWNED` $HOME|*";

}  // namespace

TEST_F(ApplicationFixture, SettingsAndQuitRequest) {
    EXPECT_EQ(Application::identifier(), "com.studio.metrocab");
    Application::SetIdentifier("com.other.game");
    EXPECT_EQ(Application::identifier(), "com.other.game");

    EXPECT_EQ(Application::sleepTimeout(), Application::SystemSetting);
    Application::SetSleepTimeout(Application::NeverSleep);
    EXPECT_EQ(Application::sleepTimeout(), Application::NeverSleep);

    EXPECT_FALSE(Application::quitRequested());
    Application::Quit();
    EXPECT_TRUE(Application::quitRequested());
    EXPECT_EQ(Application::platform(), RuntimePlatform::Linux);
}

TEST_F(ApplicationFixture, OpenUrlHandsUrlsOverAndRefusesWhatIsNoUrl) {
    EXPECT_TRUE(Application::OpenURL("market://details?id=com.studio.game"));
    EXPECT_TRUE(Application::OpenURL(kNastyUrl));
    // The capture starts after the two accepted URLs. The seven strings below cover empty input,
    // options, plain paths, a scheme starting with a digit and an embedded newline; one refusal
    // each gives the 7.
    LogCapture log;
    for (const char* bad : {"", "-help", "--version", "/usr/bin/xterm", "relative/file.html",
                            "1http://x", "https://x\n-y"}) {
        EXPECT_FALSE(Application::OpenURL(bad)) << bad;
    }
    EXPECT_EQ(log.Count(LogLevel::Warning, "Application.OpenURL: refused"), 7);
    EXPECT_EQ(opened->opened(),
              (std::vector<std::string>{"market://details?id=com.studio.game", kNastyUrl}));
}

namespace {

// The script builds its output in a .tmp file and moves it to out as its last step, so out is
// either absent or complete. For the single argument ab it holds 1, a newline, ab and a NUL byte.
struct OpenerScript {
    fs::path dir;
    fs::path script;
    fs::path out;
    OpenerScript() {
        std::string pattern = (fs::temp_directory_path() / "metrocab-open-XXXXXX").string();
        dir = ::mkdtemp(pattern.data());
        script = dir / "fake opener";  // a space in the program's own path too
        out = dir / "argv";
        // Writes its argument count, then each argument followed by a NUL byte.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" > \"$0.tmp\"\n"
                                 "for a in \"$@\"; do printf '%s\\0' \"$a\" >> \"$0.tmp\"; done\n"
                                 "mv \"$0.tmp\" '"
                              << out.string() << "'\n";
        // The stream above is a temporary that closes at the end of its statement; Linux refuses
        // to execute a file still open for writing.
        fs::permissions(script, fs::perms::owner_all);
    }
    ~OpenerScript() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string Received() const {
        std::ifstream in(out, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

}  // namespace

TEST(SpawnUrlOpener, PassesTheUrlAsOneUntouchedArgument) {
    OpenerScript fake;
    SpawnUrlOpener opener(fake.script.string());
    const std::string marker = (fake.dir / "PWNED").string();  // what a shell would make
    const std::string url = kNastyUrl + ";touch " + marker + ";$(touch " + marker + ")";
    LogCapture log;
    ASSERT_TRUE(opener.Open(url));
    // Reaping comes before Received because the script runs in its own process and puts its output
    // in place last.
    EXPECT_EQ(opener.Reap(true), 0u);
    // The NUL is added as a counted string; a "\0" literal would end at once and add nothing.
    EXPECT_EQ(fake.Received(), "1\n" + url + std::string(1, '\0'));
    EXPECT_FALSE(fs::exists(marker));
    EXPECT_EQ(log.entries().size(), 0u);
}

TEST(SpawnUrlOpener, ReportsAMissingOrFailingOpener) {
    LogCapture log;
    SpawnUrlOpener missing("/nonexistent/metrocab-opener");
    EXPECT_FALSE(missing.Open("https://example.com/"));
    EXPECT_EQ(log.Count(LogLevel::Warning, "could not start '/nonexistent/metrocab-opener'"), 1);

    SpawnUrlOpener failing("false");  // found in PATH, exits 1
    // Open tells only whether the program started, so it is true here; the exit status appears as
    // a warning once the child is reaped.
    EXPECT_TRUE(failing.Open("https://example.com/x"));
    EXPECT_EQ(failing.Reap(true), 0u);
    EXPECT_EQ(log.Count(LogLevel::Warning,
                        "'false' could not open 'https://example.com/x' (exit status 1)"),
              1);
}

TEST(SpawnUrlOpener, WorksBehindApplicationOpenUrl) {
    OpenerScript fake;
    auto owned = std::make_unique<SpawnUrlOpener>(fake.script.string());
    // Taken before the move so that Reap can still be called; it is good until the opener is
    // replaced below.
    SpawnUrlOpener& opener = *owned;
    Application::SetUrlOpener(std::move(owned));
    EXPECT_FALSE(Application::OpenURL("-x"));  // never reaches the program
    EXPECT_TRUE(Application::OpenURL("https://example.com/?a=1;b=2"));
    opener.Reap(true);
    EXPECT_EQ(fake.Received(), std::string("1\nhttps://example.com/?a=1;b=2") + '\0');
    Application::SetUrlOpener(nullptr);
}
