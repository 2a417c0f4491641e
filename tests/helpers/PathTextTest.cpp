/*
 * Table-driven checks of the path text operations: each case pairs a function pointer with an
 * input and the exact output it must return, and one parameterized test runs them all. A separate
 * test checks that the global ::Helper layer gives the same results for two of the operations.
 */
#include "helpers/PathText.h"

#include "helpers/TextConversion.h"

#include <gtest/gtest.h>

using namespace Larkwheel::Helper;

namespace {

struct PathCase {
    const char* operation;
    // Called on path; the result must equal expected exactly, and operation is used only to label
    // the case.
    std::u16string (*apply)(const std::u16string&);
    std::u16string path;
    std::u16string expected;
};

// Lets gtest name a failing case as, for example, "GetExtension(/a.d/b)", converting the UTF-16
// path to UTF-8 for the stream.
void PrintTo(const PathCase& path, std::ostream* out) {
    *out << path.operation << "(" << WideToUtf8(path.path) << ")";
}

class PathOperations : public testing::TestWithParam<PathCase> {};

TEST_P(PathOperations, WorkOnTheLastSeparatorOrDot) {
    EXPECT_EQ(GetParam().apply(GetParam().path), GetParam().expected);
}

// These cases pin edge results. GetExtension takes everything from the last dot, so "/a.d/b" gives
// ".d/b". GetFileName returns "/a/" unchanged when nothing follows the last separator, while
// GetPathTail gives "". RemoveTrailingBackslash drops one separator, so "/a//" becomes "/a/".
INSTANTIATE_TEST_SUITE_P(
    Paths, PathOperations,
    testing::Values(PathCase{"AddTrailingBackslash", AddTrailingBackslash, u"/a", u"/a/"},
                    PathCase{"AddTrailingBackslash", AddTrailingBackslash, u"/a/", u"/a/"},
                    PathCase{"AddTrailingBackslash", AddTrailingBackslash, u"", u""},
                    PathCase{"RemoveTrailingBackslash", RemoveTrailingBackslash, u"/a/", u"/a"},
                    PathCase{"RemoveTrailingBackslash", RemoveTrailingBackslash, u"/a//", u"/a/"},
                    PathCase{"RemoveTrailingBackslash", RemoveTrailingBackslash, u"/a", u"/a"},
                    PathCase{"GetFolderPath", GetFolderPath, u"/a/b.txt", u"/a"},
                    PathCase{"GetFolderPath", GetFolderPath, u"b.txt", u""},
                    PathCase{"GetPathTail", GetPathTail, u"/a/b.txt", u"b.txt"},
                    PathCase{"GetPathTail", GetPathTail, u"b.txt", u""},
                    PathCase{"GetPathTail", GetPathTail, u"/a/", u""},
                    PathCase{"GetFileName", GetFileName, u"b.txt", u"b.txt"},
                    PathCase{"GetFileName", GetFileName, u"/a/b.txt", u"b.txt"},
                    PathCase{"GetFileName", GetFileName, u"/a/", u"/a/"},
                    PathCase{"GetExtension", GetExtension, u"/a/b.txt", u".txt"},
                    PathCase{"GetExtension", GetExtension, u"/a.d/b", u".d/b"},
                    PathCase{"GetExtension", GetExtension, u"/a/b", u""},
                    PathCase{"GetParentFolder", GetParentFolder, u"/a/b/", u"/a"},
                    PathCase{"GetParentFolder", GetParentFolder, u"/a/b", u"/a"},
                    PathCase{"GetParentFolder", GetParentFolder, u"/a", u""}));

// Only AddTrailingBackslash and GetFileName are compared across the two layers.
TEST(PathOperations, GlobalLayerHasTheSameTwo) {
    EXPECT_EQ(::Helper::AddTrailingBackslash(u"/x"), u"/x/");
    EXPECT_EQ(::Helper::GetFileName(u"/x/y.z"), u"y.z");
}

} // namespace
