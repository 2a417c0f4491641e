/*
 * Tests the folder copy on real trees built by the fixture. Each test writes a source and
 * sometimes a destination, copies through the Copy helper with the stop-on-first-error flag, then
 * compares the trees read back and the collected failure lines. Cases cover nested and empty
 * folders, kept write times, one unwritable target with and without the flag, a destination that
 * cannot be created, links, and a destination given with a trailing separator. The result is true
 * only when at least one file was copied, whatever the failures.
 */
#include "helpers/FolderCopy.h"

#include "FolderTreeFixture.h"
#include "platform/system/LastError.h"

#include <gtest/gtest.h>

using namespace Larkwheel::Helper;
namespace fs = std::filesystem;

namespace {

using Tree = FolderTreeFixture::Tree;

class CopyFolderTest : public testing::Test, protected FolderTreeFixture {
protected:
    // Always copies from "source". failures_ keeps growing across calls within one test, so a
    // second copy adds to the first one's entries.
    bool Copy(const std::string& destination, bool cancelOnFirstError) {
        return CopyFolder(Wide("source"), Wide(destination), cancelOnFirstError, failures_);
    }

    FailureList failures_;
};

TEST_F(CopyFolderTest, CopiesTheWholeTreeIntoAMissingDestinationKeepingWriteTimes) {
    Write("source", {{"a.txt", "a"}, {"sub/b.txt", "b"}, {"sub/deeper/c.txt", "c"}, {"empty/", ""}});
    Age("source/sub/b.txt", 30);
    // A stale error is set first, so the check below shows that a successful copy leaves the last
    // error at zero.
    Platform::SetLastError(Platform::kErrorInvalidFunction);

    // Neither x nor y exists yet, so the copy must create the whole chain of parent folders.
    EXPECT_TRUE(Copy("x/y/destination", false));
    EXPECT_TRUE(failures_.empty());
    EXPECT_EQ(Platform::GetLastError(), 0u);
    // b.txt was aged 30 hours. Equal times show the copy carries the source time over instead of
    // taking the time of copying.
    EXPECT_EQ(Read("x/y/destination"), Read("source"));
    EXPECT_EQ(fs::last_write_time(Path("x/y/destination/sub/b.txt")),
              fs::last_write_time(Path("source/sub/b.txt")));
}

TEST_F(CopyFolderTest, TreeOfEmptyFoldersIsRecreatedButCountsAsNothingCopied) {
    Write("source", {{"one/", ""}, {"one/two/", ""}, {"three/", ""}});
    // Folders were made but no file was copied, so the result is false even with no failures.
    EXPECT_FALSE(Copy("destination", true));
    EXPECT_TRUE(failures_.empty());
    EXPECT_EQ(Read("destination"), (Tree{{"one/", ""}, {"one/two/", ""}, {"three/", ""}}));
}

// b.txt cannot be copied: the destination holds a read-only b.txt already.
class CopyWithOneFailure : public CopyFolderTest {
protected:
    // The read-only b.txt already in the destination makes exactly one copy fail, while a.txt and
    // c.txt can still be written.
    CopyWithOneFailure() {
        Write("source", {{"a.txt", "new a"}, {"b.txt", "new b"}, {"c.txt", "new c"}, {"empty/", ""}});
        Write("destination", {{"b.txt", "old b"}});
        MakeReadOnly("destination/b.txt");
    }

    // An entry quotes both full paths and ends with the error's text and CR LF.
    const std::u16string expectedEntry_ = u"Copying of '" + Wide("source/b.txt") + u"' to '" +
                                          Wide("destination/b.txt") + u"' failed: Access is denied.\r\n";
};

TEST_F(CopyWithOneFailure, GoesOnWithTheOtherFilesWithoutTheFlag) {
    // Without the flag the copy reports true, because a.txt and c.txt were copied despite b.txt
    // failing.
    EXPECT_TRUE(Copy("destination", false));
    EXPECT_EQ(failures_, FailureList{expectedEntry_});
    EXPECT_EQ(Read("destination"),
              (Tree{{"a.txt", "new a"}, {"b.txt", "old b"}, {"c.txt", "new c"}, {"empty/", ""}}));
}

TEST_F(CopyWithOneFailure, StopsAtTheFailureWithTheFlag) {
    // With the flag the copy stops and reports false, although a.txt had already been copied.
    EXPECT_FALSE(Copy("destination", true));
    EXPECT_EQ(failures_, FailureList{expectedEntry_});
    // The empty sub-folder did not end the copy; c.txt, listed after the failure, was not copied.
    EXPECT_EQ(Read("destination"), (Tree{{"a.txt", "new a"}, {"b.txt", "old b"}, {"empty/", ""}}));
}

TEST_F(CopyFolderTest, DestinationThatCannotBeCreatedIsOneFailure) {
    Write("source", {{"a.txt", "a"}});
    // "taken" is a plain file, so making a folder by that name fails before any file is tried.
    Write("", {{"taken", "a file"}});
    EXPECT_FALSE(Copy("taken", false));
    EXPECT_EQ(failures_, FailureList{u"Create of '" + Wide("taken") +
                                     u"' failed: Cannot create a file when that file already exists.\r\n"});
}

TEST_F(CopyFolderTest, CopiesLinksAsLinksWithoutGoingThroughThem) {
    Write("outside", {{"secret.txt", "outside the tree"}});
    Write("source", {{"a.txt", "a"}});
    // This folder link leads outside the tree; the copy must recreate the link, not descend
    // through it.
    fs::create_directory_symlink(Path("outside"), Path("source/to-outside"));
    // The link target is relative, and the copy keeps it as "a.txt" instead of resolving it.
    fs::create_symlink("a.txt", Path("source/to-a"));

    EXPECT_TRUE(Copy("destination", false));
    EXPECT_TRUE(failures_.empty());
    EXPECT_EQ(Read("destination"),
              (Tree{{"a.txt", "a"}, {"to-a", "-> a.txt"}, {"to-outside", "-> " + Path("outside")}}));

    // The source's link becomes a real folder; the destination still holds the copied link where
    // that folder goes now. The link is replaced, nothing goes through it.
    fs::remove(Path("source/to-outside"));
    // The source now has a real to-outside folder holding new.txt, where the destination still has
    // the copied link.
    Write("source", {{"to-outside/new.txt", "n"}});
    EXPECT_TRUE(Copy("destination", false));
    EXPECT_EQ(Read("destination")["to-outside/new.txt"], "n");
    // "outside" is unchanged, so new.txt went into a real folder that replaced the link, not
    // through it.
    EXPECT_EQ(Read("outside"), (Tree{{"secret.txt", "outside the tree"}}));
}

TEST_F(CopyFolderTest, DestinationWithAFinalSeparatorIsTheFolderItself) {
    Write("source", {{"a.txt", "a"}});
    Write("destination", {{"old.txt", "old"}});
    // The trailing separator names the folder itself: a.txt lands beside old.txt, with no nested
    // folder made.
    EXPECT_TRUE(Copy("destination/", false));
    EXPECT_TRUE(failures_.empty());
    EXPECT_EQ(Read("destination"), (Tree{{"a.txt", "a"}, {"old.txt", "old"}}));
}

} // namespace
