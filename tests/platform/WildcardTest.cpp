/*
 * Table test of MatchesWildcard. "*" matches any run and "?" matches exactly one UTF-8 character.
 * Matching is case-sensitive. "*.*" and "readme.*" also match a name without a dot, and "*."
 * matches only a name without one. An empty pattern matches nothing, and "*" matches the empty
 * name.
 */
#include "platform/files/Wildcard.h"

#include <gtest/gtest.h>

namespace {

struct WildcardCase {
    const char* name;
    const char* pattern;
    bool matches;
};

// Lets gtest print a failing row as its name and pattern rather than as raw bytes.
void PrintTo(const WildcardCase& wildcard, std::ostream* out) {
    *out << "'" << wildcard.name << "' against '" << wildcard.pattern << "'";
}

class Wildcards : public testing::TestWithParam<WildcardCase> {};

TEST_P(Wildcards, MatchAsTheOriginalSearchesDo) {
    EXPECT_EQ(Platform::MatchesWildcard(GetParam().name, GetParam().pattern), GetParam().matches);
}

// "a.b.txt" matches "*.txt" because "*" takes "a.b". "report.txt.bak" does not match, since the
// pattern must end at ".txt".
INSTANTIATE_TEST_SUITE_P(
    Patterns, Wildcards,
    testing::Values(WildcardCase{"report.txt", "*", true}, WildcardCase{"report", "*.*", true},
                    WildcardCase{".", "*.*", true}, WildcardCase{"report.txt", "*.txt", true},
                    WildcardCase{"report.txt.bak", "*.txt", false}, WildcardCase{"a.b.txt", "*.txt", true},
                    WildcardCase{"report.TXT", "*.txt", false}, WildcardCase{"ab", "a?", true},
                    WildcardCase{"a", "a?", false},
                    WildcardCase{"a\xC3\xA9", "a?", true}, // one character, two bytes
                    WildcardCase{"abc", "a*c*", true}, WildcardCase{"abcbd", "a*b?", true},
                    WildcardCase{"readme", "*.", true}, WildcardCase{"read.me", "*.", false},
                    WildcardCase{"readme", "readme.*", true}, WildcardCase{"readme", "read", false},
                    WildcardCase{"", "*", true}, WildcardCase{"x", "", false}));

} // namespace
