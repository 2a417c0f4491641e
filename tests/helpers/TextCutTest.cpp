/*
 * Checks that CutToLength keeps text within the limit unchanged. Longer text loses its tail and
 * gains a mark giving the full length, and the result never exceeds the limit in bytes.
 */
#include "helpers/TextCut.h"

#include <gtest/gtest.h>

using Larkwheel::Helper::CutToLength;

namespace {

struct CutCase {
    const char* what;
    std::string text;
    size_t limit;
    std::string expected;
};

void PrintTo(const CutCase& cut, std::ostream* out) {
    *out << cut.what;
}

class TextCut : public testing::TestWithParam<CutCase> {};

TEST_P(TextCut, KeepsTheBeginningWithinTheLimitAndMarksTheCut) {
    const std::string cut = CutToLength(GetParam().text, GetParam().limit);
    EXPECT_EQ(cut, GetParam().expected);
    // With the 26-byte mark and a limit of 40, 14 bytes of text are kept. When byte 14 falls
    // inside a two-byte character, only 13 remain. A limit of 8 cuts the mark itself.
    EXPECT_LE(cut.size(), GetParam().limit);
}

// "... [cut: 40 bytes in all]" is 26 bytes.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextCut,
    testing::Values(CutCase{"within the limit", std::string(40, 'a'), 40, std::string(40, 'a')},
                    CutCase{"one byte past it", std::string(41, 'a'), 40,
                            std::string(14, 'a') + "... [cut: 41 bytes in all]"},
                    // The cut falls inside a two-byte character: it goes whole.
                    CutCase{"before a whole character", "abcdefghijklm\xC3\xA9" + std::string(30, 'z'), 40,
                            "abcdefghijklm... [cut: 45 bytes in all]"},
                    CutCase{"a limit shorter than the mark", std::string(100, 'a'), 8, "... [cut"}));

} // namespace
