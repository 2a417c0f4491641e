/*
 * Tests RelationOf, which judges a folder against a tree as Inside, Same or Apart, over a table of
 * cases. Each case starts from source/sub, sourcery and a link to source, all below a temporary
 * folder, and both paths are taken below it. Trailing separators, dot segments, links and folders
 * that do not exist yet are judged by where they lead. A shared name prefix, as in sourcery
 * against source, does not make one folder lie inside another.
 */
#include "helpers/FolderNesting.h"

#include "helpers/TextConversion.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace Larkwheel::Helper;
namespace fs = std::filesystem;

namespace {

struct NestingCase {
    // The folder being judged; tree is the folder it is compared against.
    const char* folder; // below the temporary folder
    const char* tree;
    FolderRelation relation;
};

// Lets gtest name a failing case by its two paths instead of by its raw bytes.
void PrintTo(const NestingCase& nesting, std::ostream* out) {
    *out << "'" << nesting.folder << "' against '" << nesting.tree << "'";
}

class Nesting : public testing::TestWithParam<NestingCase> {
protected:
    Nesting() {
        fs::create_directories(folder_.Path() / "source/sub");
        fs::create_directories(folder_.Path() / "sourcery");
        // The link lets cases reach source under another name, such as "link/copy" landing inside
        // it.
        fs::create_directory_symlink(folder_.Path() / "source", folder_.Path() / "link");
    }

    TempFolder folder_;
};

TEST_P(Nesting, SeesThroughSpellingsAndLinks) {
    auto wide = [this](const char* below) { return Utf8ToWide(folder_ / below); };
    // Both paths are turned into full wide paths below the temporary folder before the comparison.
    EXPECT_EQ(RelationOf(wide(GetParam().folder), wide(GetParam().tree)), GetParam().relation);
}

// A tree lying inside the folder, as with source against source/sub, counts as Apart; only a
// folder within the tree is Inside.
INSTANTIATE_TEST_SUITE_P(Paths, Nesting,
                         testing::Values(NestingCase{"source/sub", "source", FolderRelation::Inside},
                                         NestingCase{"source/new/deeper", "source", FolderRelation::Inside},
                                         NestingCase{"link/copy", "source", FolderRelation::Inside},
                                         NestingCase{"sourcery/../source/./x", "source/",
                                                     FolderRelation::Inside},
                                         NestingCase{"source/", "source", FolderRelation::Same},
                                         NestingCase{"link", "source", FolderRelation::Same},
                                         NestingCase{"sourcery", "source", FolderRelation::Apart},
                                         NestingCase{"source", "source/sub", FolderRelation::Apart},
                                         NestingCase{"other/new", "source", FolderRelation::Apart}));

} // namespace
