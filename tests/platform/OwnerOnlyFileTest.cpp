/*
 * Tests the owner-only file helpers: a write leaves a file of mode 0600 holding exactly the given
 * content, a read stops at a size limit, and links, folders, FIFOs and devices are refused, the
 * last two without being opened. The fault helpers describe in words what is wrong with a file, a
 * folder or the folders above a file, and whether a chmod would mend it. A group's permission
 * counts as others' only when another account is in the group. Failures are checked through the
 * platform's last error, cleared before each call so that the check proves the call set it.
 */
#include "platform/files/OwnerOnlyFile.h"

#include "platform/system/LastError.h"
#include "support/MadeAccounts.h"
#include "support/OtherAccount.h"
#include "support/TempFolder.h"

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace Platform;

// Wraps the pointer-and-length form so tests can pass strings, including empty ones.
bool Write(const std::string& path, const std::string& content) {
    return WriteOwnerOnlyFile(path, content.data(), content.size());
}

// Four octal digits, as the fault texts quote modes: 0604 | 0700 gives "0704".
std::string ModeText(mode_t mode) {
    char text[12];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode));
    return text;
}

// lstat reports a link as itself. Keeping only the 0777 bits lets a 0600 check ignore the file
// type and the special bits.
mode_t ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0);
    return info.st_mode & 0777;
}

TEST(WriteOwnerOnlyFile, WritesTheWholeContentIntoAFileOnlyItsOwnerMayUse) {
    TempFolder folder;
    const std::string fresh = folder / "fresh.larkwheel";
    ASSERT_TRUE(Write(fresh, "$a = 1\r\n"));
    EXPECT_EQ(TempFolder::Read(fresh), "$a = 1\r\n");
    EXPECT_EQ(ModeOf(fresh), 0600u);

    // An existing file of the user's own loses its longer old content and what others could do.
    const std::string existing = folder.Write("existing.larkwheel", "a much longer old content");
    // The file starts at mode 0624 and with a longer content, so the write must both truncate it
    // and drop the group and others bits.
    fs::permissions(existing, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_write |
                                  fs::perms::others_read);
    ASSERT_TRUE(Write(existing, "short"));
    EXPECT_EQ(TempFolder::Read(existing), "short");
    EXPECT_EQ(ModeOf(existing), 0600u);

    // An empty content leaves an empty file rather than failing.
    ASSERT_TRUE(Write(existing, ""));
    EXPECT_EQ(TempFolder::Read(existing), "");
}

TEST(ReadOwnerOnlyFile, ReadsAFileUpToItsLimitAndRefusesALongerOne) {
    TempFolder folder;
    const std::string file = folder / "result";
    ASSERT_TRUE(Write(file, "0123456789"));
    std::string content;
    // A limit equal to the file's ten bytes is enough; one byte less is refused.
    EXPECT_TRUE(ReadOwnerOnlyFile(file, content, 10));
    EXPECT_EQ(content, "0123456789");
    // Set to old so that the refused read is seen to clear it.
    content = "old";
    SetLastError(kErrorSuccess);
    EXPECT_FALSE(ReadOwnerOnlyFile(file, content, 9));
    EXPECT_EQ(GetLastError(), kErrorFileTooLarge);
    EXPECT_EQ(content, "");
}

TEST(WriteOwnerOnlyFile, WritesNeitherThroughALinkNorIntoAFolder) {
    TempFolder folder;
    const std::string target = folder.Write("target.txt", "kept");
    const std::string link = folder / "link.larkwheel";
    fs::create_symlink(target, link);
    EXPECT_FALSE(Write(link, "script"));
    EXPECT_EQ(TempFolder::Read(target), "kept");
    // The link itself is left in place, not replaced by a new file.
    EXPECT_TRUE(fs::is_symlink(link));

    fs::create_directory(folder / "sub");
    EXPECT_FALSE(Write(folder / "sub", "script"));
    // For a folder any error will do; no particular code is required.
    EXPECT_NE(GetLastError(), 0u);
}

// What may lie in the place of a run's file: none of it is opened, so nothing waits for a peer (a
// FIFO without one), nothing goes into a FIFO that has one, and nothing reaches a device.
TEST(OwnerOnlyFile, AFifoOrADeviceInItsPlaceIsRefusedWithoutBeingOpened) {
    TempFolder folder;
    const std::string lonely = folder / "lonely-fifo";
    ASSERT_EQ(mkfifo(lonely.c_str(), 0600), 0);
    const std::string listened = folder / "listened-fifo";
    ASSERT_EQ(mkfifo(listened.c_str(), 0600), 0);
    // A reader that takes whatever a write would put in.
    const int reader = open(listened.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    std::vector<std::string> places{lonely, listened};
    const std::string device = folder / "null-device";
    // Making a device node needs privilege; without it only the two FIFOs are tried.
    if (mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0) {
        places.push_back(device);
    }
    for (const std::string& place : places) {
        SCOPED_TRACE(place);
        SetLastError(kErrorSuccess);
        EXPECT_FALSE(Write(place, "script"));
        EXPECT_EQ(GetLastError(), kErrorAccessDenied);
        std::string content = "old";
        SetLastError(kErrorSuccess);
        // Read with the default limit is refused the same way, and content is still cleared.
        EXPECT_FALSE(ReadOwnerOnlyFile(place, content));
        EXPECT_EQ(GetLastError(), kErrorAccessDenied);
        EXPECT_EQ(content, "");
        EXPECT_EQ(PrivateFileFault(place).text,
                  place == device ? "is a device, not a regular file" : "is a FIFO, not a regular file");
    }
    char byte = 0;
    // With no writer ever opened and nothing put in, a non-blocking read returns 0 at end of file;
    // a byte written by the helper would have been read here.
    EXPECT_EQ(read(reader, &byte, 1), 0) << "something was written into the FIFO";
    close(reader);
}

TEST(OwnerOnlyFile, PrivateFaultsTellWhatOthersMayDoAndWhetherAChmodMendsIt) {
    TempFolder folder;
    const std::string file = folder.Write("file", "x");
    // Others' read or execute bit is reported as read for a file and as listed or entered for a
    // folder. The folder keeps its owner's 0700, so its quoted mode differs from the file's.
    struct Case {
        mode_t mode;
        const char* fileFault;
        const char* folderFault;
    } cases[] = {
        {0600, "", ""},
        {0604, "may be read by others (mode 0604)", "may be listed or entered by others (mode 0604)"},
        {0601, "may be read by others (mode 0601)", "may be listed or entered by others (mode 0601)"},
        {0602, "may be written by others (mode 0602)", "may be written by others (mode 0602)"},
    };
    const std::string sub = folder / "sub";
    fs::create_directory(sub);
    for (const Case& c : cases) {
        ASSERT_EQ(chmod(file.c_str(), c.mode), 0);
        ASSERT_EQ(chmod(sub.c_str(), c.mode | 0700), 0);
        PrivateEntryFault fault = PrivateFileFault(file);
        EXPECT_EQ(fault.text, c.fileFault);
        // For these modes a chmod mends the file exactly when a fault is reported.
        EXPECT_EQ(fault.mendedByChmod, *c.fileFault != '\0');
        std::string folderFault = c.folderFault;
        if (!folderFault.empty()) {
            // The text holds the file's mode; its four digits before the closing parenthesis are
            // swapped for the folder's, so "(mode 0604)" becomes "(mode 0704)".
            folderFault.replace(folderFault.size() - 5, 4, ModeText(c.mode | 0700));
        }
        EXPECT_EQ(PrivateFolderFault(sub).text, folderFault);
    }
    // A wrong kind of entry is named as such, and a link is not counted as mended by chmod.
    EXPECT_EQ(PrivateFolderFault(file).text, "is a regular file, not a folder");
    EXPECT_EQ(PrivateFileFault(sub).text, "is a folder, not a regular file");
    fs::create_symlink(file, folder / "link");
    EXPECT_EQ(PrivateFileFault(folder / "link").text, "is a symbolic link");
    EXPECT_FALSE(PrivateFileFault(folder / "link").mendedByChmod);
}

// The group's permission is the owner's own when the group is the owner's alone; through a group
// another account is in, it is refused as others' is, naming the group, for the entry itself and
// for each folder above it.
TEST(OwnerOnlyFile, AGroupsPermissionCountsOnlyWhenAnotherAccountIsInTheGroup) {
    // Both reasons are joined, so either one being unavailable skips the test.
    if (std::string why = MadeAccounts::Unavailable() + OtherAccount::Unavailable(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    const std::string me = getpwuid(geteuid())->pw_name;
    MadeAccounts::Group own("wo", me);
    MadeAccounts::Group shared("ws", me + "," + getpwuid(OtherAccount::Uid())->pw_name);
    ASSERT_TRUE(own.Made()) << own.Failure();
    ASSERT_TRUE(shared.Made()) << shared.Failure();
    TempFolder temp;
    const std::string folder = temp / "group";
    const std::string file = temp.Write("group/file", "x");
    const std::string sharedBy = "the group '" + shared.Name() + "', not the owner's alone";
    const struct {
        mode_t mode;
        const char* fileFault; // through the shared group; none through the owner's own
        std::string folderFault;
    } cases[] = {
        {0660, "may be written by ", "may be written by "},
        {0640, "may be read by ", "may be listed or entered by "},
        {0610, "may be read by ", "may be listed or entered by "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ModeText(c.mode));
        ASSERT_EQ(chmod(file.c_str(), c.mode), 0);
        ASSERT_EQ(chmod(folder.c_str(), c.mode | 0700), 0);
        // With the owner's own group nothing is reported and the read works. With the group shared
        // with the other account, the same bits are reported as that group's, a chmod would mend
        // them, and the read is refused.
        for (gid_t group : {own.Gid(), shared.Gid()}) {
            ASSERT_EQ(chown(file.c_str(), geteuid(), group), 0);
            ASSERT_EQ(chown(folder.c_str(), geteuid(), group), 0);
            const bool alone = group == own.Gid();
            EXPECT_EQ(PrivateFileFault(file).text,
                      alone ? "" : c.fileFault + sharedBy + " (mode " + ModeText(c.mode) + ")");
            EXPECT_EQ(PrivateFolderFault(folder).text,
                      alone ? "" : c.folderFault + sharedBy + " (mode " + ModeText(c.mode | 0700) + ")");
            EXPECT_EQ(PrivateFileFault(file).mendedByChmod, !alone);
            std::string content;
            EXPECT_EQ(ReadOwnerOnlyFile(file, content), alone);
        }
    }
    // A folder above, group-writable: taken through the owner's own group, refused through another.
    ASSERT_EQ(chmod(folder.c_str(), 0775), 0);
    ASSERT_EQ(chown(folder.c_str(), geteuid(), own.Gid()), 0);
    EXPECT_EQ(ParentFoldersFault(file), "");
    ASSERT_EQ(chown(folder.c_str(), geteuid(), shared.Gid()), 0);
    // The text names the folder, the shared group, the mode and the chmod that would take away the
    // group's write.
    EXPECT_EQ(ParentFoldersFault(file), "lies in '" + folder + "', which may be changed by " + sharedBy +
                                            " (mode 0775; to mend it: chmod g-w '" + folder + "')");
}

} // namespace
