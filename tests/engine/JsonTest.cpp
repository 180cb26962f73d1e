/*
 * Checks the Json value type from both ends: the text that Dump and NumberText write, and the
 * values, line numbers and errors that Parse produces. Several tests go round in a circle, from
 * value to text and back, and compare text, values or raw float bits, so that saved data does not
 * drift. Broken input is covered by tables and generated texts that pin down the position and
 * wording of each error. MustParse is the shared way in for texts that are expected to be valid.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "engine/core/Json.h"
#include "engine/core/Random.h"
#include "engine/core/Utf8.h"

using eng::Json;
using eng::JsonError;

namespace {

// Returns a value, so it cannot use ASSERT, which needs a void function. A failed parse is
// recorded with its text, and a default Json lets the calling test carry on without reading an
// empty optional.
Json MustParse(std::string_view text) {
    JsonError error;
    auto v = Json::Parse(text, error);
    EXPECT_TRUE(v.has_value()) << error.ToString() << " in: " << text;
    return v ? *v : Json();
}

// Comparing bits tells -0.0f from 0.0f, which == treats as equal. memcpy reads the representation
// without breaking the aliasing rules.
std::uint32_t Bits(float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

TEST(JsonTest, WritesStableLayoutAndKeepsMemberOrder) {
    Json root = Json::Object();
    root.Set("zeta", 1);
    root.Set("alpha", Json::Array());
    // Find gives a pointer to the stored member, so Push changes the array inside root and not a
    // copy.
    root.Find("alpha")->Push(Json(0.5f));
    root.Find("alpha")->Push("Église de Pantin");
    Json points = Json::Array();
    for (int i = 0; i < 2; ++i) {
        Json p = Json::Array();
        p.Push(Json(float(i)));
        p.Push(Json(-0.25f));
        p.Push(Json(1e-3f));
        points.Push(p);
    }
    root.Set("points", points);
    Json many = Json::Array();
    // Nine elements are enough to make the writer put each on its own line, while the two-element
    // arrays above stay on one line.
    for (int i = 0; i < 9; ++i) many.Push(i);
    root.Set("many", many);
    root.Set("empty", Json::Object());
    // The type changes from number to boolean as well; the member still comes first in the output.
    root.Set("zeta", true);  // replaces in place, keeps the position

    const char* expected =
        "{\n"
        "  \"zeta\": true,\n"
        "  \"alpha\": [0.5, \"Église de Pantin\"],\n"
        "  \"points\": [[0, -0.25, 0.001], [1, -0.25, 0.001]],\n"
        "  \"many\": [\n    0,\n    1,\n    2,\n    3,\n    4,\n    5,\n    6,\n    7,\n    8\n  "
        "],\n"
        "  \"empty\": {}\n"
        "}\n";
    EXPECT_EQ(root.Dump(), expected);
    // Reading the text back and writing it again gives the same bytes.
    EXPECT_EQ(MustParse(expected).Dump(), expected);
    EXPECT_EQ(MustParse(expected), root);
    // Parsed values know their line, for messages about a field.
    Json parsed = MustParse(expected);
    EXPECT_EQ(parsed.line(), 1);
    EXPECT_EQ(parsed.Find("points")->line(), 4);
    EXPECT_EQ(parsed.Find("many")->Items()[2].line(), 8);
    EXPECT_EQ(root.line(), 0);
}

TEST(JsonTest, FloatsRoundTripExactly) {
    std::vector<float> values = {0.1f,        1.0f / 3.0f, -2.5f,   1e-7f,
                                 123456.789f, FLT_MAX,     FLT_MIN, 1e-40f,
                                 -0.0f,       16777217.0f, 3.4e10f, 0.30000001f};
    // The fixed seed gives the same bit patterns on each run, so a failure can be repeated.
    eng::Random rng(42);
    for (int i = 0; i < 20000; ++i) {
        std::uint32_t b = rng.NextU32();
        float f;
        std::memcpy(&f, &b, sizeof f);
        // Random bits also form infinities and NaNs, which JSON numbers cannot express.
        if (std::isfinite(f)) values.push_back(f);
    }
    for (float f : values) {
        // The second argument picks the float form, with just enough digits to get the same float
        // back; false keeps double precision.
        std::string text = Json::NumberText(f, true);
        Json back = MustParse(text);
        ASSERT_EQ(Bits(back.AsFloat()), Bits(f)) << text;
        // The float form is the short one: never more than 9 significant digits.
        EXPECT_LE(text.size(), 15u) << text;
    }
    // Doubles keep double precision.
    EXPECT_EQ(MustParse(Json::NumberText(0.1, false)).AsNumber(), 0.1);
    EXPECT_EQ(Json::NumberText(0.1, false), "0.1");
    EXPECT_EQ(Json::NumberText(-17, false), "-17");
    // JSON has no infinity, so the writer falls back to null and the output stays valid.
    EXPECT_EQ(Json(std::numeric_limits<double>::infinity()).Dump(), "null\n");
}

TEST(JsonTest, StringsEscapeAndDecode) {
    // A raw string, so the parser sees the backslashes itself. The last two escapes are a
    // surrogate pair that must join into one code point, U+1F687, written as the four bytes F0 9F
    // 9A 87.
    Json s = MustParse(R"("a\"b\\c\/\n\t\u00e9\u20ac\ud83d\ude87")");
    EXPECT_EQ(s.AsString(), "a\"b\\c/\n\t\xC3\xA9\xE2\x82\xAC\xF0\x9F\x9A\x87");
    Json control(std::string("x\x01y\"\n"));
    EXPECT_EQ(control.Dump(), "\"x\\u0001y\\\"\\n\"\n");
    EXPECT_EQ(MustParse(control.Dump()).AsString(), control.AsString());
    // Accents, en dash and apostrophes pass through as UTF-8.
    std::string name = "Bobigny – Pablo Picasso / Gare de l'Est";
    EXPECT_EQ(MustParse(Json(name).Dump()).AsString(), name);
}

TEST(JsonTest, Utf8CodePointsRoundTripAndBrokenBytesShowAsReplacements) {
    // One code point for each UTF-8 length, from one byte to four.
    const std::u32string points = U"Aé–\U0001F687";
    std::string text;
    for (char32_t cp : points) eng::AppendUtf8(text, cp);
    EXPECT_EQ(text, "A\xC3\xA9\xE2\x80\x93\xF0\x9F\x9A\x87");
    EXPECT_EQ(eng::DecodeUtf8(text), std::vector<char32_t>(points.begin(), points.end()));
    // A lone continuation byte and a sequence cut short each read as one replacement.
    EXPECT_EQ(eng::DecodeUtf8("a\x80"
                              "b\xC3"),
              (std::vector<char32_t>{U'a', 0xFFFD, U'b', 0xFFFD}));
}

TEST(JsonTest, ReportsWhereTheTextIsWrong) {
    struct Case {
        const char* text;
        int line, column;
        const char* fragment;
    };
    const Case cases[] = {
        {"", 1, 1, "end of input"},
        {"{\"a\": 1,\n \"b\": }", 2, 7, "unexpected character"},
        {"[1, 2", 1, 6, "end of input in an array"},
        {"[1 2]", 1, 4, "expected ','"},
        {"{\"a\" 1}", 1, 6, "expected ':'"},
        {"{a: 1}", 1, 2, "member name"},
        {"{\"a\": 1, \"a\": 2}", 1, 10, "duplicate member"},
        // A name with a line break is shown escaped: the message stays one line.
        {"{\"a\\nb\": 1, \"a\\nb\": 2}", 1, 13, "duplicate member \"a\\nb\""},
        {"[01]", 1, 3, "leading zeros"},
        {"[1.]", 1, 4, "after '.'"},
        {"[1e]", 1, 4, "exponent"},
        {"[1e999]", 1, 2, "out of range"},
        {"[tru]", 1, 2, "invalid literal"},
        {"\"abc", 1, 5, "end of input in a string"},
        {"\"a\tb\"", 1, 3, "control character"},
        {"\"\\x\"", 1, 3, "invalid escape"},
        {"\"\\ud800\"", 1, 8, "unpaired surrogate"},
        {"\"\xC3\"", 1, 2, "invalid UTF-8"},
        {"\"\xC0\xAF\"", 1, 2, "invalid UTF-8"},
        {"\"\xED\xA0\x80\"", 1, 2, "invalid UTF-8"},
        // Bytes that start no sequence, even when continuation bytes follow.
        {"\"\xF5\x80\x80\"", 1, 2, "invalid UTF-8"},
        {"\"ab\xFF\xBF\xBF\"", 1, 4, "invalid UTF-8"},
        {"\"\xF8\x88\x80\x80\x80\"", 1, 2, "invalid UTF-8"},
        {"{} x", 1, 4, "after the value"},
        {"\n\n   [1,\n]", 4, 1, "unexpected character"},
        {"[1, \x8F]", 1, 5, "unexpected byte 0x8F"},
    };
    for (const Case& c : cases) {
        JsonError error;
        EXPECT_FALSE(Json::Parse(c.text, error).has_value()) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text << " -> " << error.ToString();
        EXPECT_EQ(error.column, c.column) << c.text << " -> " << error.ToString();
        // Only a fragment is compared, so the rest of the wording can change without breaking the
        // table.
        EXPECT_NE(error.message.find(c.fragment), std::string::npos) << error.message;
    }
}

TEST(JsonTest, DuplicateMembersOfALargeObjectAreFoundWhereTheyAre) {
    // Large enough that the names are looked up rather than searched.
    const auto object = [](int members, int repeated) {
        // Each member after the first starts a new line, so member i is on line i + 1. A negative
        // value for repeated leaves the text free of duplicates.
        std::string text = "{";
        for (int i = 0; i < members; ++i)
            text += (i ? ",\n\"m" : "\"m") + std::to_string(i) + "\": " + std::to_string(i);
        if (repeated >= 0) text += ",\n\"m" + std::to_string(repeated) + "\": 0";
        return text + "}";
    };
    JsonError error;
    std::optional<Json> v = Json::Parse(object(20000, -1), error);
    ASSERT_TRUE(v.has_value()) << error.ToString();
    EXPECT_EQ(v->Size(), 20000u);
    EXPECT_EQ(v->Find("m19999")->AsNumber(), 19999.0);
    for (int repeated : {0, 15, 16, 19999}) {
        EXPECT_FALSE(Json::Parse(object(20000, repeated), error).has_value());
        // The repeated name comes after 20000 members on 20000 lines. The error must point there
        // and not at the first use of the name.
        EXPECT_EQ(error.line, 20001);
        EXPECT_EQ(error.message, "duplicate member \"m" + std::to_string(repeated) + "\"");
    }
}

TEST(JsonTest, DeepNestingIsAnErrorNotACrash) {
    // Nothing closes these brackets, so the depth limit must stop the parser before it reaches the
    // end of the input.
    std::string deep(100000, '[');
    JsonError error;
    EXPECT_FALSE(Json::Parse(deep, error).has_value());
    EXPECT_NE(error.message.find("too deep"), std::string::npos);
    // The limit must still leave room for 200 levels.
    std::string ok = std::string(200, '[') + std::string(200, ']');
    EXPECT_TRUE(Json::Parse(ok, error).has_value());
}

TEST(JsonTest, AccessorsOfOtherTypesAreNeutral) {
    Json v = MustParse(R"({"n": 2, "s": "x", "b": true, "a": [1], "z": null})");
    // Accessors do not convert: the number 2 does not become "2", "x" does not count as true, and
    // true does not become 1.
    EXPECT_EQ(v.Find("n")->AsString(), "");
    EXPECT_FALSE(v.Find("s")->AsBool());
    EXPECT_EQ(v.Find("b")->AsNumber(), 0.0);
    // A missing member gives a null pointer, so code that is unsure of a name must check before it
    // reads through the result. Find on an array, as in the next line, answers the same way.
    EXPECT_EQ(v.Find("missing"), nullptr);
    EXPECT_EQ(v.Find("a")->Find("x"), nullptr);
    EXPECT_EQ(v.Find("z")->Size(), 0u);
    EXPECT_TRUE(v.Find("z")->IsNull());
    EXPECT_EQ(v.Size(), 5u);
    EXPECT_EQ(Json::TypeName(v.Find("a")->type()), "array");
}

}  // namespace
