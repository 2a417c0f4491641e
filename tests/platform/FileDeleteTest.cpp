/*
 * Checks DeleteFile and RemoveDirectory on a TempFolder. Each success is checked by the path
 * disappearing and each refusal by its last-error code. The expected codes distinguish a missing
 * file (kErrorFileNotFound) from a missing parent (kErrorPathNotFound), and a read-only entry
 * (kErrorAccessDenied) from one held open by a writer (kErrorSharingViolation).
 */
#include "platform/files/FileDelete.h"

#include "platform/files/Files.h"
#include "platform/system/LastError.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using namespace Platform;

TEST(DeleteFile, DeletesFilesAndLinksButRefusesWhatTheOriginalRefuses) {
    TempFolder folder;
    std::string plain = folder.Write("plain.txt", "x");
    std::string readOnly = folder.Write("read-only.txt", "x");
    // Only the file becomes 0400 while its folder stays writable, yet a refusal is expected, so
    // the file's own mode decides.
    fs::permissions(readOnly, fs::perms::owner_read);
    std::string held = folder.Write("held.txt", "x");
    std::string outside = folder.Write("outside/keep.txt", "keep");
    fs::create_directory_symlink(folder / "outside", folder / "link");

    EXPECT_TRUE(DeleteFile(plain));
    EXPECT_FALSE(fs::exists(plain));
    // Deleting the folder link removes only the link; keep.txt behind it must survive.
    EXPECT_TRUE(DeleteFile(folder / "link"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "link")));
    EXPECT_EQ(TempFolder::Read(outside), "keep");

    EXPECT_FALSE(DeleteFile(readOnly));
    EXPECT_EQ(GetLastError(), kErrorAccessDenied);
    // "outside" is a folder, which DeleteFile refuses with kErrorAccessDenied.
    EXPECT_FALSE(DeleteFile(folder / "outside"));
    EXPECT_EQ(GetLastError(), kErrorAccessDenied);
    {
        // The writer lives only inside this block, so once the block closes the same file can be
        // deleted at the end.
        FileHandle writer = OpenFile(held, FileAccess::ReadWriteSharingRead, FileDisposition::OpenExisting);
        EXPECT_FALSE(DeleteFile(held));
        EXPECT_EQ(GetLastError(), kErrorSharingViolation);
    }
    // plain.txt was deleted above, so a second delete reports kErrorFileNotFound.
    EXPECT_FALSE(DeleteFile(plain));
    EXPECT_EQ(GetLastError(), kErrorFileNotFound);
    EXPECT_FALSE(DeleteFile(folder / "missing/plain.txt"));
    EXPECT_EQ(GetLastError(), kErrorPathNotFound);
    EXPECT_TRUE(fs::exists(readOnly));
    EXPECT_TRUE(DeleteFile(held));
}

TEST(RemoveDirectory, RemovesEmptyFoldersAndLinksToFoldersOnly) {
    TempFolder folder;
    fs::create_directories(folder / "empty");
    std::string inner = folder.Write("full/inner.txt", "x");
    fs::create_directories(folder / "read-only");
    // The empty folder becomes 0500; removing it is still expected to fail with
    // kErrorAccessDenied, so the folder's own mode decides here too.
    fs::permissions(folder / "read-only", fs::perms::owner_read | fs::perms::owner_exec);
    fs::create_directory_symlink(folder / "full", folder / "link");

    EXPECT_TRUE(RemoveDirectory(folder / "empty"));
    EXPECT_FALSE(fs::exists(folder / "empty"));
    // Removing a link to a non-empty folder removes only the link; inner.txt stays.
    EXPECT_TRUE(RemoveDirectory(folder / "link"));
    EXPECT_TRUE(fs::exists(inner));

    EXPECT_FALSE(RemoveDirectory(folder / "full"));
    EXPECT_EQ(GetLastError(), kErrorDirNotEmpty);
    EXPECT_FALSE(RemoveDirectory(folder / "read-only"));
    EXPECT_EQ(GetLastError(), kErrorAccessDenied);
    // A regular file is refused with kErrorDirectory rather than removed.
    EXPECT_FALSE(RemoveDirectory(inner));
    EXPECT_EQ(GetLastError(), kErrorDirectory);
    // "empty" was removed above, so a second removal reports kErrorFileNotFound.
    EXPECT_FALSE(RemoveDirectory(folder / "empty"));
    EXPECT_EQ(GetLastError(), kErrorFileNotFound);
    fs::permissions(folder / "read-only", fs::perms::owner_all);
}

} // namespace
