/*
 * Checks how a command line turns into a SimOptions, and what a rejected one reports. The tests
 * hand their arguments to Parse, which puts a program name in front and calls ParseSimOptions with
 * an options object and an error string that start out fresh. Rejections and input kinds are
 * tables, so a new case there is one more row.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/SimOptions.h"

using namespace metro;

namespace {

// The arguments come by value because argv needs writable pointers; they point into this copy and
// are good only until the return. No null entry closes argv, so the count, program name included,
// is its only bound.
ParseResult Parse(std::vector<std::string> args, SimOptions& o, std::string& error) {
    std::vector<char*> argv{const_cast<char*>("metrocab-sim")};
    for (auto& a : args) argv.push_back(a.data());
    return ParseSimOptions(int(argv.size()), argv.data(), o, error);
}

}  // namespace

TEST(SimOptions, ReadsTheWholeContract) {
    SimOptions o;
    std::string error;
    // clang-format off
    ASSERT_EQ(Parse({"--line", "3", "--driver", "script", "--script", "s.txt", "--seed", "42", "--max-seconds",
                     "90.5", "--events", "out.jsonl", "--save", "/tmp/x", "--pref", "gold=500", "--pref",
                     "first time=0", "--stop-offset", "-4", "--skip-stops", "--cruise", "60", "--obey-signals",
                     "no", "--obey-limits", "yes", "--doors", "no"},
                    o, error),
              ParseResult::Run)
        << error;
    // clang-format on
    EXPECT_EQ(o.line, 3);
    EXPECT_EQ(o.driver, SimDriver::Script);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_DOUBLE_EQ(o.maxSeconds, 90.5);
    EXPECT_EQ(o.eventsFile, "out.jsonl");
    // A repeated --pref adds a pair and keeps the given order. The key may contain a space, and 0
    // is stored like other numbers.
    ASSERT_EQ(o.prefs.size(), 2u);
    EXPECT_EQ(o.prefs[1].first, "first time");
    EXPECT_EQ(o.prefs[1].second, 0);
    // A value may begin with a dash: the -4 after --stop-offset is read as its number, not as
    // another option.
    EXPECT_DOUBLE_EQ(o.stopOffset, -4);
    // This flag takes no value, so the --cruise that follows it is still read as an option.
    EXPECT_TRUE(o.skipStops);
    EXPECT_DOUBLE_EQ(*o.cruiseKmh, 60);
    EXPECT_FALSE(o.obeySignals);
    EXPECT_TRUE(o.obeyLimits);
    EXPECT_FALSE(o.doors);
}

TEST(SimOptions, BadArgumentsNameWhatIsWrong) {
    struct Case {
        std::vector<std::string> args;
        // Only this part of the message has to match, so the wording around it may change.
        std::string fragment;
    } cases[] = {
        {{}, "--level N or --line N"},
        {{"--level", "11"}, "--level expects a whole number from 1 to 10, got '11'"},
        {{"--level", "x"}, "got 'x'"},
        {{"--line", "2", "--level", "1"}, "choose one"},
        {{"--line"}, "--line needs a value"},
        {{"--line", "1", "--driver", "robot"}, "autopilot, script or idle"},
        {{"--line", "1", "--doors", "maybe"}, "yes or no"},
        {{"--line", "1", "--pref", "gold"}, "KEY=WHOLE_NUMBER"},
        {{"--line", "1", "--pref", "gold=lots"}, "KEY=WHOLE_NUMBER"},
        {{"--line", "1", "--bogus"}, "unknown argument '--bogus'"},
        {{"--line", "1", "--driver", "script"}, "needs --script"},
        {{"--line", "1", "--input", "touch"}, "widgets, pointer or keys, got 'touch'"},
        {{"--line", "1", "--record", "r.replay"}, "--input pointer or keys"},
        {{"--replay", "r.replay", "--level", "2"}, "brings its own ride"},
        {{"--replay", "r.replay", "--pref", "gold=5"}, "leave out --pref"},
        {{"--replay", "r.replay", "--record", "s.replay"}, "one of --replay and --record"},
    };
    for (const auto& c : cases) {
        SimOptions o;
        std::string error;
        EXPECT_EQ(Parse(c.args, o, error), ParseResult::Error);
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
    }
}

TEST(SimOptions, InputKinds) {
    const struct {
        std::vector<std::string> extra;
        SimInput input;
    } cases[] = {
        {{}, SimInput::Widgets},
        {{"--input", "widgets"}, SimInput::Widgets},
        {{"--input", "pointer"}, SimInput::Pointer},
        {{"--input", "keys"}, SimInput::Keys},
        {{"--driver", "idle", "--input", "pointer"}, SimInput::Pointer},
    };
    for (const auto& c : cases) {
        // A ride has to be chosen first, since a command line with neither --level nor --line is
        // rejected. The row with no extra arguments then shows the default input.
        std::vector<std::string> args{"--level", "1"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        SimOptions o;
        std::string error;
        ASSERT_EQ(Parse(args, o, error), ParseResult::Run) << error;
        EXPECT_EQ(o.input, c.input) << args.back();
    }
}
