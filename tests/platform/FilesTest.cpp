/*
 * Checks the last-error reporting and refusals of MoveFile, OpenFile, OpenFileReadStream and
 * AppendToFile on a TempFolder. MoveFile never replaces an existing name and is refused while a
 * writer holds the file, though readers do not block it. OpenFile reports through the last error
 * whether the file already existed. Opening for reading takes regular files only: a pipe or a
 * device gives kErrorNotSupported and a folder gives kErrorAccessDenied. AppendToFile refuses a
 * link in the file's place, and otherwise creates the file and appends to it.
 */
#include "platform/files/Files.h"

#include "platform/files/AppendFile.h"
#include "platform/files/FileReadStream.h"
#include "platform/system/LastError.h"
#include "support/PipeWithoutWriter.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using namespace Platform;

TEST(MoveFile, RenamesButNeverReplacesOrMovesAFileInUse) {
    TempFolder folder;
    std::string log = folder.Write("tool.log", "old entries");
    std::string taken = folder.Write("taken.log", "other");

    // Both files exist, so the move is refused and the taken file keeps "other".
    EXPECT_FALSE(MoveFile(log, taken));
    EXPECT_EQ(GetLastError(), kErrorAlreadyExists);
    EXPECT_EQ(TempFolder::Read(taken), "other");

    {
        FileHandle writer = OpenFile(log, FileAccess::ReadWriteSharingRead, FileDisposition::OpenExisting);
        ASSERT_TRUE(writer.IsOpen());
        EXPECT_FALSE(MoveFile(log, folder / "aside.log"));
        EXPECT_EQ(GetLastError(), kErrorSharingViolation);

        FileHandle reader = OpenFile(log, FileAccess::ReadSharingAll, FileDisposition::OpenExisting);
        EXPECT_TRUE(reader.IsOpen()); // readers are welcome meanwhile
    }
    {
        FileHandle reader = OpenFile(log, FileAccess::ReadSharingAll, FileDisposition::OpenExisting);
        EXPECT_TRUE(MoveFile(log, folder / "aside.log")); // a reader does not hold the name
    }
    EXPECT_EQ(TempFolder::Read(folder / "aside.log"), "old entries");
    EXPECT_FALSE(fs::exists(log));

    // The log was moved aside above, so its old name is now missing.
    EXPECT_FALSE(MoveFile(log, folder / "again.log"));
    EXPECT_EQ(GetLastError(), kErrorFileNotFound);
    EXPECT_FALSE(MoveFile(folder / "aside.log", folder / "missing/aside.log"));
    EXPECT_EQ(GetLastError(), kErrorPathNotFound);
}

TEST(OpenFile, ReportsWhetherTheFileWasThereAlready) {
    TempFolder folder;
    // A code no success would set is planted first, so the check can tell it was left untouched.
    SetLastError(kErrorInvalidFunction);
    FileHandle created =
        OpenFile(folder / "new.txt", FileAccess::ReadWriteSharingRead, FileDisposition::OpenAlways);
    ASSERT_TRUE(created.IsOpen());
    EXPECT_EQ(GetLastError(), kErrorInvalidFunction); // untouched by a success that created the file
    created.Close();
    FileHandle opened =
        OpenFile(folder / "new.txt", FileAccess::ReadWriteSharingRead, FileDisposition::CreateAlways);
    ASSERT_TRUE(opened.IsOpen());
    EXPECT_EQ(GetLastError(), kErrorAlreadyExists);
}

// A reader takes regular files only, and never waits: a pipe without a writer and a device are
// refused at once, as streams too; a regular file reads as an ordinary, seekable one.
TEST(OpenFile, AReaderRefusesAPipeOrADeviceAtOnce) {
    TempFolder folder;
    const fs::path pipe = folder.Path() / "pipe";
    Larkwheel::Testing::MakePipe(pipe);
    const std::string regular = folder.Write("plain.txt", "plain");
    // Checked both ways: a pipe nobody writes to and a character device must each be refused with
    // kErrorNotSupported, by OpenFile and by OpenFileReadStream.
    for (const std::string& path : {pipe.string(), std::string("/dev/null")}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(Larkwheel::Testing::ReturnsWithoutAWriter(pipe, [&path] {
            // Each call gets a cleared code first, so the expected code can only come from that
            // call.
            SetLastError(kErrorSuccess);
            EXPECT_FALSE(OpenFile(path, FileAccess::ReadSharingAll, FileDisposition::OpenExisting).IsOpen());
            EXPECT_EQ(GetLastError(), kErrorNotSupported);
            SetLastError(kErrorSuccess);
            EXPECT_EQ(OpenFileReadStream(path), nullptr);
            EXPECT_EQ(GetLastError(), kErrorNotSupported);
        }));
    }
    // A folder is refused differently from a pipe: no stream, and kErrorAccessDenied.
    EXPECT_EQ(OpenFileReadStream(folder.Path().string()), nullptr);
    EXPECT_EQ(GetLastError(), kErrorAccessDenied);

    std::unique_ptr<std::istream> stream = OpenFileReadStream(regular);
    ASSERT_NE(stream, nullptr);
    // Seeking past "pl" makes the read give "ain", showing the stream over a regular file is
    // seekable.
    stream->seekg(2);
    std::string rest;
    *stream >> rest;
    EXPECT_EQ(rest, "ain");
    FileHandle reader = OpenFile(regular, FileAccess::ReadSharingAll, FileDisposition::OpenExisting);
    ASSERT_TRUE(reader.IsOpen());
    std::string content;
    EXPECT_TRUE(ReadToEnd(reader, content));
    EXPECT_EQ(content, "plain");
}

TEST(AppendToFile, RefusesALinkInPlaceOfTheFile) {
    TempFolder folder;
    std::string target = folder.Write("target", "kept");
    fs::create_symlink(target, folder / "link");
    // The link leads to an existing file, yet appending through it is refused with
    // kErrorCantResolveFilename and the file keeps "kept".
    EXPECT_FALSE(AppendToFile(folder / "link", "x", 1));
    EXPECT_EQ(GetLastError(), kErrorCantResolveFilename);
    EXPECT_EQ(TempFolder::Read(target), "kept");

    // The first append creates "log" and the second adds to it, giving "abc".
    EXPECT_TRUE(AppendToFile(folder / "log", "a", 1));
    EXPECT_TRUE(AppendToFile(folder / "log", "bc", 2));
    EXPECT_EQ(TempFolder::Read(folder / "log"), "abc");
}

} // namespace
