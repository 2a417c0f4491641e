/*
 * Tests the recursive folder delete on a tree of files, nested folders and an empty folder, with a
 * separate "outside" folder for links to point at. Each test calls DeleteFolder with the
 * stop-on-first-error flag, then checks the result, the failure lines and what is left on disk. A
 * link inside the tree, or named as the tree, loses only itself. A file held open blocks its own
 * removal and that of every folder above it. With the flag, the first failure ends the walk.
 */
#include "helpers/FolderDelete.h"

#include "FolderTreeFixture.h"
#include "platform/files/Files.h"
#include "platform/system/LastError.h"

#include <gtest/gtest.h>

using namespace Larkwheel::Helper;
namespace fs = std::filesystem;

namespace {

using Tree = FolderTreeFixture::Tree;

class DeleteFolderTest : public testing::Test, protected FolderTreeFixture {
protected:
    DeleteFolderTest() {
        Write("tree", {{"a.txt", "a"},
                       {"one/b.txt", "b"},
                       {"one/two/c.txt", "c"},
                       {"one/two/d.txt", "d"},
                       {"empty/", ""}});
        Write("outside", {{"keep.txt", "keep"}});
    }

    FailureList failures_;
};

TEST_F(DeleteFolderTest, DeletesTheTreeButNeverWhatALinkInItPointsTo) {
    fs::create_directory_symlink(Path("outside"), Path("tree/one/to-outside"));
    // A stale error is set first, so the check below shows that a successful delete clears it.
    Platform::SetLastError(Platform::kErrorInvalidFunction);

    EXPECT_TRUE(DeleteFolder(Wide("tree"), false, failures_));
    EXPECT_TRUE(failures_.empty());
    EXPECT_EQ(Platform::GetLastError(), 0u);
    EXPECT_FALSE(fs::exists(Path("tree")));
    EXPECT_EQ(Read("outside"), (Tree{{"keep.txt", "keep"}}));
}

TEST_F(DeleteFolderTest, FolderPathThatIsALinkLosesOnlyTheLink) {
    fs::create_directory_symlink(Path("outside"), Path("link"));
    EXPECT_TRUE(DeleteFolder(Wide("link"), false, failures_));
    EXPECT_TRUE(failures_.empty());
    // symlink_status looks at the link itself; plain exists would follow it to "outside", which
    // must remain.
    EXPECT_FALSE(fs::exists(fs::symlink_status(Path("link"))));
    EXPECT_EQ(Read("outside"), (Tree{{"keep.txt", "keep"}}));
}

TEST_F(DeleteFolderTest, FileHeldByAWriterStaysWithTheFoldersAboveIt) {
    // The file is opened for writing with only read sharing, so deleting c.txt fails while this
    // handle lives.
    Platform::FileHandle writer =
        Platform::OpenFile(Path("tree/one/two/c.txt"), Platform::FileAccess::ReadWriteSharingRead,
                           Platform::FileDisposition::OpenExisting);
    ASSERT_TRUE(writer.IsOpen());

    // The result is still true, because the other entries were deleted.
    EXPECT_TRUE(DeleteFolder(Wide("tree"), false, failures_));
    const std::u16string notEmpty = u"' failed: The directory is not empty.\r\n";
    // Failures come in walk order: the file first, then each enclosing folder from the deepest up
    // to "tree", each not empty because c.txt remains.
    EXPECT_EQ(failures_, (FailureList{u"Deleting of '" + Wide("tree/one/two/c.txt") +
                                          u"' failed: The process cannot access the file because it is "
                                          u"being used by another process.\r\n",
                                      u"Deleting of '" + Wide("tree/one/two") + notEmpty,
                                      u"Deleting of '" + Wide("tree/one") + notEmpty,
                                      u"Deleting of '" + Wide("tree") + notEmpty}));
    EXPECT_EQ(Read("tree"), (Tree{{"one/", ""}, {"one/two/", ""}, {"one/two/c.txt", "c"}}));
}

TEST_F(DeleteFolderTest, FirstFailureEndsTheDeleteWithTheFlag) {
    // Making the empty folder read-only makes its deletion fail with access denied.
    MakeReadOnly("tree/empty");
    EXPECT_FALSE(DeleteFolder(Wide("tree"), true, failures_));
    EXPECT_EQ(failures_,
              FailureList{u"Deleting of '" + Wide("tree/empty") + u"' failed: Access is denied.\r\n"});
    // "empty" comes first in the listing, so nothing else was touched.
    EXPECT_EQ(Read("tree").size(), 7u);
    // Gives the owner full rights again on the folder left behind.
    fs::permissions(Path("tree/empty"), fs::perms::owner_all);
}

} // namespace
