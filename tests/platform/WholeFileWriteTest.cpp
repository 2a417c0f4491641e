/*
 * Checks WriteWholeFile. It creates or replaces content, keeps the file's permissions and writes
 * through a symlink to its target. Failures report writer-like errors and leave the old content
 * intact. A write cut off by FileSizeLimit leaves the old content and no extra entry, and a new
 * file is not left behind. A device is written directly. In a folder that takes no new entries the
 * file is rewritten in place only after its room is reserved.
 */
#include "platform/files/WholeFileWrite.h"

#include "platform/files/Files.h"
#include "platform/system/LastError.h"
#include "support/FileSizeLimit.h"
#include "support/FolderWithoutNewEntries.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using namespace Platform;

// Passes the string's bytes and length to WriteWholeFile.
bool Write(const std::string& path, const std::string& content) {
    return WriteWholeFile(path, content.data(), content.size());
}

// Counts the entries of a folder, which shows that no extra file was left beside the target.
size_t EntriesIn(const fs::path& folder) {
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// The 25-byte old content shrinks to 5 bytes, and the mode owner rw plus others r is kept. The
// link stays a link while its target gets the content. An empty write leaves size 0. Four entries
// remain: new.txt, existing.txt, data and link.txt.
TEST(WriteWholeFile, CreatesOrReplacesTheContentKeepingPermissionsAndLinks) {
    TempFolder folder;
    ASSERT_TRUE(Write(folder / "new.txt", "first"));
    EXPECT_EQ(TempFolder::Read(folder / "new.txt"), "first");

    std::string existing = folder.Write("existing.txt", "a much longer old content");
    fs::permissions(existing, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    ASSERT_TRUE(Write(existing, "short"));
    EXPECT_EQ(TempFolder::Read(existing), "short");
    EXPECT_EQ(fs::status(existing).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);

    std::string target = folder.Write("data/target.txt", "old");
    fs::create_symlink(target, folder / "link.txt");
    ASSERT_TRUE(Write(folder / "link.txt", "through the link"));
    EXPECT_TRUE(fs::is_symlink(folder / "link.txt"));
    EXPECT_EQ(TempFolder::Read(target), "through the link");

    ASSERT_TRUE(Write(existing, ""));
    EXPECT_EQ(fs::file_size(existing), 0u);
    EXPECT_EQ(EntriesIn(folder.Path()), 4u); // new, existing, data, link: nothing left beside them
}

TEST(WriteWholeFile, RefusesLikeAWriterAndKeepsTheOldContent) {
    TempFolder folder;
    std::string readOnly = folder.Write("read-only.txt", "old");
    fs::permissions(readOnly, fs::perms::owner_read);
    // The four refusals are a read-only file, a folder, a file held open by another writer
    // (sharing violation) and a missing parent folder.
    EXPECT_FALSE(Write(readOnly, "new"));
    EXPECT_EQ(GetLastError(), kErrorAccessDenied);
    EXPECT_EQ(TempFolder::Read(readOnly), "old");

    fs::create_directory(folder / "folder");
    EXPECT_FALSE(Write(folder / "folder", "new"));
    EXPECT_EQ(GetLastError(), kErrorAccessDenied);

    std::string held = folder.Write("held.txt", "old");
    FileHandle writer = OpenFile(held, FileAccess::ReadWriteSharingRead, FileDisposition::OpenExisting);
    EXPECT_FALSE(Write(held, "new"));
    EXPECT_EQ(GetLastError(), kErrorSharingViolation);
    EXPECT_EQ(TempFolder::Read(held), "old");

    EXPECT_FALSE(Write(folder / "missing/file.txt", "new"));
    EXPECT_EQ(GetLastError(), kErrorPathNotFound);
}

TEST(WriteWholeFile, ThatFailsHalfWayLeavesTheOldContentWhole) {
    // The loop runs for non-empty and for empty old content.
    for (const std::string old : {"old content", ""}) { // an empty file stays empty as well
        TempFolder folder;
        std::string file = folder.Write("file.txt", old);
        {
            // Under a 4096-byte limit, writing 10000 bytes fails part way with kErrorFileTooLarge.
            // The checks that follow run after the limit object is gone.
            FileSizeLimit limit(4096);
            EXPECT_FALSE(Write(file, std::string(10000, 'n')));
            EXPECT_EQ(GetLastError(), kErrorFileTooLarge);
        }
        EXPECT_EQ(fs::file_size(file), old.size());
        EXPECT_EQ(TempFolder::Read(file), old);
        // Only file.txt remains, so nothing written part way was kept.
        EXPECT_EQ(EntriesIn(folder.Path()), 1u);
    }
}

TEST(WriteWholeFile, WritesADeviceDirectly) {
    ASSERT_TRUE(Write("/dev/null", "gone"));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// In the folder that takes no new entries, a write cannot go through a new file. Under the 4 KiB
// limit, reserving 10000 bytes fails before any byte is overwritten. Without the limit, a longer
// and then a shorter content are written in place, still as one entry.
TEST(WriteWholeFile, RewritesInPlaceOnlyWithTheRoomReservedWhereTheFolderTakesNoNewFile) {
    TempFolder folder;
    std::string file = folder.Write("locked/file.txt", "old content");
    FolderWithoutNewEntries locked(folder / "locked");
    if (!locked.Locked()) {
        GTEST_SKIP() << "the file system has no immutable attribute for folders";
    }
    {
        FileSizeLimit limit(4096); // room for 4 KiB only: the reservation fails, nothing is overwritten
        EXPECT_FALSE(Write(file, std::string(10000, 'n')));
        EXPECT_EQ(GetLastError(), kErrorFileTooLarge);
    }
    EXPECT_EQ(TempFolder::Read(file), "old content");

    ASSERT_TRUE(Write(file, std::string(10000, 'n')));
    EXPECT_EQ(TempFolder::Read(file), std::string(10000, 'n'));
    ASSERT_TRUE(Write(file, "short"));
    EXPECT_EQ(TempFolder::Read(file), "short");
    EXPECT_EQ(EntriesIn(folder / "locked"), 1u);
}

TEST(WriteWholeFile, ANewFileThatFailsHalfWayIsNotLeftBehind) {
    TempFolder folder;
    {
        FileSizeLimit limit(4096);
        // Creating a new file fails part way under the limit, and the folder must be left empty.
        EXPECT_FALSE(Write(folder / "new.txt", std::string(10000, 'n')));
        EXPECT_EQ(GetLastError(), kErrorFileTooLarge);
    }
    EXPECT_EQ(EntriesIn(folder.Path()), 0u);
}

} // namespace
