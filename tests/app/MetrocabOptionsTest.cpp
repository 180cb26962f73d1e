// metrocab's command line: what each option sets and the one-line errors for bad ones.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <utility>

#include <string>
#include <vector>

#include "app/MetrocabOptions.h"

namespace {

using metro::MetrocabOptions;
using metro::MetrocabParse;

// Calls the parser as main would, with the program's name as the first argument. The name is
// inserted before the pointers are collected, because inserting moves the strings and would leave
// earlier pointers stale. The pointers lead into the local copy of the arguments, so they hold
// only until this function returns.
MetrocabParse Parse(std::vector<std::string> args, MetrocabOptions& o, std::string& error) {
    args.insert(args.begin(), "metrocab");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    return metro::ParseMetrocabOptions(int(argv.size()), argv.data(), o, error);
}

// Parses valid command lines and checks the resulting fields, first with many options at once and
// then group by group. The groups parse into new options objects, so a value left over from an
// earlier line cannot make a check pass.
TEST(MetrocabOptionsTest, OptionsSetWhatTheySay) {
    MetrocabOptions o;
    std::string error;
    ASSERT_EQ(
        Parse({"--save", "/tmp/s", "--data", "/tmp/d", "--width", "2340", "--height", "1080",
               "--authoring", "--scene", "RenderCheck", "--screenshot", "a.png", "--frames", "10"},
              o, error),
        MetrocabParse::Run)
        << error;
    EXPECT_EQ(o.saveDir, "/tmp/s");
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.width, 2340);
    EXPECT_EQ(o.height, 1080);
    EXPECT_TRUE(o.authoring);
    EXPECT_EQ(o.StartScene(), "RenderCheck");
    EXPECT_EQ(o.screenshot, "a.png");
    EXPECT_EQ(o.frames, 10);

    struct Start {
        std::vector<std::string> args;
        const char* scene;
        // A 0 in these columns means that the option was not given.
        int level, line, frames;
    } starts[] = {
        {{}, "Menu", 0, 0, 0},
        {{"--level", "3"}, "Game", 3, 0, 0},
        {{"--scene", "Game", "--line", "2"}, "Game", 0, 2, 0},
        {{"--screenshot", "x.png"}, "Menu", 0, 0, 1},  // one frame unless told
        {{"--fullscreen"}, "Menu", 0, 0, 0},
    };
    // Giving a level is enough to start in the Game scene, without naming it; with no ride asked
    // for, the start is the Menu.
    for (const Start& s : starts) {
        MetrocabOptions p;
        ASSERT_EQ(Parse(s.args, p, error), MetrocabParse::Run) << error;
        EXPECT_EQ(p.StartScene(), s.scene);
        EXPECT_EQ(p.level, s.level);
        EXPECT_EQ(p.line, s.line);
        EXPECT_EQ(p.frames, s.frames);
    }
    // The ride's starting camera and the seeded preferences.
    struct View {
        std::vector<std::string> args;
        int view;
    } views[] = {
        {{"--line", "1"}, MetrocabOptions::kRideView},
        {{"--line", "1", "--view", "0"}, 0},
        {{"--level", "4", "--view", "2"}, 2},
        {{"--scene", "Game", "--view", "station"}, MetrocabOptions::kStationView},
    };
    // A ride without --view gets kRideView, a number is taken as it stands, and the word station
    // becomes kStationView.
    for (const View& v : views) {
        MetrocabOptions p;
        ASSERT_EQ(Parse(v.args, p, error), MetrocabParse::Run) << error;
        EXPECT_EQ(p.view, v.view);
    }
    MetrocabOptions approach;
    // NaN marks the option as not given. It needs isnan, because NaN compares unequal even to
    // itself.
    EXPECT_TRUE(std::isnan(approach.approach)) << "the player drives unless told";
    ASSERT_EQ(Parse({"--line", "1", "--approach", "-8"}, approach, error), MetrocabParse::Run)
        << error;
    EXPECT_EQ(approach.approach, -8.0f);
    MetrocabOptions seeded;
    ASSERT_EQ(
        Parse({"--pref", "first time=0", "--pref", "gold=-5", "--pref", "a=b=7"}, seeded, error),
        MetrocabParse::Run)
        << error;
    // The pairs keep the order of the command line. The last equals sign is the one that splits,
    // so a=b=7 gives the key a=b and the value 7; keys may also hold spaces, and values may be
    // negative.
    const std::vector<std::pair<std::string, int>> prefs{
        {"first time", 0}, {"gold", -5}, {"a=b", 7}};
    EXPECT_EQ(seeded.prefs, prefs);

    EXPECT_FALSE(seeded.seed) << "the draws start from entropy unless told";
    // Tries both ends of the accepted range, 0 and 2 to the power of 62, and a value between them.
    // The first entry spells out the pair type because the bare braces after it cannot be deduced
    // on their own.
    for (const auto& [arg, seed] : {std::pair<const char*, std::uint64_t>{"0", 0},
                                    {"42", 42},
                                    {"4611686018427387904", std::uint64_t(1) << 62}}) {
        MetrocabOptions p;
        ASSERT_EQ(Parse({"--line", "1", "--seed", arg}, p, error), MetrocabParse::Run) << error;
        EXPECT_EQ(p.seed, seed) << arg;
    }

    for (const char* screen : {"privacy", "consent"}) {
        MetrocabOptions opened;
        ASSERT_EQ(Parse({"--open", screen}, opened, error), MetrocabParse::Run) << error;
        EXPECT_EQ(opened.open, screen);
    }

    // Listing the scenes is an ordinary run with a flag set, while --help has a result of its own,
    // even after another valid option. The object from the first parse is used again here, so only
    // the flag and the results are checked.
    EXPECT_EQ(Parse({"--list-scenes"}, o, error), MetrocabParse::Run);
    EXPECT_TRUE(o.listScenes);
    EXPECT_EQ(Parse({"--frames", "1", "--help"}, o, error), MetrocabParse::Help);
}

TEST(MetrocabOptionsTest, BadArgumentsAreOneClearLine) {
    // The rows cover unknown options, missing or malformed values, values just outside a range,
    // and options that do not go together. Level 11 is one past the limit, and the seed ending in
    // 905 is one past 2 to the power of 62. The gold value 9999999999 is all digits but does not
    // fit a 32-bit int. A minus sign is refused for --view and --seed, though --approach and
    // --pref accept one.
    struct Bad {
        std::vector<std::string> args;
        // A part of the message that must appear, not the whole of it, so the rest of the wording
        // may change freely.
        const char* says;
    } bad[] = {
        {{"--bogus"}, "unknown argument '--bogus'"},
        {{"--width"}, "--width needs a value"},
        {{"--width", "12"}, "--width expects a whole number from 64 to 16384, got '12'"},
        {{"--height", "tall"}, "--height expects a whole number"},
        {{"--level", "11"}, "--level expects a whole number from 1 to 10"},
        {{"--frames", "0"}, "--frames expects a whole number from 1"},
        {{"--level", "2", "--line", "1"}, "choose one of --level and --line"},
        {{"--scene", "RenderCheck", "--level", "2"}, "--level starts a ride"},
        {{"--scene", ""}, "--scene needs a scene name"},
        {{"--screenshot", "a.png", "--fullscreen"}, "leave out --fullscreen"},
        {{"--line", "1", "--view", "front"}, "--view expects a viewpoint number or 'station'"},
        {{"--line", "1", "--view", "-1"}, "got '-1'"},
        {{"--line", "1", "--view", ""}, "got ''"},
        {{"--view", "1"}, "--view chooses the ride's camera"},
        {{"--open", "shop"},
         "--open expects 'privacy', 'consent', 'missions' or 'settings', got 'shop'"},
        {{"--replay", "r.replay", "--level", "2"}, "--replay brings its own ride"},
        {{"--line", "1", "--open", "privacy"}, "--open opens a screen of the menu"},
        {{"--scene", "Menu", "--view", "station"}, "--view chooses the ride's camera"},
        {{"--approach", "10"}, "--approach drives a ride"},
        {{"--line", "1", "--approach", "far"}, "--approach expects a whole number"},
        {{"--pref", "gold"}, "--pref expects KEY=WHOLE_NUMBER, got 'gold'"},
        {{"--pref", "=5"}, "--pref expects KEY=WHOLE_NUMBER"},
        {{"--pref", "gold="}, "--pref expects KEY=WHOLE_NUMBER"},
        {{"--pref", "gold=1e3"}, "--pref expects KEY=WHOLE_NUMBER"},
        {{"--pref", "gold=9999999999"}, "--pref expects KEY=WHOLE_NUMBER"},
        {{"--seed", "-1"}, "--seed expects a whole number from 0 to 4611686018427387904, got '-1'"},
        {{"--seed", "4611686018427387905"}, "--seed expects a whole number"},
        {{"--seed", "99999999999999999999999"}, "got '99999999999999999999999'"},
        {{"--seed", "1.5"}, "--seed expects a whole number"},
        {{"--seed", "0x10"}, "--seed expects a whole number"},
        {{"--seed"}, "--seed needs a value"},
        {{"--replay", "r.replay", "--seed", "3"},
         "leave out --level, --line, --scene, --pref and --seed"},
    };
    for (const Bad& b : bad) {
        // New for each row, so neither the options nor the message of one row can reach the next.
        MetrocabOptions o;
        std::string error;
        EXPECT_EQ(Parse(b.args, o, error), MetrocabParse::Error) << b.says;
        EXPECT_NE(error.find(b.says), std::string::npos) << error;
        // The message must hold no line break at all, not even at its end.
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

}  // namespace
