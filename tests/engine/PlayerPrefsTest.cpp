/*
 * Checks integers stored by key, from the static PlayerPrefs calls down to the file on disk.
 * PlayerPrefs loads the values of the store it is given, changes them in memory and hands the
 * store the complete map on Save. The fixture's tests mainly go through that front, while others
 * call FilePrefsStore directly on a temporary folder, often after planting a damaged or odd file
 * there. Results are judged by the values loaded, the files left in the folder and the log entries
 * captured. Two tests fork a child process, one to hold the folder's lock and one to be killed
 * during a save.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/FilePrefsStore.h"
#include "engine/platform/MemoryPrefsStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "tests/support/TempDir.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

using Values = PrefsStore::Values;

using metro::testing::TempDir;

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteFile(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

// Files in the folder besides the lock file.
int CountFiles(const fs::path& dir) {
    int n = 0;
    for (auto it = fs::directory_iterator(dir); it != fs::directory_iterator(); ++it)
        n += it->path().filename() != SaveFolderLock::kFileName;
    return n;
}

// Keys chosen to clash with the file's format: '=' parts key from value, a line break ends an
// entry, %3D is what an escaped '=' looks like, and one key imitates the closing end line. The
// values reach both ends of int.
const Values kOddValues = {
    {"gold", 500},
    {"first time", 0},
    {"AchivLvl_Careful Driver", 3},
    {"a=b", 1},
    {"100%", 2},
    {"%3D", 3},
    {"two\nlines\r\n", 4},
    {"end 1 00000000", 5},
    {"", 6},
    {"Église de Pantin – ✓", 7},
    {"min", INT_MIN},
    {"max", INT_MAX},
};

// PlayerPrefs is shared by the whole process, so each test puts the default store back. Otherwise
// the next one would start with these values, or with a store on a folder that is gone.
struct PrefsFixture : ::testing::Test {
    void TearDown() override { PlayerPrefs::SetStore(nullptr); }
};

}  // namespace

TEST_F(PrefsFixture, KeepsIntegersByKeyAndSavesOnlyChanges) {
    auto owned = std::make_unique<MemoryPrefsStore>(Values{{"gold", 100}, {"first time", 1}});
    // PlayerPrefs takes over the store, so this reference, taken before the move, is the test's
    // way to look at it; it is good only while that store stays installed.
    MemoryPrefsStore& store = *owned;
    PlayerPrefs::SetStore(std::move(owned));

    EXPECT_EQ(PlayerPrefs::GetInt("gold"), 100);
    EXPECT_TRUE(PlayerPrefs::HasKey("first time"));
    EXPECT_FALSE(PlayerPrefs::HasKey("level"));
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("line", 1), 1);

    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(store.saveCount(), 0);  // nothing changed
    PlayerPrefs::SetInt("gold", 100);
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(store.saveCount(), 0);  // same value

    PlayerPrefs::SetInt("gold", 250);
    PlayerPrefs::SetInt("AchivVal_Speed Lover", 97);
    PlayerPrefs::DeleteKey("first time");
    PlayerPrefs::DeleteKey("never there");
    EXPECT_EQ(store.saved().at("gold"), 100);  // not before Save
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(store.saveCount(), 1);
    EXPECT_EQ(store.saved(), (Values{{"gold", 250}, {"AchivVal_Speed Lover", 97}}));

    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("gold"));
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_TRUE(store.saved().empty());
}

// Saves with the same keys copy only the numbers; a save with other keys replaces them all.
TEST_F(PrefsFixture, MemoryStoreKeepsEachSaveWhetherTheKeysChangeOrNot) {
    MemoryPrefsStore store(Values{{"gold", 1}, {"level", 2}});
    // The third save swaps level for line and still has two keys, so a check of the number of keys
    // alone would take it for the same set. The later ones grow, shrink and empty the map.
    const Values saves[] = {
        {{"gold", 5}, {"level", 2}},
        {{"gold", 7}, {"level", 3}},
        {{"gold", 7}, {"line", 3}},
        {{"gold", 7}, {"level", 3}, {"line", 3}},
        {{"gold", 0}},
        {},
    };
    for (const Values& values : saves) {
        EXPECT_TRUE(store.Save(values));
        EXPECT_EQ(store.saved(), values);
        EXPECT_EQ(store.Load(), values);
    }
    EXPECT_EQ(store.saveCount(), 6);
}

TEST_F(PrefsFixture, InstallingAStoreLoadsItAndDropsUnsavedChanges) {
    PlayerPrefs::SetInt("gold", 5);
    PlayerPrefs::SetStore(std::make_unique<MemoryPrefsStore>(Values{{"level", 4}}));
    EXPECT_FALSE(PlayerPrefs::HasKey("gold"));
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 4);
    PlayerPrefs::SetStore(nullptr);  // back to an empty memory store
    EXPECT_TRUE(PlayerPrefs::values().empty());
}

TEST_F(PrefsFixture, FileRoundTripWithOddKeys) {
    TempDir dir("metrocab-prefs");
    const std::string saveDir = dir.str() + "/nested/save";  // made on the first save
    PlayerPrefs::SetStore(std::make_unique<FilePrefsStore>(saveDir));
    EXPECT_TRUE(PlayerPrefs::values().empty());
    for (const auto& [key, value] : kOddValues) PlayerPrefs::SetInt(key, value);
    ASSERT_TRUE(PlayerPrefs::Save());

    LogCapture log;
    // A separate store does the reading, so the values must come from the file and not from
    // anything the writer kept.
    FilePrefsStore reader(saveDir);
    EXPECT_EQ(reader.Load(), kOddValues);
    EXPECT_EQ(log.entries().size(), 0u);
    EXPECT_EQ(CountFiles(saveDir), 1);  // no temporary file left behind
    const std::string text = ReadFile(reader.path());
    // The line breaks in the search text pin down a whole line: a space in a key is written as it
    // is, while '=' becomes %3D.
    EXPECT_NE(text.find("\nfirst time=0\n"), std::string::npos);
    EXPECT_NE(text.find("\na%3Db=1\n"), std::string::npos);

    // Saving again replaces the whole state.
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetInt("gold", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(reader.Load(), (Values{{"gold", 1}}));
}

TEST_F(PrefsFixture, FailingSavesWarnOnceAndKeepTheChangesForLater) {
    TempDir dir("metrocab-prefs");
    // A plain file as the parent makes creating the folder fail whatever the user's permissions,
    // so the test also works for root.
    const fs::path blocker = dir.path / "blocker";
    WriteFile(blocker, "a file where the save directory should be");
    PlayerPrefs::SetStore(std::make_unique<FilePrefsStore>((blocker / "save").string()));
    LogCapture log;
    PlayerPrefs::SetInt("gold", 10);
    EXPECT_FALSE(PlayerPrefs::Save());
    PlayerPrefs::SetInt("gold", 20);
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "could not save '" + (blocker / "save").string()), 1);

    fs::remove(blocker);
    EXPECT_TRUE(PlayerPrefs::Save());  // still pending: written now
    EXPECT_EQ(log.Count(LogLevel::Info, "works again"), 1);
    // 20 and not 10: the late save writes the current values, not those of the first failed
    // attempt.
    EXPECT_EQ(FilePrefsStore((blocker / "save").string()).Load(), (Values{{"gold", 20}}));
}

TEST(FilePrefsStore, DefaultDirectoryFollowsXdgDataHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copied now, because setenv may invalidate the pointers getenv returned. Afterwards the
    // pointers serve only to tell whether a variable was set at all.
    const std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";

    ::setenv("HOME", "/home/driver", 1);
    ::setenv("XDG_DATA_HOME", "/data/xdg", 1);
    EXPECT_EQ(FilePrefsStore::DefaultDirectory(), "/data/xdg/metrocab");
    EXPECT_EQ(FilePrefsStore().path(), "/data/xdg/metrocab/playerprefs.txt");
    ::setenv("XDG_DATA_HOME", "relative/dir", 1);  // not absolute: ignored
    EXPECT_EQ(FilePrefsStore::DefaultDirectory(), "/home/driver/.local/share/metrocab");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(FilePrefsStore::DefaultDirectory(), "/home/driver/.local/share/metrocab");

    if (oldXdg) ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    if (oldHome)
        ::setenv("HOME", savedHome.c_str(), 1);
    else
        ::unsetenv("HOME");
}

TEST(FilePrefsStore, DamagedFileIsKeptAsideAndDefaultsUsed) {
    const std::string good = FilePrefsStore::Encode({{"gold", 1234}, {"level", 3}});
    const std::string body = good.substr(0, good.rfind("end "));
    std::string badSum = good;
    // The new digit keeps the length and the syntax intact, so nothing but the checksum can tell
    // 9234 from 1234.
    badSum.replace(badSum.find("1234"), 4, "9234");
    // Each text but the empty one and the garbage is made from the good encoding, and `why` is a
    // piece of the warning expected for it. The last case puts a count of 3 before the original
    // nine closing characters, while the body has two entries.
    struct Case {
        const char* name;
        std::string text;
        const char* why;
    } cases[] = {
        {"empty", "", "empty"},
        {"cut mid-line", good.substr(0, good.size() / 2), "truncated"},
        {"end line missing", body, "truncated"},
        {"end line cut", good.substr(0, good.size() - 3), "truncated"},
        {"garbage", "\x89PNG\r\n\x1a\n\x01\x02garbage=garbage", "unknown header"},
        {"wrong header", "metrocab-prefs 9\n" + good.substr(good.find('\n') + 1), "unknown header"},
        {"bad checksum", badSum, "checksum mismatch"},
        {"data after end", good + "gold=5\n", "data after the end line"},
        {"count off", body + "end 3 " + good.substr(good.size() - 9), "counts 3 entries"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir("metrocab-prefs");
        FilePrefsStore store(dir.str());
        WriteFile(store.path(), c.text);

        LogCapture log;
        EXPECT_TRUE(store.Load().empty());
        ASSERT_EQ(log.entries().size(), 1u);
        EXPECT_EQ(log.Count(LogLevel::Warning, store.path()), 1);
        EXPECT_EQ(log.Count(LogLevel::Warning, c.why), 1) << log.entries()[0].text;
        EXPECT_FALSE(fs::exists(store.path()));
        EXPECT_EQ(ReadFile(store.path() + ".corrupt"), c.text);

        // The next save starts afresh and leaves the damaged copy alone.
        ASSERT_TRUE(store.Save({{"gold", 100}}));
        EXPECT_EQ(store.Load(), (Values{{"gold", 100}}));
        EXPECT_EQ(ReadFile(store.path() + ".corrupt"), c.text);
        EXPECT_EQ(log.entries().size(), 1u);
    }
}

// Each load with something unusable in place moves it to the next free name: .corrupt, then
// .corrupt.1, then .corrupt.2, with one warning each time.
TEST(FilePrefsStore, EarlierDamagedCopiesAndUnreadablePathsAreKept) {
    TempDir dir("metrocab-prefs");
    FilePrefsStore store(dir.str());
    LogCapture log;
    WriteFile(store.path(), "first damage");
    EXPECT_TRUE(store.Load().empty());
    WriteFile(store.path(), "second damage");
    EXPECT_TRUE(store.Load().empty());
    EXPECT_EQ(ReadFile(store.path() + ".corrupt"), "first damage");
    EXPECT_EQ(ReadFile(store.path() + ".corrupt.1"), "second damage");

    // A directory where the file belongs cannot be read: moved aside like a damaged file.
    fs::create_directory(store.path());
    EXPECT_TRUE(store.Load().empty());
    EXPECT_TRUE(fs::is_directory(store.path() + ".corrupt.2"));
    EXPECT_EQ(log.Count(LogLevel::Warning, "not a regular file"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning), 3);
}

// A FIFO where the save belongs would block an ordinary open until some writer came.
TEST(FilePrefsStore, AFifoForASaveIsSetAsideWithoutWaiting) {
    TempDir dir("metrocab-prefs");
    FilePrefsStore store(dir.str());
    ASSERT_EQ(::mkfifo(store.path().c_str(), 0600), 0);
    std::atomic<bool> loaded{false}, unblocked{false};
    // A safety net against hanging: it checks every 10 ms, 500 times, which makes 5 s, and leaves
    // as soon as the load is done.
    std::thread guard([&] {
        for (int i = 0; i < 500 && !loaded; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (loaded) return;
        // Still waiting after 5 s: open the writing end so that the test can end.
        unblocked = true;
        // With O_NONBLOCK this open fails at once if nobody is reading, so the guard cannot get
        // stuck itself.
        int fd = ::open(store.path().c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
    });
    LogCapture log;
    const Values values = store.Load();
    loaded = true;
    guard.join();
    EXPECT_FALSE(unblocked) << "loading waited for a writer on the FIFO";
    EXPECT_TRUE(values.empty());
    EXPECT_EQ(log.Count(LogLevel::Warning, "not a regular file (a FIFO)"), 1);
    struct stat st;
    // lstat examines the entry without opening it; reading it as a file would block on the FIFO.
    ASSERT_EQ(::lstat((store.path() + ".corrupt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(store.Save({{"gold", 3}}));
    EXPECT_EQ(FilePrefsStore(dir.str()).Load(), (Values{{"gold", 3}}));
}

// Once every name for a damaged copy is taken, the damaged file stays where it is: no earlier
// copy is replaced and no save overwrites the file.
TEST(FilePrefsStore, TheThousandthDamagedCopyReplacesNoEarlierOne) {
    TempDir dir("metrocab-prefs");
    FilePrefsStore store(dir.str());
    WriteFile(store.path() + ".corrupt", "damage 0");
    // The plain .corrupt and the numbers 1 to 999 make 1000 names, all taken when the next damage
    // arrives.
    for (int n = 1; n < 1000; ++n)
        WriteFile(store.path() + ".corrupt." + std::to_string(n), "damage " + std::to_string(n));
    WriteFile(store.path(), "damage 1000");
    LogCapture log;
    EXPECT_TRUE(store.Load().empty());
    EXPECT_EQ(log.Count(LogLevel::Warning, "1000 damaged copies"), 1);
    EXPECT_EQ(ReadFile(store.path() + ".corrupt.999"), "damage 999");
    EXPECT_FALSE(fs::exists(store.path() + ".corrupt.1000"));
    EXPECT_EQ(ReadFile(store.path()), "damage 1000");
    // Saving is refused while the damaged file holds the path, as it would otherwise be lost.
    EXPECT_FALSE(store.Save({{"gold", 1}}));
    EXPECT_EQ(ReadFile(store.path()), "damage 1000");

    // Once the player clears some room, the damaged file goes aside and saving works.
    fs::remove(store.path() + ".corrupt.500");
    // No Load comes first: Save itself moves the damaged file into the one free name, 500, and
    // then writes.
    EXPECT_TRUE(store.Save({{"gold", 1}}));
    EXPECT_EQ(ReadFile(store.path() + ".corrupt.500"), "damage 1000");
    EXPECT_EQ(FilePrefsStore(dir.str()).Load(), (Values{{"gold", 1}}));
}

// A second game on the same folder (another process) says so, reads, and never saves, so
// the first one's progress stays; once the first has gone, a new game saves again. Stores
// of one process share the folder.
TEST(FilePrefsStore, ASecondGameOnTheFolderDoesNotSave) {
    TempDir dir("metrocab-prefs");
    // The temporary store is gone by the end of the statement, which leaves the folder's lock for
    // the child to take.
    ASSERT_TRUE(FilePrefsStore(dir.str()).Save({{"level", 2}}));
    // `ready` carries the child's report on whether it has the lock, `done` the parent's word to
    // finish. These two handshakes fix the order, so the test needs no sleeps.
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {  // the first game: holds the folder until told to end
        // _exit runs no destructors, so the lock is held until the process itself ends.
        SaveFolderLock lock;
        char byte = lock.Acquire(dir.str()) == SaveFolderLock::State::Held ? 1 : 0;
        if (::write(ready[1], &byte, 1) != 1) ::_exit(3);
        if (::read(done[0], &byte, 1) != 1) ::_exit(3);
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 1) << "the first game could not lock the folder";
    {
        LogCapture log;
        FilePrefsStore second(dir.str());
        EXPECT_EQ(second.Load(), (Values{{"level", 2}}));
        EXPECT_TRUE(second.lockedOut());
        EXPECT_FALSE(second.Save({{"level", 1}}));
        EXPECT_FALSE(second.Save({{"level", 1}}));
        EXPECT_EQ(log.Count(LogLevel::Warning, "in use by another Metro Cab"), 1);
        EXPECT_EQ(log.entries().size(), 1u);
    }
    EXPECT_EQ(FilePrefsStore(dir.str()).Load(), (Values{{"level", 2}}));
    ASSERT_EQ(::write(done[1], &byte, 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);

    FilePrefsStore next(dir.str());
    EXPECT_EQ(next.Load(), (Values{{"level", 2}}));
    FilePrefsStore sameProcess(dir.str());
    EXPECT_TRUE(sameProcess.Save({{"level", 3}}));
    EXPECT_FALSE(next.lockedOut() || sameProcess.lockedOut());
    EXPECT_EQ(next.Load(), (Values{{"level", 3}}));
}

TEST(FilePrefsStore, LoadRemovesTemporariesOfInterruptedSaves) {
    TempDir dir("metrocab-prefs");
    FilePrefsStore store(dir.str());
    ASSERT_TRUE(store.Save({{"gold", 7}}));
    // Half a save under a temporary name: it must neither be taken for the real one nor stay. The
    // unrelated file shows that the clean-up goes by name.
    WriteFile(store.path() + ".tmp.a1b2c3", "metrocab-prefs 1\ngold=");
    WriteFile(dir.path / "other.txt", "not ours");
    EXPECT_EQ(store.Load(), (Values{{"gold", 7}}));
    EXPECT_FALSE(fs::exists(store.path() + ".tmp.a1b2c3"));
    EXPECT_TRUE(fs::exists(dir.path / "other.txt"));
}

namespace {

// State k of the crash test: its size and every value depend on k, so a file mixing two
// states, or cut short, cannot pass for a third.
Values CrashState(int k) {
    // For k = 3 the counter is 3, first time is 1, the odd key holds -3, and 53 fillers run from 9
    // to 61. The number of fillers goes from 50 up to 199 and then starts over, so files both grow
    // and shrink.
    Values v = {{"counter", k}, {"first time", k % 2}, {"odd = key %\n", -k}};
    for (int i = 0; i < 50 + k % 150; ++i) v["filler " + std::to_string(i)] = k * 3 + i;
    return v;
}

// Writes a byte to `report` when it starts and after every save.
[[noreturn]] void SaveForever(const std::string& dir, int first, int report) {
    FilePrefsStore store(dir);
    char byte = 1;
    // First byte: the store is built and saving is about to begin. Any later byte means that a
    // Save has returned, so a state is complete.
    if (::write(report, &byte, 1) != 1) ::_exit(3);
    for (int k = first;; ++k) {
        if (!store.Save(CrashState(k))) ::_exit(2);
        if (::write(report, &byte, 1) != 1) ::_exit(3);
    }
}

}  // namespace

// A process saving in a loop is killed at random moments; each time, the file holds one
// complete state it wrote, never a torn one or a mix.
TEST(FilePrefsStore, KilledMidSaveLeavesOneCompleteState) {
    TempDir dir("metrocab-prefs");
    const std::string path = FilePrefsStore(dir.str()).path();
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> delayMicros(0, 2500);
    int last = -1;
    int caughtMidSave = 0;
    constexpr int kKills = 200;
    for (int i = 0; i < kKills; ++i) {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(pipeFds[0]);
            // Goes on one past the last state found, so the counters climb from one kill to the
            // next.
            SaveForever(dir.str(), last + 1, pipeFds[1]);
        }
        ::close(pipeFds[1]);
        // The parent has closed its copy of the writing end, so if the child dies early the read
        // returns 0 instead of waiting forever.
        char byte = 0;
        ASSERT_EQ(::read(pipeFds[0], &byte, 1), 1);
        // Every other run completes one save first, so the states move on.
        if (i % 2 == 1) {
            ASSERT_EQ(::read(pipeFds[0], &byte, 1), 1);
        }
        ::usleep(useconds_t(delayMicros(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving process stopped by itself";
        ::close(pipeFds[0]);

        // Looked for before the Load below, which deletes temporaries. One match is enough, so a
        // kill counts once.
        for (const auto& entry : fs::directory_iterator(dir.path)) {
            if (entry.path().string().starts_with(path + ".tmp.")) {
                ++caughtMidSave;
                break;
            }
        }
        LogCapture log;
        Values loaded = FilePrefsStore(dir.str()).Load();
        ASSERT_EQ(log.entries().size(), 0u) << "kill " << i << ": " << log.entries()[0].text;
        ASSERT_FALSE(fs::exists(path + ".corrupt"));
        // Empty is fine only as long as no state has been seen, when the kill came before the
        // first save was finished.
        if (loaded.empty()) {
            ASSERT_EQ(last, -1) << "kill " << i << ": a saved state vanished";
            continue;
        }
        ASSERT_TRUE(loaded.contains("counter"));
        const int k = loaded["counter"];
        ASSERT_EQ(loaded, CrashState(k)) << "kill " << i;
        // Equal is allowed: a child killed before finishing a save leaves the previous state.
        ASSERT_GE(k, last) << "kill " << i << ": an older state came back";
        last = k;
    }
    // The 100 odd-numbered runs each complete a save and raise `last` by at least one from -1,
    // hence 200 / 2 - 1 = 99.
    EXPECT_GE(last, kKills / 2 - 1);        // the saves made progress
    EXPECT_GT(caughtMidSave, kKills / 10);  // and many kills landed inside a save
    EXPECT_EQ(CountFiles(dir.path), 1);     // temporaries of cut saves were cleaned
}
