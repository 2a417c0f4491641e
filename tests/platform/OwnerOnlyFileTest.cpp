#include "platform/OwnerOnlyFile.h"

#include "platform/LastError.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using namespace Platform;

bool Write(const std::string& path, const std::string& content) {
    return WriteOwnerOnlyFile(path, content.data(), content.size());
}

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
    fs::permissions(existing, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_write |
                                  fs::perms::others_read);
    ASSERT_TRUE(Write(existing, "short"));
    EXPECT_EQ(TempFolder::Read(existing), "short");
    EXPECT_EQ(ModeOf(existing), 0600u);

    ASSERT_TRUE(Write(existing, ""));
    EXPECT_EQ(TempFolder::Read(existing), "");
}

TEST(WriteOwnerOnlyFile, WritesNeitherThroughALinkNorIntoAFolder) {
    TempFolder folder;
    const std::string target = folder.Write("target.txt", "kept");
    const std::string link = folder / "link.larkwheel";
    fs::create_symlink(target, link);
    EXPECT_FALSE(Write(link, "script"));
    EXPECT_EQ(TempFolder::Read(target), "kept");
    EXPECT_TRUE(fs::is_symlink(link));

    fs::create_directory(folder / "sub");
    EXPECT_FALSE(Write(folder / "sub", "script"));
    EXPECT_NE(GetLastError(), 0u);
}

} // namespace
