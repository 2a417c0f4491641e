/*
 * Tests the text helpers: UTF-8 to UTF-16 and back, code page 1252 conversion, integer formatting
 * and trimming. The decoding cases expect one U+FFFD for each byte that cannot start or finish a
 * valid sequence, and every conversion stops at the first NUL. Cases are named in test output by
 * their bytes in hexadecimal.
 */
#include "helpers/TextConversion.h"

#include <gtest/gtest.h>

using namespace Larkwheel::Helper;

namespace {

// One decoding case: the UTF-8 input and the UTF-16 text it must yield.
struct Utf8Case {
    std::string utf8;
    std::u16string wide;
};

// Names each case by its bytes in hexadecimal.
void PrintTo(const Utf8Case& utf8Case, std::ostream* out) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    *out << "bytes";
    // Writes the high nibble, then the low one, so 0xC3 prints as C3.
    for (unsigned char byte : utf8Case.utf8) {
        *out << ' ' << kDigits[byte >> 4] << kDigits[byte & 0x0F];
    }
}

class Utf8Decoding : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Decoding, DecodesToWide) {
    EXPECT_EQ(Utf8ToWide(GetParam().utf8), GetParam().wide);
}

// The edge cases, but the one cut at a NUL.
const Utf8Case kUtf8Edges[] = {
    {"", u""},
    {"\xC3\xA9", u"\u00E9"},
    {"\xE2\x82\xAC", u"\u20AC"},
    {"\xF0\x9F\x98\x80", u"\U0001F600"},
    {"\xFF", u"\uFFFD"},                     // invalid byte
    {"\xC3", u"\uFFFD"},                     // truncated sequence
    {"\xC0\xAF", u"\uFFFD\uFFFD"},           // overlong form
    {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"}, // encoded surrogate
};

// Runs of ASCII characters are widened as they are, the rest decoded: every edge case between and
// beside runs of several lengths decodes as it does alone, and each run as its characters.
TEST(Utf8AsciiRuns, BesideEveryEdgeDecodeAsAlone) {
    // Covers no run at all, a single character, 7 and 8 characters, and a long run.
    for (const size_t length : {0, 1, 7, 8, 64}) {
        std::string run;
        std::u16string wideRun;
        for (size_t i = 0; i < length; ++i) {
            // Stays within printable ASCII, 0x20 to 0x7E. Because 7 and 95 share no factor, every
            // run here holds distinct characters; for example, i = 14 gives 98 % 95 = 3, which is
            // '#'.
            run += static_cast<char>(' ' + (i * 7) % 95);
            wideRun += static_cast<char16_t>(' ' + (i * 7) % 95);
        }
        for (const Utf8Case& before : kUtf8Edges) {
            for (const Utf8Case& after : kUtf8Edges) {
                const std::string text = run + before.utf8 + run + after.utf8 + run;
                // Each edge case sits between runs on both sides, so a malformed sequence must
                // neither swallow the ASCII after it nor change how that ASCII decodes; a failure
                // prints the whole input as hex bytes.
                EXPECT_EQ(Utf8ToWide(text), wideRun + before.wide + wideRun + after.wide + wideRun)
                    << testing::PrintToString(Utf8Case{text, u""});
            }
        }
    }
}

// Decoding stops at the first NUL, so "a\0b" gives only "a". After an invalid byte, decoding
// resumes at the next byte. The overlong and surrogate forms yield one replacement per byte: two
// and three.
INSTANTIATE_TEST_SUITE_P(Edges, Utf8Decoding,
                         testing::Values(Utf8Case{"", u""}, Utf8Case{std::string("a\0b", 3), u"a"},
                                         Utf8Case{"\xC3\xA9", u"\u00E9"}, Utf8Case{"\xE2\x82\xAC", u"\u20AC"},
                                         Utf8Case{"\xF0\x9F\x98\x80", u"\U0001F600"},
                                         Utf8Case{"a\xFF"
                                                  "b",
                                                  u"a\uFFFD"
                                                  u"b"},                        // invalid byte
                                         Utf8Case{"\xC3", u"\uFFFD"},           // truncated sequence
                                         Utf8Case{"\xC0\xAF", u"\uFFFD\uFFFD"}, // overlong form
                                         Utf8Case{"\xED\xA0\x80",
                                                  u"\uFFFD\uFFFD\uFFFD"})); // encoded surrogate

// A lone high surrogate cannot be encoded, so it becomes EF BF BD, the UTF-8 form of U+FFFD.
TEST(Utf8Encoding, EncodesAndStopsAtNul) {
    EXPECT_EQ(WideToUtf8(u"\u00E9"), "\xC3\xA9");
    EXPECT_EQ(WideToUtf8(u""), "");
    EXPECT_EQ(WideToUtf8(std::u16string(u"x\0y", 3)), "x");
    EXPECT_EQ(WideToUtf8(u"\U0001F600"), "\xF0\x9F\x98\x80");
    EXPECT_EQ(WideToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

// Characters missing from code page 1252, such as U+0416, become '?'. The euro sign maps to 0x80
// and back.
TEST(AnsiConversion, UsesCodePage1252BothWays) {
    EXPECT_EQ(ToAnsi(u"\u20AC"), "\x80");
    EXPECT_EQ(ToAnsi(u"\u0416"), "?");
    EXPECT_EQ(ToAnsi(u"caf\u00E9"), "caf\xE9");
    EXPECT_EQ(ToAnsi(std::u16string(u"a\0b", 3)), "a");
    EXPECT_EQ(FromAnsi("\x80\x9F\xE9"), u"\u20AC\u0178\u00E9");
    EXPECT_EQ(FromAnsi("\x81"), u"\u0081");
    EXPECT_EQ(FromAnsi(std::string("a\0b", 3)), u"a");
    EXPECT_EQ(ToAnsi(u"\u0080\u0081"), "?\x81"); // U+0080 has no byte; U+0081 is an undefined byte's twin

    std::string everyByte;
    for (int byte = 1; byte < 256; ++byte) {
        everyByte += static_cast<char>(byte);
    }
    // All 255 nonzero bytes survive a round trip, including bytes that code page 1252 leaves
    // undefined. Byte 0 is left out because conversion stops at a NUL.
    EXPECT_EQ(ToAnsi(FromAnsi(everyByte)), everyByte);
}

TEST(IntToWString, WritesPlainDecimal) {
    EXPECT_EQ(IntToWString(-42), u"-42");
    EXPECT_EQ(IntToWString(0), u"0");
    // The most negative value must print whole rather than overflow when negated.
    EXPECT_EQ(IntToWString(INT32_MIN), u"-2147483648");
}

// Trimming stops at the first character outside the set, so inner occurrences stay, and an empty
// set trims nothing.
TEST(TrimChars, RemovesSetFromBothEndsOnly) {
    EXPECT_EQ(TrimChars(u" \t a b \t", u" \t"), u"a b");
    EXPECT_EQ(TrimChars(u" \t \t", u" \t"), u"");
    EXPECT_EQ(TrimChars(u" a ", u""), u" a ");
    EXPECT_EQ(TrimChars(u"", u" "), u"");
    EXPECT_EQ(TrimChars(u"xxAxBxx", u"x"), u"AxB");
}

} // namespace
