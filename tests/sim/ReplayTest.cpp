/*
 * Records simulated rides to a file, rides them again from that file alone, and compares the event
 * text of both runs. Each ride goes through GameRide, first with recordFile set and then with the
 * options ReplayOf builds, so the file is the only link between the two. Other tests hand the
 * replay altered files and expect a refusal, or take a Replay through Write and Read without
 * riding at all.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "sim/Replay.h"
#include "tests/sim/RideSim.h"
#include "tests/support/TempDir.h"

using namespace metro;
using metro::testing::GameRide;

namespace {

// Binary mode keeps the bytes as they are on disk, which matters because the text is cut and
// altered by position later. A file that can't be opened gives an empty string, not an error.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and the file
// is complete before a ride opens it. An existing file is replaced.
void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Only the file is named: level, line, input, seed and prefs keep their defaults, so a matching
// replay must get them from the recording.
SimOptions ReplayOf(const std::string& file) {
    SimOptions o;
    o.replayFile = file;
    return o;
}

struct RecordedRide {
    const char* what;
    int level, line;
    SimInput input;
    double maxSeconds;
    std::vector<std::pair<std::string, int>> prefs;
};

}  // namespace

// A ride worked by pointer gestures or by keys, recorded and ridden again with nobody at the
// controls, writes the very same events.
TEST(Replay, RecordedRidesReplayToTheSameEvents) {
    const RecordedRide rides[] = {
        {"timed mission by pointer", 4, 0, SimInput::Pointer, 1800, {}},
        {"timed mission by keys", 4, 0, SimInput::Keys, 1800, {}},
        {"free ride by pointer, cut by the clock, upgraded engine",
         0,
         2,
         SimInput::Pointer,
         75,
         {{"gold", 900}, {"engine", 4}, {"first time", 0}}},
    };
    for (const RecordedRide& r : rides) {
        metro::testing::TempDir dir;
        const std::string file = (dir.path / "ride.replay").string();
        SimOptions o;
        o.level = r.level;
        o.line = r.line;
        o.input = r.input;
        o.maxSeconds = r.maxSeconds;
        o.prefs = r.prefs;
        o.seed = 7;
        o.recordFile = file;
        const auto original = GameRide(o);
        ASSERT_EQ(original.outcome.exitCode, 0) << r.what << ": " << original.outcome.error;
        // Two rides without events would compare equal, so the original has to have stopped at
        // least once for the comparison to mean something.
        ASSERT_GT(original.OfType("stop").size(), 0u)
            << r.what << ": the ride should stop somewhere";

        const auto again = GameRide(ReplayOf(file));
        ASSERT_EQ(again.outcome.exitCode, 0) << r.what << ": " << again.outcome.error;
        EXPECT_EQ(again.text, original.text) << r.what;
    }
}

// A script ride by pointer works the cab as a player's hand does: its presses and levers are
// input (recorded, and ridden again to the same events), the pause button holds the ride.
TEST(Replay, AScriptRideByPointerIsPlayedAsInputAndReplays) {
    metro::testing::TempDir dir;
    const std::string script = (dir.path / "ride.script").string();
    // The doors open at 0.5 and close at 5; the pause from 12 to 15 gives the three seconds, 180
    // frames at 60 a second, that the frame count is checked for below.
    WriteFile(script, "0.5 doors\n5 doors\n7 speed 1\n12 pause\n15 resume\n");
    const std::string file = (dir.path / "ride.replay").string();
    SimOptions o;
    o.level = 1;
    o.driver = SimDriver::Script;
    o.scriptFile = script;
    o.input = SimInput::Pointer;
    o.maxSeconds = 20;
    o.prefs = {{"first time", 0}};
    o.recordFile = file;
    const auto original = GameRide(o);
    ASSERT_EQ(original.outcome.exitCode, 0) << original.outcome.error;
    const auto doors = original.OfType("doors");
    ASSERT_EQ(doors.size(), 2u) << original.text;
    EXPECT_TRUE(doors[0]->Find("open")->AsBool());
    EXPECT_FALSE(doors[1]->Find("open")->AsBool());
    // The clock stood for the three seconds of the pause (and the ad at the start).
    EXPECT_GE(double(original.outcome.frames) - original.outcome.seconds * 60.0, 3 * 60.0);
    Replay recorded;
    std::string error;
    ASSERT_TRUE(Replay::Load(file, recorded, error)) << error;
    EXPECT_TRUE(recorded.UsesPointer());

    const auto again = GameRide(ReplayOf(file));
    ASSERT_EQ(again.outcome.exitCode, 0) << again.outcome.error;
    EXPECT_EQ(again.text, original.text);
}

// Anything but an intact recording of this data is refused with one line that says why,
// and no ride runs.
TEST(Replay, DamagedOrForeignRecordingsAreRefused) {
    metro::testing::TempDir dir;
    const std::string good = (dir.path / "good.replay").string();
    SimOptions o;
    o.level = 1;
    o.input = SimInput::Keys;
    o.maxSeconds = 20;
    o.recordFile = good;
    ASSERT_EQ(GameRide(o).outcome.exitCode, 0);
    const std::string text = ReadFile(good);
    Replay foreign;
    std::string error;
    ASSERT_TRUE(Replay::Read(text, "good", foreign, error)) << error;
    // XOR with a nonzero value always changes the version. Writing the Replay out anew, not
    // patching the text, is what lets this case expect the version message and not the checksum
    // one.
    foreign.dataVersion ^= 0x1234u;
    std::string flipped = text;
    // Flips the lowest bit of the middle byte; the length stays the same, unlike in the cut and
    // trailing cases.
    flipped[text.size() / 2] ^= 0x01;

    const struct {
        const char* what;
        std::string text;
        const char* message;
    } cases[] = {
        {"empty", "", "not a recorded ride"},
        {"another file", "{\"gold\": 5}\n", "not a recorded ride"},
        {"cut short", text.substr(0, text.size() / 2), "damaged"},
        {"one bit flipped", flipped, "checksum does not match"},
        {"trailing junk", text + "x", "damaged"},
        {"other data", foreign.Write(), "was recorded on data version"},
    };
    for (const auto& c : cases) {
        const std::string file = (dir.path / "bad.replay").string();
        WriteFile(file, c.text);
        const auto run = GameRide(ReplayOf(file));
        EXPECT_EQ(run.outcome.exitCode, 3) << c.what;
        EXPECT_NE(run.outcome.error.find(c.message), std::string::npos)
            << c.what << ": " << run.outcome.error;
        EXPECT_TRUE(run.text.empty()) << c.what;
    }
    const auto missing = GameRide(ReplayOf((dir.path / "none.replay").string()));
    EXPECT_EQ(missing.outcome.exitCode, 3);
}

TEST(Replay, EveryKindOfInputSurvivesTheFile) {
    Replay r;
    r.dataVersion = 0xdeadbeef;
    // Needs more than 32 bits: a Read that narrowed it would get 0, and the two texts would
    // differ.
    r.seed = 1ull << 40;
    r.line = 3;
    r.maxSeconds = 12.5;
    r.screenWidth = 844;
    r.screenHeight = 390;
    r.prefs = {{"first time", 0}, {"gold", -3}};
    Replay::Input p;
    p.frame = 2;
    p.pointer = {eng::PointerPhase::Move, 3, {0.1f, 389.999f}};
    Replay::Input k;
    k.frame = 2;
    k.kind = Replay::Input::Kind::Key;
    k.key = {eng::KeyCode::Space, true};
    Replay::Input g;
    g.frame = 9;
    g.kind = Replay::Input::Kind::Gamepad;
    g.pad.connected = true;
    g.pad.buttons = 0x5;
    // The float nearest to one third, which takes nine significant digits to come back exactly.
    g.pad.axes[5] = 0.333333343f;
    g.pad.axes[1] = -1.0f;
    r.inputs = {p, k, g};

    Replay back;
    std::string error;
    ASSERT_TRUE(Replay::Read(r.Write(), "x", back, error)) << error;
    // Equal texts can't reveal a field that Write leaves out, since it would be absent from both;
    // the checks below therefore compare some fields directly.
    EXPECT_EQ(back.Write(), r.Write());
    ASSERT_EQ(back.inputs.size(), 3u);
    EXPECT_EQ(back.inputs[0].pointer.position.y, 389.999f);
    EXPECT_EQ(back.inputs[2].pad, g.pad);
    EXPECT_EQ(back.prefs, r.prefs);
    EXPECT_EQ(back.screenWidth, 844);
}
