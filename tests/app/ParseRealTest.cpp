// Numbers on the command line read the same on the desktop (from_chars) and in the web
// page (the strtod stand-in): the same texts are accepted, with the same values.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string_view>

#include "app/ParseReal.h"

namespace {

TEST(ParseRealTest, TheStandInAcceptsAndRefusesWhatFromCharsDoes) {
    constexpr std::string_view kTexts[] = {
        "0",
        "1",
        "-1",
        "1.5",
        "-0.25",
        ".5",
        "5.",
        "-.5",
        "1e3",
        "1E-3",
        "1e+3",
        "2.5e10",
        "1000000",
        "0.000001",
        "123456789.123456789",
        "inf",
        "-inf",
        "nan",
        "infinity",
        // refused by both
        "",
        "-",
        "+1",
        "+",
        " 1",
        "1 ",
        "1e",
        "1e+",
        "0x10",
        "0X1p3",
        "-0x1",
        "1,5",
        "abc",
        "1.2.3",
        "--1",
        ".",
        "e5",
        "1e5x",
        "\t2",
    };
    for (std::string_view text : kTexts) {
        double expected = 0;
        auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), expected);
        const bool fromCharsAccepts = ec == std::errc() && p == text.data() + text.size();
        double got = -42;
        EXPECT_EQ(metro::ParseRealWithStrtod(text, got), fromCharsAccepts) << "'" << text << "'";
        if (!fromCharsAccepts) continue;
        if (std::isnan(expected))
            EXPECT_TRUE(std::isnan(got)) << "'" << text << "'";
        else
            EXPECT_EQ(got, expected) << "'" << text << "'";
    }
}

TEST(ParseRealTest, ARefusedTextLeavesTheValueAlone) {
    double value = 7;
    EXPECT_FALSE(metro::ParseReal("+3", value));
    EXPECT_FALSE(metro::ParseRealWithStrtod("0x3", value));
    EXPECT_EQ(value, 7);
}

}  // namespace
