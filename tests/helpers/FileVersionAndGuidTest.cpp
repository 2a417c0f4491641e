/*
 * Tests reading a file's version, formatting it as text and making new GUID text. The running test
 * program's own version must equal the built version constants. A shell, a missing path and an
 * empty path all give zeros. A hundred generated ids must each pass the shape check and all
 * differ.
 */
#include "helpers/FileVersion.h"
#include "helpers/NewGuidText.h"
#include "helpers/TextConversion.h"
#include "platform/Version.h"
#include "platform/processes/ModulePaths.h"

#include <gtest/gtest.h>
#include <set>

using namespace Larkwheel::Helper;

namespace {

// 8-4-4-4-12 upper-case hexadecimal digits of a random GUID: version 4, standard variant.
bool IsGuidText(const std::string& text) {
    // Position 14 is the first digit of the third group, the version digit. Position 19 starts the
    // fourth group, whose top bits hold the variant, so only 8, 9, A or B pass.
    if (text.size() != 36 || text[14] != '4' || std::string("89AB").find(text[19]) == std::string::npos) {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        // Dashes belong only at 8, 13, 18 and 23, giving groups of 8, 4, 4, 4 and 12. Every other
        // position must be an upper-case hex digit, so lower case or braces fail.
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : std::string("0123456789ABCDEF").find(text[i]) == std::string::npos) {
            return false;
        }
    }
    return true;
}

TEST(GetFileVersion, OwnProgramCarriesTheBuiltVersionOtherFilesNone) {
    FileVersion own = GetFileVersion(Utf8ToWide(Platform::GetExecutablePath()));
    EXPECT_EQ(own.major, Platform::kVersionMajor);
    EXPECT_EQ(own.minor, Platform::kVersionMinor);
    EXPECT_EQ(own.build, Platform::kVersionBuild);
    EXPECT_EQ(own.revision, Platform::kVersionRevision);

    for (const char16_t* other : {u"/bin/sh", u"/no/such/file", u""}) {
        FileVersion none = GetFileVersion(other);
        EXPECT_EQ(FileVersionToText(none), u"0.0.0.0") << WideToUtf8(other);
    }
}

TEST(FileVersionToText, JoinsTheFourNumbersWithDots) {
    // The last field is the largest 32-bit unsigned value, which shows no field is printed as
    // signed or cut short.
    EXPECT_EQ(FileVersionToText({1, 22, 333, 4294967295u}), u"1.22.333.4294967295");
}

TEST(NewGuidText, GivesDistinctUpperCaseIdsWithoutBraces) {
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        std::string id = NewGuidText();
        EXPECT_TRUE(IsGuidText(id)) << id;
        seen.insert(id);
    }
    // Any duplicate would collapse in the set and leave fewer than 100 entries.
    EXPECT_EQ(seen.size(), 100u);
}

} // namespace
