/*
 * Tests ReadLeadingInteger for 32-bit and 64-bit results over one table. Each text is read in both
 * widths and compared with that width's own expected value. The cases show that leading ASCII
 * white space is skipped and one optional sign is taken. Digits are read up to the first
 * non-digit, and text without digits gives zero. Values past a width's range are clamped to that
 * width's limit rather than wrapped.
 */
#include "helpers/LeadingInteger.h"

#include "helpers/TextConversion.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>

using Larkwheel::Helper::ReadLeadingInteger;

namespace {

struct NumberCase {
    std::u16string text;
    // Expected result of the 32-bit read; int64 holds the 64-bit one.
    int32_t int32;
    int64_t int64;
};

void PrintTo(const NumberCase& number, std::ostream* out) {
    *out << '"' << Larkwheel::Helper::WideToUtf8(number.text) << '"';
}

class LeadingInteger : public testing::TestWithParam<NumberCase> {};

TEST_P(LeadingInteger, ReadsLikeTheCRuntimeAndClampsToItsRange) {
    // One text in both widths shows where the clamps part, e.g. "2147483648" gives INT32_MAX at 32
    // bits but the exact value at 64.
    EXPECT_EQ(ReadLeadingInteger<int32_t>(GetParam().text), GetParam().int32);
    // Twenty-seven digits of leading zeros still read 42, so clamping follows the value, not the
    // digit count.
    EXPECT_EQ(ReadLeadingInteger<int64_t>(GetParam().text), GetParam().int64);
}

// As _wtol and _wtoi64 read text, without the C locale. The row objects' columns, the service's
// error codes and the script's integer operands are read so.
INSTANTIATE_TEST_SUITE_P(
    WtolStyle, LeadingInteger,
    testing::Values(NumberCase{u"", 0, 0}, NumberCase{u"abc", 0, 0}, NumberCase{u"-", 0, 0},
                    NumberCase{u"+", 0, 0}, NumberCase{u"42", 42, 42}, NumberCase{u" \t\r\n\v\f42", 42, 42},
                    NumberCase{u"+7", 7, 7}, NumberCase{u"-13abc", -13, -13}, NumberCase{u"-0", 0, 0},
                    NumberCase{u"12 3", 12, 12}, NumberCase{u"--1", 0, 0}, NumberCase{u"- 1", 0, 0},
                    NumberCase{u"1.9", 1, 1}, NumberCase{u"1e3", 1, 1}, NumberCase{u"007", 7, 7},
                    NumberCase{u"\u00a042", 0, 0}, // only ASCII white space is skipped
                    NumberCase{u"\u0661", 0, 0},   // digits of other scripts are no digits
                    NumberCase{u"2147483647", INT32_MAX, 2147483647},
                    NumberCase{u"2147483648", INT32_MAX, 2147483648},
                    NumberCase{u"-2147483648", INT32_MIN, -2147483648LL},
                    NumberCase{u"-2147483649", INT32_MIN, -2147483649LL},
                    NumberCase{u"9223372036854775807", INT32_MAX, INT64_MAX},
                    NumberCase{u"-9223372036854775808", INT32_MIN, INT64_MIN},
                    NumberCase{u"9223372036854775808", INT32_MAX, INT64_MAX},
                    NumberCase{u"99999999999999999999", INT32_MAX, INT64_MAX},
                    NumberCase{u"-99999999999999999999", INT32_MIN, INT64_MIN},
                    NumberCase{u"000000000000000000000000042", 42, 42}));

} // namespace
