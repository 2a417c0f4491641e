/*
 * Tests the conversions between numbers and text that the runtime relies on. Doubles are written
 * with six significant digits and a three-digit exponent, and 64-bit integers are written in full.
 * Integers and doubles are read leniently from the leading part of a text. A pair of operand texts
 * decides whether integer arithmetic applies. Each test walks a table of cases and prints the
 * input on a mismatch.
 */
#include "interpreter/NumericText.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace Larkwheel::NumericText;

namespace {

TEST(NumericText, WritesDoublesWithSixDigitsAndThreeExponentDigits) {
    struct Case {
        double value;
        std::u16string text;
    } cases[] = {{2.5, u"2.5"},          {10.0 / 4, u"2.5"},         {5, u"5"},
                 {1.0 / 3, u"0.333333"}, {0.1 + 0.2, u"0.3"},        {100000, u"100000"},
                 {1000000, u"1e+006"},   {1234567, u"1.23457e+006"}, {0.0001, u"0.0001"},
                 {0.00001, u"1e-005"},   {-2.5e-120, u"-2.5e-120"},  {0, u"0"}};
    for (const Case& c : cases) {
        EXPECT_EQ(FormatDouble(c.value), c.text) << c.value;
    }
}

TEST(NumericText, WritesIntegersInFull) {
    struct Case {
        int64_t value;
        std::u16string text;
    } cases[] = {{0, u"0"},
                 {7, u"7"},
                 {10, u"10"},
                 {99, u"99"},
                 {100, u"100"},
                 {-5, u"-5"},
                 {-10, u"-10"},
                 {-1001, u"-1001"},
                 {1000001000000, u"1000001000000"},
                 {std::numeric_limits<int64_t>::max(), u"9223372036854775807"},
                 {std::numeric_limits<int64_t>::min(), u"-9223372036854775808"}};
    for (const Case& c : cases) {
        EXPECT_EQ(FormatInt64(c.value), c.text) << c.value;
        // The reused text starts longer than every expected result, so WriteInt64 must replace the
        // whole contents rather than overwrite a prefix.
        std::u16string reused = u"a longer text left from before";
        WriteInt64(c.value, reused);
        EXPECT_EQ(reused, c.text) << c.value;
    }
}

// Leading blanks are skipped and reading stops at the first character that cannot continue the
// number; no digits gives 0, a fraction is cut off ("2.9" gives 2), and values past the int64
// range saturate at its limits.
TEST(NumericText, ReadsIntegersAsTheRuntimeDoes) {
    struct Case {
        std::u16string text;
        int64_t value;
    } cases[] = {{u"42", 42},
                 {u"  -17x", -17},
                 {u"+8", 8},
                 {u"abc", 0},
                 {u"", 0},
                 {u"2.9", 2},
                 {u"99999999999999999999", std::numeric_limits<int64_t>::max()},
                 {u"-99999999999999999999", std::numeric_limits<int64_t>::min()},
                 {u"-9223372036854775808", std::numeric_limits<int64_t>::min()},
                 // Exponent texts read as the value they denote, not as their leading digits.
                 {u"1e+006", 1000000},
                 {u"1.23457e+006", 1234570},
                 {u"-2e+003", -2000},
                 {u"1e-005", 0},
                 {u"1e", 1},
                 {u"1e+400", std::numeric_limits<int64_t>::max()}};
    for (const Case& c : cases) {
        EXPECT_EQ(ReadInt64(c.text), c.value) << std::string(c.text.begin(), c.text.end());
    }
    // ReadInt32 saturates at the int32 limits, and unlike ReadInt64 it stops at the 'e', so
    // "1e+006" reads as 1.
    EXPECT_EQ(ReadInt32(u"3000000000"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(ReadInt32(u"-3000000000"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(ReadInt32(u"1e+006"), 1);
}

// The decimal point is always '.', a hexadecimal text is read by value, overflow gives infinity
// and underflow gives 0.
TEST(NumericText, ReadsDoublesWithoutLocale) {
    EXPECT_DOUBLE_EQ(ReadDouble(u"2.5"), 2.5);
    EXPECT_DOUBLE_EQ(ReadDouble(u" -.5e1x"), -5);
    EXPECT_DOUBLE_EQ(ReadDouble(u"1."), 1);
    EXPECT_DOUBLE_EQ(ReadDouble(u"1e+006"), 1e6);
    EXPECT_DOUBLE_EQ(ReadDouble(u"abc"), 0);
    EXPECT_DOUBLE_EQ(ReadDouble(u"0x10"), 16);
    EXPECT_TRUE(std::isinf(ReadDouble(u"1e999")));
    EXPECT_EQ(ReadDouble(u"1e-999"), 0);
    EXPECT_TRUE(std::isinf(ReadDouble(u"-inf")));
}

// The integer path needs both texts to denote integers: "1e+006" qualifies, while "1.", ".5" and
// "1e-005" send the pair to the double path.
TEST(NumericText, ChoosesTheIntegerPathForIntegralTexts) {
    EXPECT_TRUE(TakeIntegerPath(u"3", u"4"));
    EXPECT_TRUE(TakeIntegerPath(u"1e+006", u"1"));
    EXPECT_FALSE(TakeIntegerPath(u"1.", u"4"));
    EXPECT_FALSE(TakeIntegerPath(u"3", u".5"));
    EXPECT_FALSE(TakeIntegerPath(u"1e-005", u"1"));
}

} // namespace
