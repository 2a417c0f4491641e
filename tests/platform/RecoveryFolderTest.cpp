// The recovery folder keeps copies of unsaved work that may hold passwords: the root and every
// program's folder are the user's alone, copies are new files of mode 0600 that are read back only
// while they still are, a running program's folder is neither taken nor removed by another, and a
// set of copies counts only once it was written whole.
#include "platform/files/RecoveryFolder.h"

#include "support/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

mode_t ModeOf(const fs::path& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

class RecoveryFolderTest : public testing::Test {
protected:
    std::string Root() const { return folder / "state/recovery"; }

    std::unique_ptr<Platform::RecoveryFolder> Create() {
        std::string fault;
        std::unique_ptr<Platform::RecoveryFolder> made = Platform::RecoveryFolder::Create(Root(), fault);
        EXPECT_TRUE(made) << fault;
        return made;
    }

    TempFolder folder;
};

TEST_F(RecoveryFolderTest, CopiesAreTheUsersAloneAndEachSetReplacesTheOneBefore) {
    std::unique_ptr<Platform::RecoveryFolder> own = Create();
    ASSERT_TRUE(own);
    EXPECT_EQ(ModeOf(Root()), 0700u);
    EXPECT_EQ(ModeOf(own->Path()), 0700u);
    ASSERT_TRUE(own->Keep({"first", std::string("with\0nul", 8)}));
    for (const fs::directory_entry& file : fs::directory_iterator(own->Path())) {
        EXPECT_EQ(ModeOf(file.path()), 0600u) << file.path();
    }
    EXPECT_EQ(own->Read(), (std::vector<std::string>{"first", std::string("with\0nul", 8)}));
    ASSERT_TRUE(own->Keep({"second"}));
    EXPECT_EQ(own->Read(), std::vector<std::string>{"second"});
    ASSERT_TRUE(own->Keep({}));
    EXPECT_TRUE(own->Read().empty());

    // A set cut short (copies written, the mark of a whole set not) leaves the set before it.
    ASSERT_TRUE(own->Keep({"whole"}));
    folder.Write(fs::path(own->Path()).lexically_relative(folder.Path()).string() + "/copy-99-0", "cut");
    EXPECT_EQ(own->Read(), std::vector<std::string>{"whole"});
}

TEST_F(RecoveryFolderTest, ARunningProgramsFolderIsNeitherTakenNorRemoved) {
    std::unique_ptr<Platform::RecoveryFolder> running = Create();
    std::unique_ptr<Platform::RecoveryFolder> ended = Create();
    ASSERT_TRUE(running && ended);
    ASSERT_TRUE(running->Keep({"running"}));
    ASSERT_TRUE(ended->Keep({"ended"}));
    const std::string endedPath = ended->Path();
    ended.reset(); // its program ended: the lock is free

    std::vector<std::unique_ptr<Platform::RecoveryFolder>> left =
        Platform::RecoveryFolder::TakeLeftFolders(Root());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]->Path(), endedPath);
    EXPECT_EQ(left[0]->Read(), std::vector<std::string>{"ended"});
    // While one start holds what it took, another takes nothing.
    EXPECT_TRUE(Platform::RecoveryFolder::TakeLeftFolders(Root()).empty());
    left[0]->Remove();
    left.clear();
    EXPECT_FALSE(fs::exists(endedPath));
    EXPECT_EQ(running->Read(), std::vector<std::string>{"running"});
}

TEST_F(RecoveryFolderTest, WhatAnotherAccountCouldReadOrReplaceIsRefused) {
    // A root others may read: refused, and named.
    fs::create_directories(Root());
    fs::permissions(Root(), fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
    std::string fault;
    EXPECT_FALSE(Platform::RecoveryFolder::Create(Root(), fault));
    EXPECT_NE(fault.find(Root()), std::string::npos) << fault;
    fs::permissions(Root(), fs::perms::owner_all);

    std::unique_ptr<Platform::RecoveryFolder> ended = Create();
    ASSERT_TRUE(ended);
    ASSERT_TRUE(ended->Keep({"one", "two", "three"}));
    const fs::path path = ended->Path();
    ended.reset();
    // A copy others may read is not read back, nor one replaced by a link.
    fs::permissions(path / "copy-1-0",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    const std::string elsewhere = folder.Write("elsewhere", "not a copy");
    fs::remove(path / "copy-1-2");
    fs::create_symlink(elsewhere, path / "copy-1-2");
    std::vector<std::unique_ptr<Platform::RecoveryFolder>> left =
        Platform::RecoveryFolder::TakeLeftFolders(Root());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]->Read(), std::vector<std::string>{"two"});
    left[0]->Remove();
    EXPECT_EQ(TempFolder::Read(elsewhere), "not a copy") << "the removal followed a link";
}

} // namespace
