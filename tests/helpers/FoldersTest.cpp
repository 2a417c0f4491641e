/*
 * Tests folder listing, existence checks, folder creation and file attributes against a temporary
 * folder. FolderContent writes files of mixed case, a hidden file, a sub-folder and a link to it.
 * NamesOf strips the folder prefix from the returned full paths so that lists compare as plain
 * names. Existence cases run each path through both the file check and the folder check, and
 * compare the last error left on a miss. Creation covers nested, relative, repeated, empty and
 * root paths, and the attribute test checks size and write time, with zero for a missing file.
 */
#include "helpers/Folders.h"

#include "helpers/FileAttributes.h"
#include "helpers/TextConversion.h"
#include "platform/system/LastError.h"
#include "support/TempFolder.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>

using namespace Larkwheel::Helper;
namespace fs = std::filesystem;

namespace {

// Converts the path exactly as given, with no folder put in front.
std::u16string Wide(const std::string& path) {
    return Utf8ToWide(path);
}

// A folder with files of mixed case, a hidden file, a sub-folder and a link to it.
class FolderContent : public testing::Test {
protected:
    FolderContent() {
        for (const char* name : {"b.txt", "A.txt", "_x", "c.dat", ".hidden", "sub/inner.txt"}) {
            folder_.Write(name, "data");
        }
        fs::create_directory_symlink(folder_.Path() / "sub", folder_.Path() / "link");
    }

    // The names of full paths below the folder.
    std::vector<std::string> NamesOf(const std::vector<std::u16string>& paths) const {
        std::vector<std::string> names;
        for (const auto& path : paths) {
            std::string text = WideToUtf8(path);
            // rfind with position 0 gives 0 only when text starts with base_; otherwise the name
            // cut below would be meaningless.
            EXPECT_EQ(text.rfind(base_, 0), 0u) << text;
            names.push_back(text.substr(base_.size()));
        }
        return names;
    }

    TempFolder folder_;
    const std::u16string folder16_ = Wide(folder_.Path().string());
    // base_ ends with a separator, so the names cut from it carry no leading slash.
    const std::string base_ = folder_.Path().string() + "/";
};

using Names = std::vector<std::string>;

TEST_F(FolderContent, SearchesListSortedByNameRegardlessOfCase) {
    // Sorting ignores case, so "A.txt" precedes "b.txt". "_x" comes last, which shows names are
    // compared as if upper-cased, since '_' sorts after 'Z' but before 'a'.
    EXPECT_EQ(NamesOf(FindFiles(folder16_, u"*")),
              (Names{".", "..", ".hidden", "A.txt", "b.txt", "c.dat", "link", "sub", "_x"}));
    EXPECT_EQ(NamesOf(FindFiles(folder16_, u"*.txt")), (Names{"A.txt", "b.txt"}));
    // A trailing separator on the folder is accepted, and each '?' matches exactly one character.
    EXPECT_EQ(NamesOf(FindFiles(folder16_ + u"/", u"?.t?t")), (Names{"A.txt", "b.txt"}));
    // A pattern without wildcards finds just the entry of that exact name, here a folder.
    EXPECT_EQ(NamesOf(FindFiles(folder16_, u"sub")), (Names{"sub"}));
    // A link to a folder is listed as a file, so no walk over the folders goes through it.
    EXPECT_EQ(NamesOf(ListFiles(folder16_)), (Names{".hidden", "A.txt", "b.txt", "c.dat", "link", "_x"}));
    EXPECT_EQ(NamesOf(ListFolders(folder16_)), (Names{"sub"}));
}

TEST_F(FolderContent, SearchesThatFindNothingGiveEmptyListsAndClearTheLastError) {
    Platform::SetLastError(Platform::kErrorAccessDenied);
    // An empty folder path finds nothing rather than searching the current folder.
    EXPECT_TRUE(FindFiles(u"", u"*").empty());
    EXPECT_TRUE(FindFiles(folder16_, u"*.none").empty());
    EXPECT_TRUE(ListFiles(folder16_ + u"/missing").empty());
    EXPECT_EQ(Platform::GetLastError(), 0u);
}

struct ExistenceCase {
    const char* path; // below the folder; "" is the empty path itself
    bool file;
    bool folder;
    uint32_t errorWhenMissing;
};

void PrintTo(const ExistenceCase& existence, std::ostream* out) {
    *out << "'" << existence.path << "'";
}

class Existence : public FolderContent, public testing::WithParamInterface<ExistenceCase> {};

TEST_P(Existence, TestsThePathItself) {
    // An empty parameter means the empty path itself, not the base folder.
    std::u16string path = *GetParam().path ? Wide(base_ + GetParam().path) : u"";
    for (bool askFolder : {false, true}) {
        bool expected = askFolder ? GetParam().folder : GetParam().file;
        // A stale error is set before each call, so a true answer must clear it. A false answer
        // must replace it, unless errorWhenMissing is 0, which skips that check.
        Platform::SetLastError(Platform::kErrorInvalidFunction);
        EXPECT_EQ(askFolder ? FolderExists(path) : FileExists(path), expected)
            << (askFolder ? "folder" : "file");
        if (expected) {
            EXPECT_EQ(Platform::GetLastError(), 0u);
        } else if (GetParam().errorWhenMissing != 0) {
            EXPECT_EQ(Platform::GetLastError(), GetParam().errorWhenMissing);
        }
    }
}

// A trailing separator makes even an existing folder count as missing, and a wildcard name is
// answered by what it matches. A missing file gives file-not-found, while a missing parent gives
// path-not-found.
INSTANTIATE_TEST_SUITE_P(
    Paths, Existence,
    testing::Values(ExistenceCase{"A.txt", true, false, 0}, ExistenceCase{"sub", false, true, 0},
                    ExistenceCase{"sub/", false, false, Platform::kErrorFileNotFound},
                    ExistenceCase{"link", false, true, 0}, // a link named by the path is followed
                    ExistenceCase{"*.dat", true, false, 0},
                    ExistenceCase{"missing.txt", false, false, Platform::kErrorFileNotFound},
                    ExistenceCase{"missing/a.txt", false, false, Platform::kErrorPathNotFound},
                    ExistenceCase{"", false, false, 0}));

TEST(CreateFolder, CreatesEveryMissingFolderOnceAndThenRefuses) {
    TempFolder folder;
    std::u16string deep = Wide(folder / "x/y/z");
    EXPECT_TRUE(CreateFolder(deep));
    EXPECT_TRUE(fs::is_directory(folder / "x/y/z"));
    // The second call finds the folder already there, so it refuses and leaves already-exists as
    // the last error.
    EXPECT_FALSE(CreateFolder(deep));
    EXPECT_EQ(Platform::GetLastError(), Platform::kErrorAlreadyExists);

    folder.Write("file", "");
    // A plain file in the path blocks creation of anything below it.
    EXPECT_FALSE(CreateFolder(Wide(folder / "file/sub")));
}

// A relative path counts from the current folder, a single name as well as a longer one; what
// cannot be made is never answered true.
TEST(CreateFolder, RelativePathsAreMadeInTheCurrentFolder) {
    TempFolder folder;
    fs::create_directories(folder / "work");
    const fs::path previous = fs::current_path();
    // Results are stored first and the previous current folder restored before any check, so later
    // tests get the folder back whatever the outcome.
    fs::current_path(folder / "work");
    const bool single = CreateFolder(u"a");
    const bool below = CreateFolder(u"a/b/c");
    const bool dotted = CreateFolder(u"./d");
    // Climbs out of work, so both x and x/e are made beside it.
    const bool up = CreateFolder(u"../x/e");
    const bool again = CreateFolder(u"a");
    // Read at once, before the later calls can overwrite it.
    const uint32_t againError = Platform::GetLastError();
    const bool empty = CreateFolder(u"");
    const bool root = CreateFolder(u"/");
    fs::current_path(previous);

    EXPECT_TRUE(single);
    EXPECT_TRUE(fs::is_directory(folder / "work/a"));
    EXPECT_TRUE(below);
    EXPECT_TRUE(fs::is_directory(folder / "work/a/b/c"));
    EXPECT_TRUE(dotted);
    EXPECT_TRUE(fs::is_directory(folder / "work/d"));
    EXPECT_TRUE(up);
    EXPECT_TRUE(fs::is_directory(folder / "x/e"));
    EXPECT_FALSE(again);
    EXPECT_EQ(Platform::kErrorAlreadyExists, againError);
    EXPECT_FALSE(empty);
    EXPECT_FALSE(root);
}

TEST(FileAttributes, SizeAndWriteTimeOrZero) {
    TempFolder folder;
    // The write is bracketed by two clock readings that bound its write time.
    auto before = std::chrono::system_clock::now();
    std::string file = folder.Write("five.txt", "12345");
    auto after = std::chrono::system_clock::now();
    auto seconds = [](auto time) {
        return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
    };

    EXPECT_EQ(GetFileSize(Wide(file)), 5u);
    // A folder reports size zero, the same as a missing path.
    EXPECT_EQ(GetFileSize(Wide(folder.Path().string())), 0u);
    EXPECT_EQ(GetFileSize(Wide(folder / "missing")), 0u);
    // One second of slack below the start allows for a stored write time coarser than the clock.
    EXPECT_GE(GetLastModifiedTime(Wide(file)), seconds(before) - 1);
    EXPECT_LE(GetLastModifiedTime(Wide(file)), seconds(after));
    EXPECT_EQ(GetLastModifiedTime(Wide(folder / "missing")), 0);
}

} // namespace
