/*
 * Tests the one-way sync from "source" to "destination". Files are copied when their write times
 * differ, and entries the source lacks are deleted at any depth. Names that match apart from case
 * or surrounding blanks are taken as the same entry. The result is true only when something
 * changed, so a second run over an unchanged tree gives false. Destination links are replaced or
 * removed without touching what they point to, and with the flag the first failure ends the run.
 */
#include "helpers/FolderSync.h"

#include "FolderTreeFixture.h"
#include "platform/system/LastError.h"

#include <gtest/gtest.h>

using namespace Larkwheel::Helper;
namespace fs = std::filesystem;

namespace {

using Tree = FolderTreeFixture::Tree;

class SyncFolderTest : public testing::Test, protected FolderTreeFixture {
protected:
    // Always syncs the same pair of folders; failures_ keeps growing across calls within one test.
    bool Sync(bool cancelOnFirstError = false) {
        return SyncFolder(Wide("source"), Wide("destination"), cancelOnFirstError, failures_);
    }

    FailureList failures_;
};

TEST_F(SyncFolderTest, SecondRunCopiesNothingAndAChangedFileIsCopiedAlone) {
    Write("source", {{"a.txt", "a"}, {"sub/b.txt", "b"}, {"sub/deeper/c.txt", "c"}, {"empty/", ""}});
    EXPECT_TRUE(Sync());
    EXPECT_EQ(Read("destination"), Read("source"));
    Platform::SetLastError(Platform::kErrorInvalidFunction);
    // Nothing differs, so nothing changes and the result is false, yet the stale error is still
    // cleared.
    EXPECT_FALSE(Sync());
    EXPECT_EQ(Platform::GetLastError(), 0u);

    // Equal write times copy nothing whatever the content; a changed time copies.
    Write("destination", {{"a.txt", "same time, other content"}});
    // Both a.txt files now share a write time, so the sync must leave the differing content alone.
    fs::last_write_time(Path("destination/a.txt"), fs::last_write_time(Path("source/a.txt")));
    Write("source", {{"sub/b.txt", "changed"}});
    // Ageing by 5 hours gives b.txt a write time other than its earlier copy's, so it is copied
    // again.
    Age("source/sub/b.txt", 5);
    EXPECT_TRUE(Sync());
    EXPECT_EQ(Read("destination")["a.txt"], "same time, other content");
    EXPECT_EQ(Read("destination")["sub/b.txt"], "changed");
    EXPECT_TRUE(failures_.empty());
}

TEST_F(SyncFolderTest, DeletesWhatTheSourceLacksAtEveryDepth) {
    Write("source", {{"keep.txt", "k"}, {"sub/keep.txt", "k"}});
    Write("destination", {{"keep.txt", "old"},
                          {"extra.txt", "x"},
                          {"sub/extra.txt", "x"},
                          {"sub/gone/deep.txt", "x"},
                          {"gone/", ""}});
    Write("outside", {{"safe.txt", "safe"}});
    fs::create_directory_symlink(Path("outside"), Path("destination/sub/to-outside"));
    // Aged so its write time differs from the source's, which makes the sync overwrite "old" with
    // "k".
    Age("destination/keep.txt", 3);

    EXPECT_TRUE(Sync());
    EXPECT_TRUE(failures_.empty());
    // extra.txt, sub/extra.txt, sub/gone, gone and the to-outside link are all gone, while
    // "outside" keeps safe.txt.
    EXPECT_EQ(Read("destination"), (Tree{{"keep.txt", "k"}, {"sub/", ""}, {"sub/keep.txt", "k"}}));
    EXPECT_EQ(Read("outside"), (Tree{{"safe.txt", "safe"}}));
}

TEST_F(SyncFolderTest, NameDifferingOnlyInCaseOrBlanksIsTheSameEntry) {
    Write("source", {{"readme.txt", "new"}, {"Docs/guide.txt", "g"}});
    // README.TXT matches readme.txt by case. " readme.txt " would match by blanks too, but that
    // key is already taken, so it is deleted.
    Write("destination", {{"README.TXT", "old"}, {"docs/guide.txt", "g"}, {" readme.txt ", "stale"}});
    // Aged so README.TXT differs in time and receives the new content under its own name.
    Age("destination/README.TXT", 2);

    EXPECT_TRUE(Sync());
    EXPECT_TRUE(failures_.empty());
    // The existing entries keep their names and are brought up to date; the second one of the same
    // key has no source entry left to match and goes.
    Tree destination = Read("destination");
    EXPECT_EQ(destination["README.TXT"], "new");
    EXPECT_EQ(destination.count(" readme.txt "), 0u);
    EXPECT_EQ(destination.count("readme.txt"), 0u);
    // The destination's folder spelling "docs" is kept rather than renamed to the source's "Docs".
    EXPECT_EQ(destination.count("docs/"), 1u);
    EXPECT_EQ(destination.count("Docs/"), 0u);
}

TEST_F(SyncFolderTest, LinkInTheDestinationIsReplacedNeverSyncedThrough) {
    Write("source", {{"sub/a.txt", "a"}, {"file.txt", "f"}});
    Write("outside", {{"precious.txt", "precious"}, {"other.txt", "o"}});
    fs::create_directories(Path("destination"));
    fs::create_directory_symlink(Path("outside"), Path("destination/sub"));
    // Both destination entries are links into "outside" where the source has a real folder and a
    // real file.
    fs::create_symlink(Path("outside/other.txt"), Path("destination/file.txt"));

    EXPECT_TRUE(Sync());
    EXPECT_TRUE(failures_.empty());
    // Each link was replaced by a real folder or file, and "outside" below shows nothing was
    // written through them.
    EXPECT_EQ(Read("destination"), (Tree{{"file.txt", "f"}, {"sub/", ""}, {"sub/a.txt", "a"}}));
    EXPECT_EQ(Read("outside"), (Tree{{"other.txt", "o"}, {"precious.txt", "precious"}}));
}

TEST_F(SyncFolderTest, FirstFailureEndsTheSyncWithTheFlag) {
    Write("source", {{"a.txt", "a"}, {"z.txt", "z"}});
    Write("destination", {{"extra.txt", "x"}});
    MakeReadOnly("destination/extra.txt");

    // Deleting extra.txt fails before any copy, even of a.txt, which sorts ahead of it, so the
    // sync stops having changed nothing.
    EXPECT_FALSE(Sync(true));
    EXPECT_EQ(failures_, FailureList{u"Deleting of '" + Wide("destination/extra.txt") +
                                     u"' failed: Access is denied.\r\n"});
    EXPECT_EQ(Read("destination"), (Tree{{"extra.txt", "x"}}));

    failures_.clear();
    // Without the flag, both files are copied despite the same deletion failing again, so the
    // result is true with one failure.
    EXPECT_TRUE(Sync(false));
    EXPECT_EQ(failures_.size(), 1u);
    EXPECT_EQ(Read("destination"), (Tree{{"a.txt", "a"}, {"extra.txt", "x"}, {"z.txt", "z"}}));
}

} // namespace
