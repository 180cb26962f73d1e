/*
 * Checks the reader of timed drive scripts: the lines it accepts, the order its commands come out
 * in, and the message for a bad line. Parse gets the text together with a file name for its
 * messages, and commands() holds the result. Load is tried only on paths that must fail.
 */
#include <gtest/gtest.h>

#include <string>

#include "sim/SimScript.h"

using namespace metro;
using Kind = ScriptCommand::Kind;

TEST(SimScript, ReadsCommandsInTimeOrderWithCommentsAndBlankLines) {
    SimScript s;
    std::string error;
    ASSERT_TRUE(
        s.Parse("# warm up\n"
                "0 speed 1\n"
                "\n"
                "12.5 brake 0.75   # hard\r\n"
                "3 camera\n"
                "3 camera 2\n"
                "20 doors\n"
                "21\tlights\n"
                "30 pause\n31 resume\n32 tap\n33 direction",
                "drive.txt", error))
        << error;
    const auto& c = s.commands();
    ASSERT_EQ(c.size(), 10u);
    EXPECT_EQ(c[0].kind, Kind::Speed);
    EXPECT_EQ(c[0].value, 1.0);
    EXPECT_EQ(c[1].kind, Kind::Camera);
    EXPECT_FALSE(c[1].hasValue);
    // Both camera commands are at second 3 and keep their written order, so sorting by time must
    // not swap equal times.
    EXPECT_EQ(c[2].kind, Kind::Camera);
    EXPECT_EQ(c[2].value, 2.0);
    EXPECT_EQ(c[2].line, 6);
    EXPECT_EQ(c[3].kind, Kind::Brake);
    // The brake is written before both camera commands but comes after them, because 12.5 is later
    // than 3.
    EXPECT_EQ(c[3].seconds, 12.5);
    EXPECT_EQ(c[3].value, 0.75);
    EXPECT_EQ(c[9].kind, Kind::Direction);
}

TEST(SimScript, BadLinesAreNamedByFileAndLine) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"1 speed 1\nsoon speed 1", "d.txt:2: expected the time in seconds first, got 'soon'"},
        {"1 whistle", "d.txt:1: unknown command 'whistle'"},
        {"1 speed", "d.txt:1: 'speed' needs a lever value from 0 to 1"},
        {"1 brake 1.5", "d.txt:1: 'brake' needs a lever value from 0 to 1, got '1.5'"},
        {"1 doors now", "d.txt:1: 'doors' takes no value"},
        {"1 camera -1", "d.txt:1: 'camera' needs a whole viewpoint number"},
        {"1 camera 1.5", "d.txt:1: 'camera' needs a whole viewpoint number"},
        // Too large for a viewpoint (and for an int), or not numbers at all.
        {"1 camera 1e10", "d.txt:1: 'camera' needs a whole viewpoint number"},
        {"1 camera inf", "d.txt:1: 'camera' needs a whole viewpoint number"},
        {"1 camera nan", "d.txt:1: 'camera' needs a whole viewpoint number"},
        {"1 speed nan", "d.txt:1: 'speed' needs a lever value from 0 to 1, got 'nan'"},
        {"inf tap", "d.txt:1: expected the time in seconds first, got 'inf'"},
        {"-1 tap", "d.txt:1: expected the time"},
        {"4", "d.txt:1: a command is missing"},
    };
    for (const auto& c : cases) {
        SimScript s;
        std::string error;
        EXPECT_FALSE(s.Parse(c.text, "d.txt", error)) << c.text;
        // Searching back from position 0 matches only at the very start, so the message must begin
        // with the expected text but may go on after it.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
        // One bad line rejects the whole script: the first case opens with a valid command, and
        // that is not kept either.
        EXPECT_TRUE(s.commands().empty());
    }
    SimScript s;
    std::string error;
    EXPECT_FALSE(s.Load("/nonexistent/drive.txt", error));
    EXPECT_NE(error.find("/nonexistent/drive.txt"), std::string::npos);
    // A folder is not an empty script.
    EXPECT_FALSE(s.Load("/tmp", error));
    EXPECT_NE(error.find("a directory"), std::string::npos) << error;
}
