// The engine's one UTF-8 decoder, against hand-picked cases and against re-encoding.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Utf8.h"

namespace {

// The loop has no step of its own: DecodeUtf8 moves `i` past what it read. It ends only because
// each call moves on by at least one byte, which the last test checks.
std::u32string DecodeAll(std::string_view s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) out += eng::DecodeUtf8(s, i);
    return out;
}

TEST(Utf8Test, DecodesWellFormedAndReplacesMalformedSequences) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u32string expected;
    } cases[] = {
        {"ascii", "Metro", U"Metro"},
        {"two-byte accents", "é Ÿ ü", U"é Ÿ ü"},
        {"three-byte", "€→", U"€→"},
        {"four-byte", "\xF0\x9F\x9A\x87", U"\U0001F687"},
        {"highest code point", "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
        {"a real replacement character", "\xEF\xBF\xBD", U"\uFFFD"},
        {"stray continuation", "a\x80z", U"a\uFFFDz"},
        {"truncated at end", "ab\xC3", U"ab\uFFFD"},
        {"truncated then ascii", "\xE2\x82z", U"\uFFFD\uFFFDz"},
        {"overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD"},
        {"overlong three-byte", "\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD"},
        {"overlong four-byte", "\xF0\x80\x80\xAF", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"lead F5 before continuations", "\xF5\x80\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"lead F8", "\xF8\x88\x80\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"invalid lead", "\xFF!", U"\uFFFD!"},
    };
    // Each byte that can't be part of a valid sequence gives its own U+FFFD, and decoding resumes
    // at the next byte. So E2 82 'z' gives two replacements and keeps the 'z'.
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeAll(c.bytes), c.expected) << c.name;
        // The overload that takes the whole string must agree with decoding one code point at a
        // time.
        EXPECT_EQ(eng::DecodeUtf8(c.bytes),
                  std::vector<char32_t>(c.expected.begin(), c.expected.end()))
            << c.name;
        // U+FFFD in the expected text marks malformed input, except in the case whose bytes really
        // spell it, EF BF BD. That case is found by its name, so renaming it there means renaming
        // it here.
        const bool wellFormed = c.expected.find(U'\uFFFD') == std::u32string::npos ||
                                std::string_view(c.name) == "a real replacement character";
        EXPECT_EQ(eng::IsValidUtf8(c.bytes), wellFormed) << c.name;
    }
}

// A sequence is valid exactly when it is the shortest encoding of a scalar value: every
// accepted sequence re-encodes to the bytes it was read from, every scalar value reads back.
TEST(Utf8Test, AcceptsExactlyTheShortestEncodingsOfScalarValues) {
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        // Surrogates are not scalar values and have no valid UTF-8 form.
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        std::string s;
        eng::AppendUtf8(s, cp);
        std::size_t i = 0;
        bool valid = false;
        // ASSERT rather than EXPECT, so a broken decoder stops at the first bad value instead of
        // reporting over a million.
        ASSERT_EQ(eng::DecodeUtf8(s, i, &valid), cp);
        ASSERT_TRUE(valid);
        ASSERT_EQ(i, s.size());
    }
    // Every lead byte with every second byte, and the third and fourth bytes at the edges of
    // the continuation range.
    const unsigned char edges[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90,
                                   0x9F, 0xA0, 0xBF, 0xC0, 0xFF};
    // 128 leads, 256 second bytes and 11 by 11 edges make about four million sequences.
    for (int lead = 0x80; lead <= 0xFF; ++lead)
        for (int second = 0; second <= 0xFF; ++second)
            for (unsigned char third : edges)
                for (unsigned char fourth : edges) {
                    const char bytes[] = {char(lead), char(second), char(third), char(fourth)};
                    // The length is given because the bytes may hold zeros and have no terminator.
                    const std::string_view s(bytes, 4);
                    std::size_t i = 0;
                    bool valid = false;
                    const char32_t cp = eng::DecodeUtf8(s, i, &valid);
                    ASSERT_GT(i, 0u);
                    if (!valid) {
                        ASSERT_EQ(cp, eng::kReplacementChar);
                        // A malformed lead uses up only itself, so the bytes after it are read
                        // afresh.
                        ASSERT_EQ(i, 1u);
                        continue;
                    }
                    std::string again;
                    eng::AppendUtf8(again, cp);
                    // Only the bytes read are compared: C3 A9 41 41 reads two and gives back C3
                    // A9. An overlong C0 AF taken for '/' would come back as the single byte 2F
                    // and fail.
                    ASSERT_EQ(again, s.substr(0, i)) << std::hex << lead << " " << second;
                    // Checked on its own, since an encoder that writes surrogates would give the
                    // same bytes back and pass the comparison above.
                    ASSERT_FALSE(cp >= 0xD800 && cp <= 0xDFFF);
                    ASSERT_LE(cp, char32_t(0x10FFFF));
                }
}

}  // namespace
