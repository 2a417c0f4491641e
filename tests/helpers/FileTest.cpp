/*
 * Tests of the File helper and of ReadTextFile on real files in a temporary folder. A table of
 * failing calls checks that each throws an Exception with code -1 and the exact text, and that it
 * leaves data.txt untouched. Fixture tests check what opening, reading, writing, seeking and
 * truncating do to content, position, sharing and the last error. A death test checks that a file
 * over 4 GiB is not read with its size cut to 32 bits. A last table checks how ReadTextFile treats
 * a byte order mark.
 */
#include "helpers/File.h"

#include "helpers/Exception.h"
#include "helpers/TextConversion.h"
#include "platform/system/LastError.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace Larkwheel::Helper;
namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}
std::string Text(const std::vector<uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}
std::u16string Wide(const std::string& path) {
    return Utf8ToWide(path);
}

// The message of the Exception that `action` throws.
std::u16string FailureOf(const std::function<void()>& action) {
    // Any Exception must carry code -1, and its message is returned for a whole comparison. If the
    // action returns normally, the marker text is returned instead, so the caller's comparison
    // fails and shows it.
    try {
        action();
    } catch (const Exception& failure) {
        EXPECT_EQ(failure.code, -1);
        return failure.message;
    }
    return u"(no exception)";
}

// One row of the failure table; its name becomes the test's name through the instantiation's name
// generator.
struct FailureCase {
    const char* name;
    // Does the failing thing in a folder that holds "data.txt" ("content") and "sub/".
    std::function<void(const TempFolder&)> action;
    std::u16string message;
};

void PrintTo(const FailureCase& failure, std::ostream* out) {
    *out << failure.name;
}

class FileFailures : public testing::TestWithParam<FailureCase> {};

// Each row gets a fresh folder. The last check holds every row to leaving data.txt as it was, so a
// refused Create must not have emptied it.
TEST_P(FileFailures, GiveTheDocumentedText) {
    TempFolder folder;
    folder.Write("data.txt", "content");
    fs::create_directory(folder.Path() / "sub");
    EXPECT_EQ(FailureOf([&] { GetParam().action(folder); }), GetParam().message);
    EXPECT_EQ(TempFolder::Read(folder / "data.txt"), "content"); // no failure touched the data
}

const std::u16string kNotFound = u"The system cannot find the file specified.\r\n";
const std::u16string kPathNotFound = u"The system cannot find the path specified.\r\n";
const std::u16string kAccessDenied = u"Access is denied.\r\n";
const std::u16string kInUse =
    u"The process cannot access the file because it is being used by another process.\r\n";

INSTANTIATE_TEST_SUITE_P(
    Failures, FileFailures,
    testing::Values(
        FailureCase{"OpenMissingFile", [](const TempFolder& f) { File().Open(Wide(f / "missing.txt")); },
                    kNotFound},
        FailureCase{"OpenInMissingFolder",
                    [](const TempFolder& f) { File(true).Open(Wide(f / "missing/data.txt")); },
                    kPathNotFound},
        FailureCase{"CreateInMissingFolder",
                    [](const TempFolder& f) { File().Create(Wide(f / "missing/new.txt")); }, kPathNotFound},
        FailureCase{"OpenFolder", [](const TempFolder& f) { File(true).Open(Wide(f / "sub")); },
                    kAccessDenied},
        FailureCase{"CreateOverReadOnlyFile",
                    [](const TempFolder& f) {
                        // Only read bits remain, so Create, which would empty the file, must be
                        // refused.
                        fs::permissions(f / "data.txt", fs::perms::owner_read | fs::perms::group_read);
                        File().Create(Wide(f / "data.txt"));
                    },
                    kAccessDenied},
        FailureCase{"SecondWriterCreates",
                    [](const TempFolder& f) {
                        File writer;
                        // The writer stays open until the lambda returns, so the second Create
                        // meets a file already held for writing.
                        writer.OpenOrCreate(Wide(f / "data.txt"));
                        File().Create(Wide(f / "data.txt"));
                    },
                    kInUse},
        FailureCase{"WriteThroughReadOnlyObject",
                    [](const TempFolder& f) {
                        File reader(true);
                        reader.Open(Wide(f / "data.txt"));
                        reader.Write(Bytes("xx"), 2);
                    },
                    kAccessDenied},
        FailureCase{"OpenTwice",
                    [](const TempFolder& f) {
                        File file(true);
                        file.Open(Wide(f / "data.txt"));
                        // The second Open is refused with the helper's own text, which has no
                        // CRLF.
                        file.Open(Wide(f / "data.txt"));
                    },
                    u"File is already opened."},
        FailureCase{"ReadAllClosed",
                    [](const TempFolder&) {
                        std::vector<uint8_t> bytes;
                        File().ReadAll(bytes);
                    },
                    u"File is not open."},
        FailureCase{"WriteClosed", [](const TempFolder&) { File().Write(Bytes("x"), 1); },
                    u"File is not open."},
        FailureCase{"TruncateClosed", [](const TempFolder&) { File().Truncate(); }, u"File is not open."}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

class FileObject : public testing::Test {
protected:
    TempFolder folder_;
    const std::u16string data_ = Wide(folder_.Write("data.txt", "content"));
};

TEST_F(FileObject, CreateEmptiesOpenOrCreateKeepsAndStartsAtTheBeginning) {
    File keeper;
    keeper.OpenOrCreate(data_);
    std::vector<uint8_t> bytes;
    // OpenOrCreate on an existing file keeps its content and reads from byte 0, so four bytes give
    // "cont".
    keeper.Read(bytes, 4);
    EXPECT_EQ(Text(bytes), "cont");
    keeper.Close();

    File creator;
    creator.Create(data_);
    creator.ReadAll(bytes);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(fs::file_size(folder_ / "data.txt"), 0u);

    File fresh;
    fresh.OpenOrCreate(Wide(folder_ / "fresh.txt"));
    EXPECT_TRUE(fs::exists(folder_ / "fresh.txt"));
}

TEST_F(FileObject, SecondOpenLeavesTheFirstHandleOpen) {
    File file(true);
    file.Open(data_);
    // The refused second Open must not close or replace the first handle, which still reads the
    // whole file below.
    EXPECT_EQ(FailureOf([&] { file.Open(Wide(folder_ / "missing.txt")); }), u"File is already opened.");
    std::vector<uint8_t> bytes;
    file.ReadAll(bytes);
    EXPECT_EQ(Text(bytes), "content");
}

TEST_F(FileObject, SuccessfulOpenClearsTheLastError) {
    // A stale code is planted first, so the check shows that the successful open reset it and did
    // not merely find it zero.
    Platform::SetLastError(Platform::kErrorAccessDenied);
    File file;
    file.OpenOrCreate(data_); // the system reports "already exists" here; the object clears it
    EXPECT_EQ(Platform::GetLastError(), 0u);
}

TEST_F(FileObject, ReadersAndOneWriterShareTheFile) {
    File reader(true);
    reader.Open(data_);
    File writer;
    writer.Open(data_);
    File secondReader(true);
    secondReader.Open(data_);
    writer.SeekToEnd();
    // A count of 5 appends " more", so the second reader, opened before the write, sees 7 + 5 = 12
    // bytes.
    writer.Write(Bytes(" more!"), 5); // only the first five bytes
    std::vector<uint8_t> bytes;
    secondReader.ReadAll(bytes);
    EXPECT_EQ(Text(bytes), "content more");

    writer.Close();
    File nextWriter;
    EXPECT_NO_THROW(nextWriter.Open(data_)); // the lock went with the first writer
}

TEST_F(FileObject, ReadsWritesSeeksAndTruncates) {
    File file;
    file.Open(data_);
    std::vector<uint8_t> bytes;
    file.Read(bytes, 100);
    EXPECT_EQ(Text(bytes), "content");
    file.Read(bytes, 100);
    EXPECT_TRUE(bytes.empty()); // at the end

    file.SeekToBegin();
    file.Write(Bytes("C"), 1);
    file.SeekToBegin();
    file.ReadAll(bytes);
    EXPECT_EQ(Text(bytes), "Content");

    // The file ends up holding only "new", so after Truncate it is empty and the next write starts
    // at its beginning.
    file.Truncate();
    file.ReadAll(bytes);
    EXPECT_TRUE(bytes.empty());
    file.Write(Bytes("new"), 3);
    file.Close();
    EXPECT_EQ(TempFolder::Read(folder_ / "data.txt"), "new");
    // On an open file, 4 bytes from a 3-byte vector would be refused as a bad parameter; on a
    // closed one the not-open check comes first.
    EXPECT_EQ(FailureOf([&] { file.Write(Bytes("abc"), 4); }), u"File is not open.");
}

TEST_F(FileObject, WriteOfMoreThanTheVectorHoldsIsRefused) {
    File file;
    file.Open(data_);
    EXPECT_EQ(FailureOf([&] { file.Write(Bytes("abc"), 4); }), u"The parameter is incorrect.\r\n");
    EXPECT_EQ(TempFolder::Read(folder_ / "data.txt"), "content");
}

// Reads the file whole with 2 GiB of address space; 0 when ReadAll fails with the out-of-memory text.
int ReadAllWithTooLittleMemory(const std::string& path) {
    rlimit limit{};
    // Soft and hard limits are both set to 2 GiB of address space; a lowered hard limit cannot be
    // raised again without privilege, so this runs only in the death test's child.
    limit.rlim_cur = limit.rlim_max = uint64_t{1} << 31;
    setrlimit(RLIMIT_AS, &limit);
    File file(true);
    file.Open(Wide(path));
    std::vector<uint8_t> bytes;
    std::u16string failure = FailureOf([&] { file.ReadAll(bytes); });
    // The result leaves through the exit code: 0 only for exactly the out-of-memory text, and 1
    // for any other failure or for no failure.
    return failure == u"Not enough memory resources are available to process this command.\r\n" ? 0 : 1;
}

// A file of 4 GiB and more is never read cut to the low 32 bits of its size: with too little memory
// to hold it, ReadAll fails with the system's out-of-memory text.
TEST(FileReadAllDeathTest, FileOfFourGibibytesIsReadWholeOrRefused) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves address space that a memory limit would take away";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempFolder folder;
    std::string path = folder.Write("big.bin", "");
    // The size is 2^32 + 2. Cut to its low 32 bits it would be 2, and a 2-byte read would succeed
    // under the limit and exit with 1.
    fs::resize_file(path, (uint64_t{1} << 32) + 2); // sparse: takes no disk space
    EXPECT_EXIT(std::exit(ReadAllWithTooLittleMemory(path)), testing::ExitedWithCode(0), "");
}

struct TextFileCase {
    std::string content;
    std::string text;
};

void PrintTo(const TextFileCase& textFile, std::ostream* out) {
    *out << textFile.content.size() << " bytes";
}

class ReadTextFileContent : public testing::TestWithParam<TextFileCase> {};

TEST_P(ReadTextFileContent, DropsOnlyAWholeByteOrderMark) {
    TempFolder folder;
    EXPECT_EQ(ReadTextFile(Wide(folder.Write("text.txt", GetParam().content))), GetParam().text);
}

// An empty file and a bare mark give empty text, and a mark cut to two bytes is kept. A mark is
// dropped only at the start, and a NUL byte is kept; that case is built with its length so the
// literal is not cut at the NUL.
INSTANTIATE_TEST_SUITE_P(Boms, ReadTextFileContent,
                         testing::Values(TextFileCase{"", ""}, TextFileCase{"\xEF\xBB\xBF", ""},
                                         TextFileCase{"\xEF\xBB", "\xEF\xBB"},
                                         TextFileCase{"\xEF\xBB\xBFx\xEF\xBB\xBF", "x\xEF\xBB\xBF"},
                                         TextFileCase{std::string("a\0b", 3), std::string("a\0b", 3)}));

TEST(ReadTextFile, PassesOnTheFileObjectsFailure) {
    TempFolder folder;
    // The missing file gives the same not-found text and code -1 that File's Open gives.
    EXPECT_EQ(FailureOf([&] { ReadTextFile(Wide(folder / "missing.txt")); }), kNotFound);
}

} // namespace
