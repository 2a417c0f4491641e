/*
 * Calls each File function directly through FunctionCalls, with text arguments, and checks the
 * value, the reported error and the files on disk. The fixture gives every test a fresh
 * TempFolder, builds UTF-16 paths inside it with Wide, and passes argument values through File,
 * which keeps them alive for the call. After each call, TakeError returns the error text the call
 * left and clears it, so every check sees only its own call. The tests cover registration, missing
 * arguments, ANSI and UTF-8 text, writes that fail, copy, move, rename, delete, size, time and
 * existence.
 */
#include "FunctionCalls.h"
#include "helpers/FileAttributes.h"
#include "helpers/TextConversion.h"
#include "interpreter/FunctionRegistry.h"
#include "library/file/FileFamily.h"
#include "library/folder/FolderFamily.h"
#include "support/TempFolder.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using Larkwheel::FunctionRegistry;
using Larkwheel::Value;
using Larkwheel::Helper::Utf8ToWide;

// The families are installed before anything uses the registries, as the programs do.
const bool fileFunctionsFamiliesInstalled =
    (Larkwheel::Library::File::InstallFileFamily(), Larkwheel::Library::Folder::InstallFolderFamily(), true);

// Error texts as the functions report them, each ending in CR LF; they are compared whole, line
// ending included.
const std::u16string kAccessDenied = u"Access is denied.\r\n";
const std::u16string kFileNotFound = u"The system cannot find the file specified.\r\n";
const std::u16string kPathNotFound = u"The system cannot find the path specified.\r\n";
const std::u16string kAlreadyExists = u"Cannot create a file when that file already exists.\r\n";

class FileFunctionsTest : public testing::Test {
protected:
    // Joins a relative name below the test folder and converts it to UTF-16, e.g. "a.txt" becomes
    // the full path of a.txt inside folder_.
    std::u16string Wide(const std::string& below) const { return Utf8ToWide(folder_ / below); }

    // A call with text arguments; its value.
    std::unique_ptr<Value> File(const std::u16string& name, const std::vector<std::u16string>& texts) {
        std::vector<std::unique_ptr<Value>> values;
        // arguments holds raw pointers into values, so values must stay alive until Call returns;
        // both vectors live in this frame for that reason.
        std::vector<const Value*> arguments;
        for (const std::u16string& text : texts) {
            values.push_back(Text(text));
            arguments.push_back(values.back().get());
        }
        return calls_.Call(u"File", name, arguments);
    }

    // Checks type and text together, e.g. a failed read must give type "none" with text "", not an
    // empty "string".
    void ExpectValue(const std::unique_ptr<Value>& value, const std::u16string& type,
                     const std::u16string& text) {
        EXPECT_EQ(value->Type(), type);
        EXPECT_EQ(value->Text(), text);
    }

    // A fresh temporary folder per test, so files from one test never reach another.
    TempFolder folder_;
    // Runs registry calls and keeps the error the last call left until TakeError takes it.
    FunctionCalls calls_;
};

// The registry keys the file namespace by lowercase name.
TEST_F(FileFunctionsTest, RegistersThirteenFunctionsWithTheirSignaturesAndKeys) {
    auto functions = FunctionRegistry::Instance().GetNamespaceFunctions(u"file");
    EXPECT_EQ(functions.size(), 13u);
    EXPECT_EQ(functions.at(u"writeutf8")->DescribeSignature(),
              u"none = File.WriteUTF8(FilePath As string, AnsiString As string)");
    EXPECT_EQ(functions.at(u"getlastmodifiedtime")->DescribeSignature(),
              u"datetime = File.GetLastModifiedTime(FilePath As string)");
    for (const auto& [key, function] : functions) {
        // These five names also exist in the Folder family, and their keys carry the suffix "1";
        // every other key equals its name.
        bool shared =
            key == u"copy" || key == u"rename" || key == u"move" || key == u"delete" || key == u"exists";
        EXPECT_EQ(function->GetKey(), function->GetName() + (shared ? u"1" : u""));
        EXPECT_EQ(function->GetRequiredParameterCount(), -1);
    }
}

// Each call gets one argument fewer than it needs, so the missing one sits at texts.size() + 1,
// e.g. WriteAnsi with only a path reports "missing input argument 2.".
TEST_F(FileFunctionsTest, MissingArgumentsAreNamedByPositionBeforeAnythingIsTouched) {
    std::u16string path = Wide("never.txt");
    const std::vector<std::pair<std::u16string, std::vector<std::u16string>>> calls = {
        {u"ReadAnsi", {}}, {u"WriteAnsi", {path}}, {u"AppendUTF8", {path}}, {u"Copy", {path}},
        {u"Rename", {}},   {u"Move", {path}},      {u"GetFileSize", {}},    {u"Exists", {}}};
    for (const auto& [name, texts] : calls) {
        ExpectValue(File(name, texts), u"none", u"");
        std::string position = std::to_string(texts.size() + 1);
        EXPECT_EQ(calls_.TakeError(), u"File." + name + u": missing input argument " +
                                          std::u16string(position.begin(), position.end()) + u".");
    }
    // No function may create the file before it checks its arguments.
    EXPECT_FALSE(fs::exists(folder_ / "never.txt"));
}

// The euro sign maps to a single byte in code page 1252, while the CJK character has no mapping
// and is written as '?', so reading back gives '?' rather than the original character.
TEST_F(FileFunctionsTest, AnsiTextIsCodePage1252BothWays) {
    std::u16string path = Wide("ansi.txt");
    File(u"WriteAnsi", {path, u"\u20AC 5 \u00E9t\u00E9 \u4E2D"});
    EXPECT_EQ(calls_.TakeError(), u"");
    EXPECT_EQ(TempFolder::Read(folder_ / "ansi.txt"), "\x80 5 \xE9t\xE9 ?");
    ExpectValue(File(u"ReadAnsi", {path}), u"string", u"\u20AC 5 \u00E9t\u00E9 ?");
    // Appending adds the single euro byte at the end and keeps what was there.
    File(u"AppendAnsi", {path, u"\u20AC"});
    EXPECT_EQ(TempFolder::Read(folder_ / "ansi.txt"), "\x80 5 \xE9t\xE9 ?\x80");
    EXPECT_EQ(calls_.TakeError(), u"");
}

// The text holds Cyrillic and CJK characters, a character outside the BMP and CR LF, so all of
// them must survive the conversion in both directions.
TEST_F(FileFunctionsTest, Utf8TextRoundTripsWithoutAByteOrderMark) {
    std::u16string path = Wide("utf8.txt");
    const std::u16string text = u"\u041F\u0440\u0438\u0432\u0435\u0442, \u4E16\u754C \U0001F600\r\nline two";
    File(u"WriteUTF8", {path, text});
    ExpectValue(File(u"ReadUTF8", {path}), u"string", text);
    // The file begins with the UTF-8 bytes of the first character, which shows that WriteUTF8
    // writes no byte order mark.
    EXPECT_EQ(TempFolder::Read(folder_ / "utf8.txt").substr(0, 2), "\xD0\x9F");

    // AppendUTF8 creates a missing file, and the second append adds to it without a byte order
    // mark between the parts.
    File(u"AppendUTF8", {Wide("appended.txt"), u"\u00E9"});
    File(u"AppendUTF8", {Wide("appended.txt"), u"!"});
    EXPECT_EQ(TempFolder::Read(folder_ / "appended.txt"), "\xC3\xA9!");
    EXPECT_EQ(calls_.TakeError(), u"");
}

// Shows the edge cases of reading: the byte order mark, an embedded NUL, an empty file and a
// missing file.
TEST_F(FileFunctionsTest, ReadingStopsAtANulAndOnlyReadUtf8DropsTheByteOrderMark) {
    folder_.Write("bom.txt", "\xEF\xBB\xBF"
                             "abc");
    folder_.Write("nul.txt", std::string("before\0after", 12));
    folder_.Write("empty.txt", "");
    ExpectValue(File(u"ReadUTF8", {Wide("bom.txt")}), u"string", u"abc");
    // ReadAnsi keeps the three byte order mark bytes and turns each into its own code page 1252
    // character.
    ExpectValue(File(u"ReadAnsi", {Wide("bom.txt")}), u"string",
                u"\u00EF\u00BB\u00BF"
                u"abc");
    // The explicit length 12 keeps the NUL inside the string; reading stops at it, so "after" is
    // lost.
    ExpectValue(File(u"ReadUTF8", {Wide("nul.txt")}), u"string", u"before");
    // An empty file reads as an empty string, unlike a missing file, which gives none.
    ExpectValue(File(u"ReadAnsi", {Wide("empty.txt")}), u"string", u"");
    ExpectValue(File(u"ReadUTF8", {Wide("empty.txt")}), u"string", u"");
    EXPECT_EQ(calls_.TakeError(), u"");

    ExpectValue(File(u"ReadUTF8", {Wide("missing.txt")}), u"none", u"");
    EXPECT_EQ(calls_.TakeError(), kFileNotFound);
}

// A shorter write must replace the whole old content with no tail left over, and an empty write
// leaves a zero-length file.
TEST_F(FileFunctionsTest, WritesReplaceTheContentOrFailLeavingItWhole) {
    std::string file = folder_.Write("kept.txt", "a longer old content");
    File(u"WriteUTF8", {Wide("kept.txt"), u"new"});
    EXPECT_EQ(TempFolder::Read(file), "new");
    File(u"WriteAnsi", {Wide("kept.txt"), u""});
    EXPECT_EQ(TempFolder::Read(file), "");
    EXPECT_EQ(calls_.TakeError(), u"");

    std::string readOnly = folder_.Write("read-only.txt", "old");
    // The file is made read-only for its owner, so a write or an append must fail.
    fs::permissions(readOnly, fs::perms::owner_read);
    for (const char16_t* writer : {u"WriteAnsi", u"AppendUTF8"}) {
        File(writer, {Wide("read-only.txt"), u"new"});
        EXPECT_EQ(calls_.TakeError(), kAccessDenied) << "File." << Larkwheel::Helper::WideToUtf8(writer);
    }
    // After both failures the old content must still be there, not truncated by the attempt to
    // open it.
    EXPECT_EQ(TempFolder::Read(readOnly), "old");

    // A missing parent folder gives "path not found", and the write does not create the folder.
    File(u"WriteUTF8", {Wide("missing/new.txt"), u"new"});
    EXPECT_EQ(calls_.TakeError(), kPathNotFound);
}

TEST_F(FileFunctionsTest, CopyOverwritesButNeverOntoItselfAndMoveNeverReplaces) {
    folder_.Write("a.txt", "a");
    folder_.Write("b.txt", "b");
    // Copy replaces an existing destination.
    ExpectValue(File(u"Copy", {Wide("a.txt"), Wide("b.txt")}), u"bool", u"true");
    EXPECT_EQ(TempFolder::Read(folder_ / "b.txt"), "a");
    EXPECT_EQ(calls_.TakeError(), u"");

    // Copying a file onto itself fails with the sharing-violation text and leaves the content
    // whole.
    ExpectValue(File(u"Copy", {Wide("a.txt"), Wide("a.txt")}), u"bool", u"false");
    EXPECT_EQ(calls_.TakeError(),
              u"The process cannot access the file because it is being used by another process.\r\n");
    EXPECT_EQ(TempFolder::Read(folder_ / "a.txt"), "a");

    folder_.Write("b.txt", "b");
    // Move never replaces: with b.txt present it fails with "already exists" and both files keep
    // their content.
    ExpectValue(File(u"Move", {Wide("a.txt"), Wide("b.txt")}), u"bool", u"false");
    EXPECT_EQ(calls_.TakeError(), kAlreadyExists);
    EXPECT_EQ(TempFolder::Read(folder_ / "a.txt"), "a");
    EXPECT_EQ(TempFolder::Read(folder_ / "b.txt"), "b");

    fs::create_directory(folder_ / "sub");
    ExpectValue(File(u"Move", {Wide("a.txt"), Wide("sub/a.txt")}), u"bool", u"true");
    // Rename takes only a new name, so the file stays in sub and becomes c.txt.
    ExpectValue(File(u"Rename", {Wide("sub/a.txt"), u"c.txt"}), u"bool", u"true");
    EXPECT_EQ(TempFolder::Read(folder_ / "sub/c.txt"), "a");
    EXPECT_EQ(calls_.TakeError(), u"");

    // A folder or a missing path given to File.Rename or File.Move yields none, not bool false,
    // with an argument error instead of a system message.
    ExpectValue(File(u"Rename", {Wide("sub"), u"other"}), u"none", u"");
    EXPECT_EQ(calls_.TakeError(), u"File.Rename: argument 1 is not a file.");
    ExpectValue(File(u"Move", {Wide("missing.txt"), Wide("b.txt")}), u"none", u"");
    EXPECT_EQ(calls_.TakeError(), u"File.Move: argument 1 is not a file.");
}

// A deleted file reports "not found" on the second delete, and a read-only file reports "access
// denied" and stays in place.
TEST_F(FileFunctionsTest, DeleteReportsWhatItCouldNotDelete) {
    std::string file = folder_.Write("gone.txt", "x");
    std::string readOnly = folder_.Write("read-only.txt", "x");
    fs::permissions(readOnly, fs::perms::owner_read);

    ExpectValue(File(u"Delete", {Wide("gone.txt")}), u"bool", u"true");
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(calls_.TakeError(), u"");
    ExpectValue(File(u"Delete", {Wide("gone.txt")}), u"bool", u"false");
    EXPECT_EQ(calls_.TakeError(), kFileNotFound);
    ExpectValue(File(u"Delete", {Wide("read-only.txt")}), u"bool", u"false");
    EXPECT_EQ(calls_.TakeError(), kAccessDenied);
    EXPECT_TRUE(fs::exists(readOnly));
}

TEST_F(FileFunctionsTest, SizeTimeAndExistenceOfFilesAndOfWhatIsMissing) {
    std::string big = folder_ / "big.bin";
    folder_.Write("big.bin", "");
    // 5 << 30 is 5368709120 bytes, more than 32 bits can hold, so the reported size must not be
    // truncated.
    fs::resize_file(big, 5ull << 30); // sparse: takes no room
    ExpectValue(File(u"GetFileSize", {Wide("big.bin")}), u"numeric", u"5368709120");

    std::string dated = folder_.Write("dated.txt", "x");
    // Back to 2023-11-14 22:13:20 UTC, keeping the fraction of a second the file has.
    int64_t writtenAt = Larkwheel::Helper::GetLastModifiedTime(Wide("dated.txt"));
    // writtenAt - 1700000000 is how far the file's whole-second time lies from the target, so
    // subtracting that many seconds lands exactly on 1700000000 and keeps the fraction.
    fs::last_write_time(dated, fs::last_write_time(dated) - std::chrono::seconds(writtenAt - 1700000000));
    ExpectValue(File(u"GetLastModifiedTime", {Wide("dated.txt")}), u"datetime", u"1700000000");
    ExpectValue(File(u"Exists", {Wide("dated.txt")}), u"bool", u"true");
    EXPECT_EQ(calls_.TakeError(), u"");

    // A folder is not a file for File.Exists; the error this leaves is taken and thrown away
    // unchecked.
    ExpectValue(File(u"Exists", {Utf8ToWide(folder_.Path().string())}), u"bool", u"false");
    calls_.TakeError();
    // On failure the size and the time come back as 0 of their own types, and the error tells a
    // missing file apart from a missing parent folder.
    ExpectValue(File(u"GetFileSize", {Wide("missing.bin")}), u"numeric", u"0");
    EXPECT_EQ(calls_.TakeError(), kFileNotFound);
    ExpectValue(File(u"GetLastModifiedTime", {Wide("missing/dated.txt")}), u"datetime", u"0");
    EXPECT_EQ(calls_.TakeError(), kPathNotFound);
    ExpectValue(File(u"Exists", {Wide("missing.txt")}), u"bool", u"false");
    EXPECT_EQ(calls_.TakeError(), kFileNotFound);
}

} // namespace
