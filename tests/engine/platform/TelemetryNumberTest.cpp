/*
 * Pins the text that JsonLinesSink::AppendNumber appends for a double: at most four decimals with
 * trailing zeros removed, null for NaN and the infinities, and plain digits without an exponent up
 * to the widest doubles.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "engine/platform/Telemetry.h"

using eng::JsonLinesSink;

namespace {

std::string Number(double value) {
    std::string out;
    JsonLinesSink::AppendNumber(out, value);
    return out;
}

}  // namespace

TEST(TelemetryNumber, FourDecimalsWithoutTrailingZeros) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {-0.00004, "0"},  // rounds to zero: no "-0"
        {1.0, "1"},
        {10.0, "10"},
        {-2.5, "-2.5"},
        {0.1, "0.1"},
        {1.23456, "1.2346"},
        {-1.23454, "-1.2345"},
        {1234567.125, "1234567.125"},
        {1e20, "100000000000000000000"},
        {std::nan(""), "null"},
        {INFINITY, "null"},
        {-INFINITY, "null"},
    };
    for (const Case& c : cases) EXPECT_EQ(Number(c.value), c.text) << c.value;
}

TEST(TelemetryNumber, HugeValuesStayValidNumbers) {
    // The widest doubles still print as plain digits: no "inf", no cut-off text.
    std::string max = Number(DBL_MAX);
    // DBL_MAX is about 1.797e308, so its integer part has 309 digits. A shorter count would mean
    // the text was cut by a buffer or written with an exponent.
    ASSERT_EQ(max.size(), 309u);
    EXPECT_EQ(max.substr(0, 6), "179769");
    EXPECT_EQ(max.find_first_not_of("0123456789"), std::string::npos);
    EXPECT_EQ(Number(-DBL_MAX), "-" + max);
    EXPECT_EQ(Number(1e300).size(), 301u);
}
