/*
 * Tests for WriteScriptFile, each on a script in a fresh TempFolder: a write that fails part way
 * must leave the old bytes and no extra entry beside the file, a save must keep mode and owner and
 * go through a symbolic link, and failures must come back as a Larkwheel exception with a fixed
 * message. The full-disk cases mount a small tmpfs of their own through SmallDisk, write the old
 * script, fill the disk, optionally bar new entries in the script's folder, and only then save.
 * Where the mount or the barring is refused, the case is skipped.
 */
#include "app/editor/ScriptFile.h"

#include "helpers/Exception.h"
#include "helpers/TextConversion.h"
#include "support/FileSizeLimit.h"
#include "support/FolderWithoutNewEntries.h"
#include "support/TempFolder.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Larkwheel::Helper::Utf8ToWide;

// Turns the UTF-8 test paths into the UTF-16 form that WriteScriptFile and the exception messages
// use.
std::u16string Wide(const std::string& path) {
    return Utf8ToWide(path);
}

// Counts only the direct entries of the folder; the tests use it to show that no temporary file is
// left beside the script.
size_t EntriesIn(const fs::path& folder) {
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(ScriptFile, AWriteThatFailsHalfWayLeavesTheOldScriptWholeAndSaysWhy) {
    TempFolder folder;
    // The old text is 10 + 8192 = 8202 bytes, more than the 4096-byte limit, so a partial
    // overwrite in place would show up in the comparison below.
    const std::string old = "$kept = 1\n" + std::string(8192, 'x');
    std::string path = folder.Write("job.larkwheel", old);
    std::u16string message;
    {
        // The limit is held only inside this block, so the reads and counts after it run outside
        // it.
        FileSizeLimit full(4096); // the device takes only the first 4 KiB of the new text
        try {
            // 20000 characters, far past the 4 KiB the device takes, so the write has to fail part
            // way.
            WriteScriptFile(Wide(path), std::u16string(20000, u'y'));
        } catch (const Larkwheel::Helper::Exception& failure) {
            message = failure.message;
        }
    }
    EXPECT_FALSE(message.empty());
    EXPECT_EQ(TempFolder::Read(path), old);
    EXPECT_EQ(EntriesIn(folder.Path()), 1u); // the half-written new file is gone again
}

TEST(ScriptFile, SavingKeepsPermissionsAndOwnerAndWritesThroughALink) {
    TempFolder folder;
    std::string target = folder.Write("real/script.larkwheel", "$a = 1");
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    // chown needs root; without it, only the mode and the link are checked.
    const bool privileged = geteuid() == 0;
    if (privileged) {
        ASSERT_EQ(chown(target.c_str(), 65534, 65534), 0); // a script the caller does not own
    }
    fs::path link = folder.Path() / "link.larkwheel";
    fs::create_symlink(target, link);

    // The é is one UTF-16 unit but must reach the file as the two UTF-8 bytes C3 A9.
    WriteScriptFile(Wide(link.string()), u"$a = 2 // \u00E9");

    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), target);
    EXPECT_EQ(TempFolder::Read(target), "$a = 2 // \xC3\xA9");
    struct stat info {};
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    if (privileged) {
        EXPECT_EQ(info.st_uid, 65534u);
        EXPECT_EQ(info.st_gid, 65534u);
    }
    // Exactly one entry in real/: nothing written beside the target stays.
    EXPECT_EQ(EntriesIn(folder.Path() / "real"), 1u);
}

TEST(ScriptFile, ANewScriptIsCreatedAndAMissingFolderIsReported) {
    TempFolder folder;
    WriteScriptFile(Wide(folder / "new.larkwheel"), u"$n = 1");
    EXPECT_EQ(TempFolder::Read(folder / "new.larkwheel"), "$n = 1");
    const std::string missing = folder / "missing/new.larkwheel";
    try {
        WriteScriptFile(Wide(missing), u"$n = 1");
        ADD_FAILURE() << "a script was written into a missing folder";
    } catch (const Larkwheel::Helper::Exception& failure) {
        EXPECT_EQ(failure.message,
                  u"The script file '" + Wide(missing) +
                      u"' could not be written: The system cannot find the path specified.\r\n");
    }
}

// A small file system of the test's own (a tmpfs of 2 MiB) that the test fills; unmounted at the
// end. Mounting needs the right to (root, as a rule); where it is refused the reason is kept.
class SmallDisk {
public:
    // mountPoint_ can use folder_ here because folder_ is declared first and so is built first.
    SmallDisk() : mountPoint_(folder_ / "disk") {
        fs::create_directory(mountPoint_);
        // On failure mounted_ stays false, so the destructor does not try to unmount, and the
        // errno text becomes the skip reason.
        if (mount("larkwheel-test", mountPoint_.c_str(), "tmpfs", 0, "size=2m,mode=0700") != 0) {
            refusal_ = std::string("a small file system cannot be mounted here: ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
    }
    ~SmallDisk() {
        if (mounted_) {
            // MNT_DETACH detaches the mount even if something still holds it open, before folder_
            // is removed after this body.
            umount2(mountPoint_.c_str(), MNT_DETACH);
        }
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& Refusal() const { return refusal_; }
    std::string operator/(const std::string& name) const { return (fs::path(mountPoint_) / name).string(); }

    // Fills the disk with a file of its own until only `left` bytes are free.
    void FillLeaving(size_t left) {
        struct statvfs space {};
        ASSERT_EQ(statvfs(mountPoint_.c_str(), &space), 0);
        // Free space as the caller sees it: for example, 512 available blocks of 4096 bytes give 2
        // MiB.
        const size_t free = static_cast<size_t>(space.f_bavail) * space.f_frsize;
        ASSERT_GT(free, left);
        // The temporary stream is flushed and closed at the end of this statement, so the next
        // statvfs sees the filler.
        std::ofstream(*this / "filler", std::ios::binary) << std::string(free - left, 'f');
        ASSERT_EQ(statvfs(mountPoint_.c_str(), &space), 0);
        // At most `left`, not exactly, since the file system rounds to whole blocks.
        ASSERT_LE(static_cast<size_t>(space.f_bavail) * space.f_frsize, left);
    }

private:
    TempFolder folder_;
    std::string mountPoint_;
    bool mounted_ = false;
    std::string refusal_;
};

// How the save reaches the file: a new file beside it renamed over it, or, where the folder takes
// no new entry, a rewrite in place.
enum class SavePath { NewFileBeside, InPlace };

struct FullDiskCase {
    const char* name;
    size_t oldSize; // the file before the save
    SavePath path;
};

// Lets gtest print a case by its name.
void PrintTo(const FullDiskCase& c, std::ostream* out) {
    *out << c.name;
}

class ScriptFileOnAFullDisk : public testing::TestWithParam<FullDiskCase> {};

// The disk keeps 12 KiB free, so a write that does not first make sure of its room gets part of
// the new text into the file before it fails.
TEST_P(ScriptFileOnAFullDisk, AFailedSaveLeavesTheFileByteForByte) {
    const FullDiskCase& c = GetParam();
    SmallDisk disk;
    if (!disk.Mounted()) {
        GTEST_SKIP() << disk.Refusal();
    }
    fs::create_directory(disk / "scripts");
    std::string old;
    // Lines such as "$line0 = 0\n" and "$line1 = 7\n" until the text reaches oldSize, then cut to
    // that exact size; with oldSize 0 the loop never runs and the file is empty.
    for (size_t i = 0; old.size() < c.oldSize; ++i) {
        old += "$line" + std::to_string(i) + " = " + std::to_string(i * 7) + "\n";
    }
    old.resize(c.oldSize);
    const std::string path = (fs::path(disk / "scripts") / "job.larkwheel").string();
    std::ofstream(path, std::ios::binary) << old;
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    // The new text is at least 64 KiB longer than the old, since each 'n' is one UTF-8 byte, so it
    // cannot fit in the 12 KiB left.
    disk.FillLeaving(12 * 1024);

    std::u16string message;
    {
        // The lock exists only for the in-place cases and ends with the block, before the checks
        // look at the folder.
        std::optional<FolderWithoutNewEntries> locked;
        if (c.path == SavePath::InPlace) {
            locked.emplace(disk / "scripts");
            if (!locked->Locked()) {
                GTEST_SKIP() << "the file system cannot refuse new entries in a folder";
            }
        }
        try {
            WriteScriptFile(Wide(path), std::u16string(c.oldSize + 64 * 1024, u'n'));
        } catch (const Larkwheel::Helper::Exception& failure) {
            message = failure.message;
        }
    }
    EXPECT_EQ(message, u"The script file '" + Wide(path) +
                           u"' could not be written: There is not enough space on the disk.\r\n");
    const std::string now = TempFolder::Read(path);
    EXPECT_TRUE(now == old) << "the file holds " << now.size() << " bytes, of " << old.size() << " before";
    struct stat after {};
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    // Same inode and size: the file was neither replaced by another nor cut or grown.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(EntriesIn(disk / "scripts"), 1u) << "nothing of the new text stays beside the file";
}

// Each save path is run with an empty, a 40-byte and a 600 KiB old script; the last argument names
// each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Sizes, ScriptFileOnAFullDisk,
    testing::Values(FullDiskCase{"EmptyNewFileBeside", 0, SavePath::NewFileBeside},
                    FullDiskCase{"SmallNewFileBeside", 40, SavePath::NewFileBeside},
                    FullDiskCase{"LargeNewFileBeside", 600 * 1024, SavePath::NewFileBeside},
                    FullDiskCase{"EmptyInPlace", 0, SavePath::InPlace},
                    FullDiskCase{"SmallInPlace", 40, SavePath::InPlace},
                    FullDiskCase{"LargeInPlace", 600 * 1024, SavePath::InPlace}),
    [](const testing::TestParamInfo<FullDiskCase>& info) { return std::string(info.param.name); });

} // namespace
