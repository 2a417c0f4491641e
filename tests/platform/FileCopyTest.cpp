/*
 * Checks CopyFile and MoveFileAllowingCopy on real files in a TempFolder. A copy that succeeds
 * must reproduce content, permission bits and write time. A copy that is refused must set one
 * exact last-error code and leave source and target as they were. The CopyRefusal suite gets two
 * fresh files from SetUp for each case; the test body then reshapes the paths according to the
 * case's name and makes a single CopyFile call. After copies, HasLeftovers scans the folder for
 * files with the replacement prefix, so nothing written beside the target may survive, whether the
 * copy succeeded or failed.
 */
#include "platform/files/FileCopy.h"

#include "platform/files/Files.h"
#include "platform/system/LastError.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using namespace Platform;
using namespace std::chrono_literals;

// Whether a replacement file was left behind in the folder.
bool HasLeftovers(const fs::path& folder) {
    // The scan is recursive, so a leftover in a subfolder such as tree/ also counts.
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // rfind with position 0 only matches at the start of the name, so this is a starts-with
        // test: a name containing the prefix further in does not count.
        if (entry.path().filename().string().rfind(".larkwheel-", 0) == 0) {
            return true;
        }
    }
    return false;
}

TEST(CopyFile, KeepsContentPermissionsAndWriteTimeToTheNanosecond) {
    TempFolder folder;
    std::string source = folder.Write("report.txt", "quarterly figures");
    // The source gets 0640, which is unlike the mode a freshly written target gets, so the
    // permissions check below shows that bits were carried over.
    fs::permissions(source, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Subtracting 50h plus 123456789ns leaves a non-zero sub-second part, so a copy that kept only
    // whole seconds or microseconds would fail the write-time check.
    fs::last_write_time(source, fs::last_write_time(source) - 50h - 123456789ns);
    // The target starts longer than the source, so a copy that wrote over it in place without
    // truncating would leave the tail of the older text after "quarterly figures".
    std::string target = folder.Write("copy.txt", "an older, longer content that is replaced");

    // Clearing the code first makes the check after the copy show that a successful CopyFile sets
    // no error.
    SetLastError(kErrorSuccess);
    ASSERT_TRUE(CopyFile(source, target, ExistingTarget::Replace));
    EXPECT_EQ(GetLastError(), kErrorSuccess);
    EXPECT_EQ(TempFolder::Read(target), "quarterly figures");
    EXPECT_EQ(fs::status(target).permissions(), fs::status(source).permissions());
    EXPECT_EQ(fs::last_write_time(target), fs::last_write_time(source));
    EXPECT_FALSE(HasLeftovers(folder.Path()));
}

// Pairs a case name, which is both the key the test body dispatches on and the printed parameter,
// with the last-error code CopyFile must set.
struct Refusal {
    const char* what;
    uint32_t code;
};

// Lets gtest print a failing parameter as its case name instead of raw bytes.
void PrintTo(const Refusal& refusal, std::ostream* out) {
    *out << refusal.what;
}

// Every refused copy leaves source and target exactly as they were, and nothing beside them.
class CopyRefusal : public testing::TestWithParam<Refusal> {
protected:
    // Runs before every case, so each case starts with two distinct files whose contents can be
    // told apart afterwards.
    void SetUp() override {
        source_ = folder_.Write("source.txt", "source content");
        target_ = folder_.Write("target.txt", "target content");
    }

    TempFolder folder_;
    std::string source_;
    std::string target_;
};

TEST_P(CopyRefusal, LeavesBothFilesAsTheyWere) {
    const std::string what = GetParam().what;
    std::string from = source_;
    std::string to = target_;
    ExistingTarget existing = ExistingTarget::Replace;
    // The writer stays closed except in the two writer cases; it is closed after the copy attempt
    // and before the files are read back.
    FileHandle writer;
    if (what == "onto itself") {
        to = source_;
    } else if (what == "onto a hard link to itself") {
        // The target becomes a hard link to the source: two names for one file, so the refusal has
        // to come from recognising the same file rather than comparing paths. Afterwards the
        // target reads "source content".
        fs::remove(target_);
        fs::create_hard_link(source_, target_);
    } else if (what == "through a link to itself") {
        // The source is a link to source_ and the target is source_ itself, so following the link
        // would copy the file onto itself.
        from = folder_ / "link";
        fs::create_symlink(source_, from);
        to = source_;
    } else if (what == "onto a read-only file") {
        // The folder stays writable and only the target becomes 0440; the case still expects
        // kErrorAccessDenied, so the target's own mode decides the refusal.
        fs::permissions(target_, fs::perms::owner_read | fs::perms::group_read);
    } else if (what == "onto a folder") {
        to = folder_ / "folder";
        fs::create_directory(to);
    } else if (what == "from a folder") {
        from = folder_ / "folder";
        fs::create_directory(from);
    } else if (what == "from a missing file") {
        from = folder_ / "missing.txt";
    } else if (what == "into a missing folder") {
        // A missing parent folder must give kErrorPathNotFound, distinct from the
        // kErrorFileNotFound of a missing source.
        to = folder_ / "missing/target.txt";
    } else if (what == "onto an existing file when told to fail") {
        existing = ExistingTarget::Fail;
    } else if (what == "from a file held by a writer") {
        writer = OpenFile(source_, FileAccess::ReadWriteSharingRead, FileDisposition::OpenExisting);
    } else if (what == "onto a file held by a writer") {
        writer = OpenFile(target_, FileAccess::ReadWriteSharingRead, FileDisposition::OpenExisting);
    } else if (what == "from a pipe") {
        from = folder_ / "pipe";
        // A named pipe has no end; the expected kErrorNotSupported means the copy refuses it
        // instead of waiting for a writer.
        ASSERT_EQ(mkfifo(from.c_str(), 0600), 0);
    } else if (what == "onto an over-long name") {
        // 300 characters is beyond the 255-byte name limit of common Linux file systems.
        to = folder_ / std::string(300, 'n');
    } else {
        FAIL() << "unknown case";
    }

    EXPECT_FALSE(CopyFile(from, to, existing));
    EXPECT_EQ(GetLastError(), GetParam().code);
    writer.Close();
    EXPECT_EQ(TempFolder::Read(source_), "source content");
    // In the hard-link case target_ and source_ name one file, which is why that case expects
    // source content here.
    if (fs::is_regular_file(target_)) {
        EXPECT_EQ(TempFolder::Read(target_),
                  what == "onto a hard link to itself" ? "source content" : "target content");
    }
    EXPECT_FALSE(HasLeftovers(folder_.Path()));
}

INSTANTIATE_TEST_SUITE_P(Cases, CopyRefusal,
                         testing::Values(Refusal{"onto itself", kErrorSharingViolation},
                                         Refusal{"onto a hard link to itself", kErrorSharingViolation},
                                         Refusal{"through a link to itself", kErrorSharingViolation},
                                         Refusal{"onto a read-only file", kErrorAccessDenied},
                                         Refusal{"onto a folder", kErrorAccessDenied},
                                         Refusal{"from a folder", kErrorAccessDenied},
                                         Refusal{"from a missing file", kErrorFileNotFound},
                                         Refusal{"into a missing folder", kErrorPathNotFound},
                                         Refusal{"onto an existing file when told to fail", kErrorFileExists},
                                         Refusal{"from a file held by a writer", kErrorSharingViolation},
                                         Refusal{"onto a file held by a writer", kErrorSharingViolation},
                                         Refusal{"from a pipe", kErrorNotSupported},
                                         Refusal{"onto an over-long name", kErrorFilenameExcedRange}));

// A 64 KiB source goes onto a 1000-byte target while a 16 KiB limit is in force, so the write
// fails partway. The target must still hold its 1000 't's, meaning new content never reaches the
// target's name until it is complete.
TEST(CopyFile, ThatFailsHalfWayLeavesTheExistingTargetWhole) {
    TempFolder folder;
    std::string source = folder.Write("big.bin", std::string(64 * 1024, 'b'));
    std::string target = folder.Write("target.bin", std::string(1000, 't'));
    {
        // The braces end the limit before the target is read back and the folder scanned.
        FileSizeLimit limit(16 * 1024);
        EXPECT_FALSE(CopyFile(source, target, ExistingTarget::Replace));
        EXPECT_EQ(GetLastError(), kErrorFileTooLarge);
    }
    EXPECT_EQ(TempFolder::Read(target), std::string(1000, 't'));
    EXPECT_FALSE(HasLeftovers(folder.Path()));
}

TEST(CopyFile, ReplacesALinkInTheTargetsPlaceInsteadOfWritingThroughIt) {
    TempFolder folder;
    std::string outside = folder.Write("outside/precious.txt", "precious");
    std::string source = folder.Write("tree/new.txt", "new");
    // The target name is a link to a file outside the tree; a Replace copy must put a regular file
    // in the link's place and leave precious.txt unchanged.
    fs::create_symlink(outside, folder / "tree/link");

    ASSERT_TRUE(CopyFile(source, folder / "tree/link", ExistingTarget::Replace));
    EXPECT_FALSE(fs::is_symlink(folder / "tree/link"));
    EXPECT_EQ(TempFolder::Read(folder / "tree/link"), "new");
    EXPECT_EQ(TempFolder::Read(outside), "precious");
}

TEST(CopyFile, CopiesALinkAsALinkOrAsItsFileAsAsked) {
    TempFolder folder;
    folder.Write("data/file.txt", "content");
    // Both links hold relative text, so the copied folder link in copies/ keeps the text "data";
    // only the text and the link type are checked, not where it now leads.
    fs::create_directory_symlink("data", folder / "folder-link");
    fs::create_symlink("data/file.txt", folder / "file-link");
    fs::create_directory(folder / "copies");

    ASSERT_TRUE(CopyFile(folder / "folder-link", folder / "copies/folder-link", ExistingTarget::Replace,
                         SourceLink::CopyAsLink));
    EXPECT_TRUE(fs::is_symlink(folder / "copies/folder-link"));
    EXPECT_EQ(fs::read_symlink(folder / "copies/folder-link"), "data");
    EXPECT_EQ(fs::symlink_status(folder / "copies/folder-link").type(), fs::file_type::symlink);

    // Without the SourceLink argument a link is copied as the file it leads to, giving a regular
    // copies/file.txt.
    ASSERT_TRUE(CopyFile(folder / "file-link", folder / "copies/file.txt", ExistingTarget::Replace));
    EXPECT_FALSE(fs::is_symlink(folder / "copies/file.txt"));
    EXPECT_EQ(TempFolder::Read(folder / "copies/file.txt"), "content");
}

TEST(MoveFileAllowingCopy, MovesAFileToAnotherFileSystemKeepingItsTime) {
    TempFolder folder;
    std::error_code ignored;
    // The folder is named after the temp folder's own name, so separate runs do not collide in
    // /dev/shm.
    fs::path other = fs::path("/dev/shm") / folder.Path().filename();
    if (!fs::create_directory(other, ignored)) {
        GTEST_SKIP() << "no second file system to move to";
    }
    struct stat here {
    }, there{};
    stat(folder.Path().c_str(), &here);
    stat(other.c_str(), &there);
    // Equal st_dev means one file system, where a move is a plain rename and the copying path
    // would not be exercised.
    if (here.st_dev == there.st_dev) {
        fs::remove_all(other, ignored);
        GTEST_SKIP() << "/dev/shm is on the same file system";
    }
    std::string source = folder.Write("move.txt", "moving");
    fs::last_write_time(source, fs::last_write_time(source) - 10h);
    auto time = fs::last_write_time(source);
    std::string taken = (other / "taken.txt").string();
    std::ofstream(taken) << "taken";

    // An existing target is never replaced: the call fails with kErrorAlreadyExists and both files
    // keep their content.
    EXPECT_FALSE(MoveFileAllowingCopy(source, taken));
    EXPECT_EQ(GetLastError(), kErrorAlreadyExists);
    EXPECT_EQ(TempFolder::Read(taken), "taken");
    EXPECT_EQ(TempFolder::Read(source), "moving");

    // Across devices the file is copied and the source removed; the write time set 10h back must
    // arrive unchanged.
    ASSERT_TRUE(MoveFileAllowingCopy(source, (other / "moved.txt").string()));
    EXPECT_FALSE(fs::exists(source));
    EXPECT_EQ(TempFolder::Read((other / "moved.txt").string()), "moving");
    EXPECT_EQ(fs::last_write_time(other / "moved.txt"), time);

    fs::create_directory(folder / "tree");
    // A folder is not carried across by copying: kErrorNotSameDevice, and the folder stays where
    // it was.
    EXPECT_FALSE(MoveFileAllowingCopy(folder / "tree", (other / "tree").string()));
    EXPECT_EQ(GetLastError(), kErrorNotSameDevice);
    EXPECT_TRUE(fs::is_directory(folder / "tree"));
    // The error_code overload keeps cleanup of the second file system quiet if it fails.
    fs::remove_all(other, ignored);
}

} // namespace
