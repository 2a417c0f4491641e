/*
 * Checks ExclusiveFileLock against util-linux flock run in another process: a lock taken with
 * TryTake is held by one holder only, is created with mode 0600, is released when its object goes,
 * and is not inherited by started programs. It also checks that a link in the place of the file or
 * folder is refused with access denied, and that TryTakeFolder locks the folder itself without
 * creating anything in it.
 */
#include "platform/kernel_objects/ExclusiveFileLock.h"

#include "platform/system/LastError.h"
#include "support/ShellCommand.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace Platform;

namespace {

// Whether another process (util-linux flock) finds the file locked.
bool LockedForOthers(const std::string& path) {
    // -n fails at once instead of waiting, and -E 7 gives a conflict its own exit code, so any
    // other failure of flock counts as not locked.
    return ShellCommand::Run("flock -n -E 7 '" + path + "' true").exitCode == 7;
}

TEST(ExclusiveFileLock, IsHeldByOneHolderAtATimeUntilItGoes) {
    TempFolder temp;
    const std::string path = temp / "folder.lock";
    {
        std::unique_ptr<ExclusiveFileLock> first = ExclusiveFileLock::TryTake(path);
        ASSERT_TRUE(first);
        struct stat info {};
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        // The mask keeps permission and special bits and drops the file type bits.
        EXPECT_EQ(info.st_mode & 07777, 0600u);

        // Cleared first so that the expected error can only come from this refused TryTake.
        SetLastError(kErrorSuccess);
        EXPECT_FALSE(ExclusiveFileLock::TryTake(path));
        EXPECT_EQ(GetLastError(), kErrorLockViolation);
        EXPECT_TRUE(LockedForOthers(path));
        // A program started meanwhile holds no descriptor of it, so it cannot keep it locked.
        ShellCommand descriptors = ShellCommand::Run("ls -l /proc/$$/fd");
        EXPECT_EQ(descriptors.output.find(path), std::string::npos) << descriptors.output;
    }
    // The holder was destroyed at the end of the block, so the lock is free for flock and for a
    // new TryTake.
    EXPECT_FALSE(LockedForOthers(path));
    EXPECT_TRUE(ExclusiveFileLock::TryTake(path));
}

TEST(ExclusiveFileLock, RefusesALinkInThePlaceOfTheFile) {
    TempFolder temp;
    const std::string target = temp.Write("elsewhere", "kept");
    // The refusal must leave the link's target neither locked nor changed.
    std::filesystem::create_symlink(target, temp / "folder.lock");
    SetLastError(kErrorSuccess);
    EXPECT_FALSE(ExclusiveFileLock::TryTake(temp / "folder.lock"));
    EXPECT_EQ(GetLastError(), kErrorAccessDenied);
    EXPECT_FALSE(LockedForOthers(target));
    EXPECT_EQ(TempFolder::Read(target), "kept");
}

// A folder's own lock: nothing in the folder stands for it, so nothing removed from it frees it.
TEST(ExclusiveFileLock, AFolderIsLockedItselfNotThroughAFileInIt) {
    TempFolder temp;
    const std::string folder = temp / "data";
    std::filesystem::create_directory(folder);
    {
        std::unique_ptr<ExclusiveFileLock> first = ExclusiveFileLock::TryTakeFolder(folder);
        ASSERT_TRUE(first);
        // Still empty: the folder lock adds no file to the folder.
        EXPECT_TRUE(std::filesystem::is_empty(folder));
        SetLastError(kErrorSuccess);
        EXPECT_FALSE(ExclusiveFileLock::TryTakeFolder(folder));
        EXPECT_EQ(GetLastError(), kErrorLockViolation);
        EXPECT_TRUE(LockedForOthers(folder));
    }
    EXPECT_FALSE(LockedForOthers(folder));
    EXPECT_TRUE(ExclusiveFileLock::TryTakeFolder(folder));

    // Not through a link, and not on a file.
    std::filesystem::create_directory_symlink(folder, temp / "link");
    SetLastError(kErrorSuccess);
    EXPECT_FALSE(ExclusiveFileLock::TryTakeFolder(temp / "link"));
    EXPECT_EQ(GetLastError(), kErrorAccessDenied);
    // Write makes an empty regular file and answers its path, which a folder lock also refuses.
    EXPECT_FALSE(ExclusiveFileLock::TryTakeFolder(temp.Write("file", "")));
    EXPECT_EQ(GetLastError(), kErrorAccessDenied);
}

} // namespace
