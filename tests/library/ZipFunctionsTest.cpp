/*
 * Drives the Zip function family through FunctionCalls with path values and checks the results
 * with outside tools. python3's zipfile module lists entry names and writes archives with
 * arbitrary names, and unzip tests, lists and prints entries. Each test gets a fresh temporary
 * folder and FunctionCalls object, and it pairs every call with TakeError so that one call's error
 * is never read as another's. The tests cover round trips of folder trees, single-file archives,
 * archives filled through a handle and finalized once, duplicate entry names, archives placed
 * inside what they compress, hostile entry names, damaged data, and argument checks. The family is
 * installed during static initialization, before the first call.
 */
#include "FunctionCalls.h"
#include "helpers/TextConversion.h"
#include "library/zip/ZipFamily.h"
#include "peers/LoopbackPeers.h"
#include "support/FileBytes.h"
#include "support/FileSizeLimit.h"

#include <Poco/Environment.h>
#include <Poco/Pipe.h>
#include <Poco/PipeStream.h>
#include <Poco/Process.h>
#include <Poco/StreamCopier.h>

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using Larkwheel::Value;
using Larkwheel::Testing::TemporaryFolder;

// The families are installed before anything uses the registries, as the programs do.
const bool zipFunctionsFamiliesInstalled = (Larkwheel::Library::Zip::InstallZipFamily(), true);

// The path is passed as UTF-16 text, so non-ASCII names reach the functions unchanged.
std::unique_ptr<Value> PathValue(const fs::path& path) {
    return Text(path.u16string());
}

// What one run of an outside program gave back: its exit code and its combined output.
struct ToolRun {
    int exitCode;
    std::string output; // standard output and standard error
};

ToolRun RunTool(const std::string& program, const std::vector<std::string>& arguments) {
    Poco::Pipe output;
    // Standard output and standard error share one pipe, so their text interleaves in the order
    // the program wrote it.
    Poco::ProcessHandle process = Poco::Process::launch(program, arguments, nullptr, &output, &output);
    Poco::PipeInputStream in(output);
    std::string text;
    // The pipe is read to its end before wait, so the child cannot block on a full pipe while the
    // test waits for it to exit.
    Poco::StreamCopier::copyToString(in, text);
    return {process.wait(), text};
}

// Splits on '\n'. A last line without a newline still counts, and a trailing newline adds no empty
// line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The entry names as Python's zipfile reads them (it honours the UTF-8 flag of the entries).
std::vector<std::string> EntryNames(const fs::path& archive) {
    // zipfile prints one entry name per line, in the archive's order.
    const ToolRun run =
        RunTool("/usr/bin/python3", {"-c",
                                     "import sys, zipfile\n"
                                     "for n in zipfile.ZipFile(sys.argv[1]).namelist(): print(n)",
                                     archive.string()});
    EXPECT_EQ(0, run.exitCode) << run.output;
    return Lines(run.output);
}

// An archive holding an entry of each given name, its text being its name; names ending in '/'
// are folder entries. Python's zipfile writes any name, hostile ones included.
void WriteArchiveOfNames(const fs::path& archive, const std::vector<std::string>& names) {
    // The names follow the archive path as separate arguments, so no name needs quoting. Files get
    // their own name as content, so the tests can tell which entry a file came from.
    std::vector<std::string> arguments = {
        "-c",
        "import sys, zipfile\n"
        "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
        "    for n in sys.argv[2:]: z.writestr(n, '' if n.endswith('/') else n)",
        archive.string()};
    arguments.insert(arguments.end(), names.begin(), names.end());
    const ToolRun run = RunTool("/usr/bin/python3", arguments);
    // ASSERT_EQ in a void helper returns only from the helper; the calling test goes on.
    ASSERT_EQ(0, run.exitCode) << run.output;
}

// Every file below the folder with its bytes, keyed by the path relative to the folder.
std::map<std::string, std::string> FilesBelow(const fs::path& folder) {
    std::map<std::string, std::string> files;
    // Folders are recorded with a "<folder>" marker, so empty folders take part in comparisons
    // too.
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string relative = fs::relative(entry.path(), folder).string();
        files[relative] = entry.is_directory() ? "<folder>" : ReadBytes(entry.path());
    }
    return files;
}

// Only the top level of the folder, as bare file names.
std::set<std::string> NamesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

class ZipFunctionsTest : public ::testing::Test {
protected:
    // Calls a Zip function with path arguments.
    std::unique_ptr<Value> Call(const std::u16string& name, std::initializer_list<fs::path> paths) {
        std::vector<std::unique_ptr<Value>> values;
        for (const fs::path& path : paths)
            values.push_back(PathValue(path));
        std::vector<const Value*> arguments;
        for (const auto& value : values)
            arguments.push_back(value.get());
        return CallValues(name, arguments);
    }

    std::unique_ptr<Value> CallValues(const std::u16string& name,
                                      const std::vector<const Value*>& arguments) {
        // Every call goes to the Zip family under the given function name.
        return calls_.Call(u"Zip", name, arguments);
    }

    FunctionCalls calls_;
    TemporaryFolder folder_;
    // Declared after folder_, so the folder exists when its path is read here; reordering these
    // members would break that.
    const fs::path root_{folder_.Path()};
};

TEST_F(ZipFunctionsTest, AFolderTreeWithForeignNamesComesBackByteIdentical) {
    const fs::path tree = root_ / "Berichte März";
    // The explicit length keeps the leading NUL byte, which a plain string literal would stop at.
    const std::string binary("\0\x01\xFF\r\n\x1A plus text", 15);
    WriteBytes(tree / "übersicht.txt", "Grüße\r\n");
    WriteBytes(tree / "daten" / "ñandú.bin", binary);
    WriteBytes(tree / "daten" / "leer.txt", "");
    // A large file next to an empty file and a small binary one, inside a folder with a Japanese
    // name.
    WriteBytes(tree / "daten" / "tief" / "日本語.txt", std::string(100000, 'x') + "end");
    // An empty folder still has to come back, so it needs an entry of its own.
    fs::create_directories(tree / "leerer Ordner");
    const fs::path archive = root_ / "out" / "tree.zip";
    // The archive's folder has to exist: creating an archive in a missing folder fails, as the
    // argument-check test shows.
    fs::create_directories(archive.parent_path());

    EXPECT_EQ(u"true", Call(u"CompressSingleFolder", {tree, archive})->GetText());
    EXPECT_EQ(u"", calls_.TakeError());
    // Entries in name order under the folder's name; the folder itself has no entry.
    EXPECT_EQ((std::vector<std::string>{"Berichte März/daten/", "Berichte März/daten/leer.txt",
                                        "Berichte März/daten/tief/", "Berichte März/daten/tief/日本語.txt",
                                        "Berichte März/daten/ñandú.bin", "Berichte März/leerer Ordner/",
                                        "Berichte März/übersicht.txt"}),
              EntryNames(archive));

    // The unzip tool reads every entry intact and with the same bytes, in the same order.
    const ToolRun test = RunTool("/usr/bin/unzip", {"-t", archive.string()});
    EXPECT_EQ(0, test.exitCode) << test.output;
    // Expected contents in the order unzip -Z1 lists the entries; folder entries print as empty.
    const std::vector<std::string> expected = {"",     "", "",         std::string(100000, 'x') + "end",
                                               binary, "", "Grüße\r\n"};
    const std::vector<std::string> listed =
        Lines(RunTool("/usr/bin/unzip", {"-Z1", archive.string()}).output);
    ASSERT_EQ(expected.size(), listed.size());
    // Each entry is printed on its own with -p and compared byte for byte, the binary data
    // included.
    for (size_t i = 0; i < listed.size(); ++i)
        EXPECT_EQ(expected[i], RunTool("/usr/bin/unzip", {"-p", archive.string(), listed[i]}).output) << i;

    // Neither back nor its parents exist yet; Decompress creates the whole chain.
    const fs::path back = root_ / "new" / "nested" / "back";
    EXPECT_EQ(u"true", Call(u"Decompress", {archive, back})->GetText());
    EXPECT_EQ(u"", calls_.TakeError());
    // The tree comes back under its own name inside the destination, with the same bytes in every
    // file.
    EXPECT_EQ(FilesBelow(tree), FilesBelow(back / "Berichte März"));
    // Nothing besides that one folder is written into the destination.
    EXPECT_EQ(1, std::distance(fs::directory_iterator(back), fs::directory_iterator()));
}

TEST_F(ZipFunctionsTest, OneFileMakesAFreshArchiveWithOneEntry) {
    WriteBytes(root_ / "data" / "report.txt", "report");
    WriteBytes(root_ / "data" / "other.txt", "other");
    const fs::path archive = root_ / "one.zip";

    // The second call replaces the archive instead of adding to it, so only report.txt remains.
    EXPECT_EQ(u"true", Call(u"CompressSingleFile", {root_ / "data" / "other.txt", archive})->GetText());
    EXPECT_EQ(u"true", Call(u"CompressSingleFile", {root_ / "data" / "report.txt", archive})->GetText());
    EXPECT_EQ(u"", calls_.TakeError());
    EXPECT_EQ(std::vector<std::string>{"report.txt"}, EntryNames(archive));
    // A disk that takes nothing fails the call, and so does one that fills up at the archive's
    // last bytes, which POCO writes without looking back.
    EXPECT_EQ(u"none", Call(u"CompressSingleFile", {root_ / "data" / "report.txt", "/dev/full"})->Type());
    EXPECT_EQ(u"Bad output stream", calls_.TakeError());
    {
        // The size limit holds only inside this block: the output is cut 5 bytes short of a whole
        // archive, so the write fails near its end. The error is read after the block.
        FileSizeLimit limit(fs::file_size(archive) - 5);
        EXPECT_EQ(u"none",
                  Call(u"CompressSingleFile", {root_ / "data" / "report.txt", root_ / "cut.zip"})->Type());
    }
    EXPECT_EQ(u"Cannot write the archive: " + (root_ / "cut.zip").u16string(), calls_.TakeError());
    // The failed calls left the earlier archive untouched.
    EXPECT_EQ("report", RunTool("/usr/bin/unzip", {"-p", archive.string(), "report.txt"}).output);

    // A destination named relative to the working folder is created there; the failed existence
    // test before it leaves no error behind.
    const fs::path previous = fs::current_path();
    // The working folder is restored before any expectation, so a failing check cannot leave the
    // process in root_.
    fs::current_path(root_);
    const std::unique_ptr<Value> unpacked = Call(u"Decompress", {archive, "unpacked"});
    fs::current_path(previous);
    EXPECT_EQ(u"true", unpacked->GetText());
    EXPECT_EQ(u"", calls_.TakeError());
    EXPECT_EQ("report", ReadBytes(root_ / "unpacked" / "report.txt"));
}

TEST_F(ZipFunctionsTest, AnArchiveIsFilledThroughItsHandleAndFinalizedOnce) {
    WriteBytes(root_ / "a.txt", "alpha");
    WriteBytes(root_ / "second" / "b.txt", "beta");
    WriteBytes(root_ / "docs" / "c.txt", "gamma");
    const fs::path archive = root_ / "handle.zip";
    // The returned value carries a ZipArchive handle that the other calls take as their first
    // argument.
    std::unique_ptr<Value> zip = Call(u"CreateZipArchive", {archive});
    ASSERT_EQ(u"handle:Zip:ZipArchive", zip->Type());
    const auto path = [](const fs::path& p) { return PathValue(p); };

    EXPECT_EQ(u"true",
              CallValues(u"AddFileToZipArchive", {zip.get(), path(root_ / "a.txt").get()})->GetText());
    EXPECT_EQ(
        u"true",
        CallValues(u"AddFileToZipArchive", {zip.get(), path(root_ / "second" / "b.txt").get()})->GetText());
    EXPECT_EQ(u"true",
              CallValues(u"AddFolderToZipArchive", {zip.get(), path(root_ / "docs").get()})->GetText());
    EXPECT_EQ(u"", calls_.TakeError());
    // Entries are written as they are added, but only finalizing makes the file an archive.
    EXPECT_NE(0, RunTool("/usr/bin/unzip", {"-t", archive.string()}).exitCode);

    // The clone refers to the same archive; after finalizing, both the original and the clone
    // report a null handle.
    std::unique_ptr<Value> copy(Value::Clone(zip.get()));
    EXPECT_EQ(u"true", CallValues(u"FinalizeZipArchive", {zip.get()})->GetText());
    EXPECT_EQ(u"", calls_.TakeError());
    EXPECT_EQ(nullptr, zip->GetHandle());
    EXPECT_EQ(nullptr, copy->GetHandle());
    EXPECT_EQ(u"handle:Zip:ZipArchive", zip->Type());
    // An added file is named by its file name alone, so b.txt loses second/. An added folder keeps
    // its own name as prefix but gets no entry for itself.
    EXPECT_EQ((std::vector<std::string>{"a.txt", "b.txt", "docs/c.txt"}), EntryNames(archive));
    EXPECT_EQ(0, RunTool("/usr/bin/unzip", {"-t", archive.string()}).exitCode);

    // No copy reaches the finalized archive.
    EXPECT_EQ(u"none", CallValues(u"AddFileToZipArchive", {copy.get(), path(root_ / "a.txt").get()})->Type());
    EXPECT_EQ(u"Zip.AddFileToZipArchive: missing input argument 'handle:Zip:ZipArchive'.",
              calls_.TakeError());
    // A second finalize is refused like any call on a finished archive.
    EXPECT_EQ(u"none", CallValues(u"FinalizeZipArchive", {zip.get()})->Type());
    EXPECT_EQ(u"Zip.FinalizeZipArchive: missing input argument 'handle:Zip:ZipArchive'.", calls_.TakeError());
}

TEST_F(ZipFunctionsTest, ASecondEntryOfOneNameIsRefusedAndTheFirstKept) {
    WriteBytes(root_ / "one" / "a.txt", "first");
    WriteBytes(root_ / "two" / "a.txt", "second");
    WriteBytes(root_ / "x" / "docs" / "sub" / "c.txt", "x's");
    WriteBytes(root_ / "y" / "docs" / "new.txt", "y's new");
    WriteBytes(root_ / "y" / "docs" / "sub" / "c.txt", "y's");
    WriteBytes(root_ / "z" / "docs", "a file named like the folder");
    const fs::path archive = root_ / "dup.zip";
    std::unique_ptr<Value> zip = Call(u"CreateZipArchive", {archive});
    // The helper returns the call's text; a refused call gives none, whose text the tests expect
    // to be empty.
    const auto add = [&](const char16_t* function, const fs::path& path) {
        return CallValues(function, {zip.get(), PathValue(path).get()})->GetText();
    };

    EXPECT_EQ(u"true", add(u"AddFileToZipArchive", root_ / "one" / "a.txt"));
    // The same file name from another folder collides with the a.txt already added.
    EXPECT_EQ(u"", add(u"AddFileToZipArchive", root_ / "two" / "a.txt"));
    EXPECT_EQ(u"Zip.AddFileToZipArchive: The zip archive already holds an entry named 'a.txt'.",
              calls_.TakeError());
    EXPECT_EQ(u"true", add(u"AddFolderToZipArchive", root_ / "x" / "docs"));
    // The whole folder is checked before any of it is written: docs/new.txt does not go in either.
    EXPECT_EQ(u"", add(u"AddFolderToZipArchive", root_ / "y" / "docs"));
    EXPECT_EQ(u"Zip.AddFolderToZipArchive: The zip archive already holds an entry named 'docs/sub/c.txt'.",
              calls_.TakeError());
    // The name docs is refused as a file because folder entries below docs already exist, even
    // though there is no entry named docs itself.
    EXPECT_EQ(u"", add(u"AddFileToZipArchive", root_ / "z" / "docs"));
    EXPECT_EQ(u"Zip.AddFileToZipArchive: The zip archive already holds an entry named 'docs'.",
              calls_.TakeError());
    EXPECT_EQ(u"true", CallValues(u"FinalizeZipArchive", {zip.get()})->GetText());

    // Only the first a.txt and the x tree are in the archive; the refused adds left nothing
    // behind.
    EXPECT_EQ((std::vector<std::string>{"a.txt", "docs/sub/", "docs/sub/c.txt"}), EntryNames(archive));
    EXPECT_EQ("first", RunTool("/usr/bin/unzip", {"-p", archive.string(), "a.txt"}).output);
    EXPECT_EQ("x's", RunTool("/usr/bin/unzip", {"-p", archive.string(), "docs/sub/c.txt"}).output);
}

TEST_F(ZipFunctionsTest, TheArchiveNeverReadsItself) {
    const fs::path tree = root_ / "tree";
    WriteBytes(tree / "a.txt", std::string(300000, 'a'));
    WriteBytes(tree / "sub" / "b.txt", "b");
    // The archive is written inside the tree it compresses and must not appear among its own
    // entries.
    const fs::path inside = tree / "sub" / "self.zip";

    EXPECT_EQ(u"true", Call(u"CompressSingleFolder", {tree, inside})->GetText());
    EXPECT_EQ(u"", calls_.TakeError());
    EXPECT_EQ((std::vector<std::string>{"tree/a.txt", "tree/sub/", "tree/sub/b.txt"}), EntryNames(inside));
    EXPECT_EQ(0, RunTool("/usr/bin/unzip", {"-t", inside.string()}).exitCode);

    // A single file as its own archive would be emptied before it is read.
    const fs::path file = tree / "a.txt";
    // The destination is written with ".." but names the source file itself; the call is refused
    // and the 300000 bytes stay intact.
    EXPECT_EQ(u"none", Call(u"CompressSingleFile", {file, tree / "sub" / ".." / "a.txt"})->Type());
    EXPECT_EQ(u"Zip.CompressSingleFile: Path '" + file.u16string() + u"' is the zip archive itself.",
              calls_.TakeError());
    EXPECT_EQ(std::string(300000, 'a'), ReadBytes(file));

    std::unique_ptr<Value> zip = Call(u"CreateZipArchive", {root_ / "handle.zip"});
    EXPECT_EQ(u"none",
              CallValues(u"AddFileToZipArchive", {zip.get(), PathValue(root_ / "handle.zip").get()})->Type());
    EXPECT_EQ(u"Zip.AddFileToZipArchive: Path '" + (root_ / "handle.zip").u16string() +
                  u"' is the zip archive itself.",
              calls_.TakeError());
    // Adding a folder that contains the archive's own file still gives an archive that unzip
    // accepts.
    EXPECT_EQ(u"true", CallValues(u"AddFolderToZipArchive", {zip.get(), PathValue(root_).get()})->GetText());
    EXPECT_EQ(u"true", CallValues(u"FinalizeZipArchive", {zip.get()})->GetText());
    EXPECT_EQ(0, RunTool("/usr/bin/unzip", {"-t", (root_ / "handle.zip").string()}).exitCode);
}

TEST_F(ZipFunctionsTest, AHostileArchiveWritesNothingOutsideItsFolder) {
    const fs::path target = root_ / "target";
    const fs::path outside = root_ / "outside";
    const fs::path home = root_ / "home";
    fs::create_directories(target);
    fs::create_directories(outside);
    fs::create_directories(home);
    // out-link leads to outside, dangling points at a file in outside that does not exist yet, and
    // in-link points at sub inside the destination.
    fs::create_directory_symlink("../outside", target / "out-link");
    fs::create_symlink("../outside/made-through-link", target / "dangling");
    fs::create_directory_symlink("sub", target / "in-link");
    fs::create_directories(target / "sub");
    // POCO reads a leading "~" as the home folder; it must not lead there either.
    Poco::Environment::set("HOME", home.string());
    const fs::path archive = root_ / "hostile.zip";
    const std::string absolute = (outside / "absolute.txt").string();
    // Plain names surround escapes by "..", an absolute path, a descent followed by escaping, a
    // folder escape, paths through links leading outside, a home path, and a link that stays
    // inside.
    WriteArchiveOfNames(archive, {"first.txt", "../evil", absolute, "sub/../../evil2", "../evil-folder/",
                                  "out-link/x", "dangling", "~/in-home", "in-link/kept.txt", "last.txt"});

    // false means some entries were skipped while the rest were still extracted.
    EXPECT_EQ(u"false", Call(u"Decompress", {archive, target})->GetText());
    const std::u16string error = calls_.TakeError();
    // Skipped entries are listed in archive order with their reasons; in-link/kept.txt is absent
    // because its link stays inside.
    EXPECT_EQ(u"Zip.Decompress: Some entries were not extracted: "
              u"'../evil' (its name leads outside the destination folder); '" +
                  Larkwheel::Helper::Utf8ToWide(absolute) +
                  u"' (its name leads outside the destination folder); "
                  u"'sub/../../evil2' (its name leads outside the destination folder); "
                  u"'../evil-folder/' (its name leads outside the destination folder); "
                  u"'out-link/x' (a link on its path leads outside the destination folder); "
                  u"'dangling' (a link on its path leads outside the destination folder); "
                  u"'~/in-home' (its name leads outside the destination folder).",
              error);

    EXPECT_TRUE(fs::is_empty(outside));
    EXPECT_TRUE(fs::is_empty(home));
    // Nothing new appears next to target, which rules out the escapes by "..".
    EXPECT_EQ((std::set<std::string>{"home", "hostile.zip", "outside", "target"}), NamesIn(root_));
    EXPECT_EQ((std::set<std::string>{"dangling", "first.txt", "in-link", "last.txt", "out-link", "sub"}),
              NamesIn(target));
    EXPECT_EQ("first.txt", ReadBytes(target / "first.txt"));
    // The entry written through in-link lands in sub.
    EXPECT_EQ("in-link/kept.txt", ReadBytes(target / "sub" / "kept.txt"));
    EXPECT_EQ("last.txt", ReadBytes(target / "last.txt"));
}

TEST_F(ZipFunctionsTest, DamagedEntriesAndFilesThatAreNoArchives) {
    WriteBytes(root_ / "tree" / "good.txt", "good");
    WriteBytes(root_ / "tree" / "bad.txt", std::string(5000, 'q'));
    const fs::path archive = root_ / "damaged.zip";
    // Entries are written in name order, so bad.txt comes before good.txt.
    ASSERT_EQ(u"true", Call(u"CompressSingleFolder", {root_ / "tree", archive})->GetText());
    // Damage the compressed data of the first entry (bad.txt): its local header is 30 bytes and its name 12.
    std::string bytes = ReadBytes(archive);
    // 30 + 12 + 2 is 44, the third byte of bad.txt's compressed data.
    bytes[30 + 12 + 2] ^= 0x55;
    WriteBytes(archive, bytes);

    EXPECT_EQ(u"false", Call(u"Decompress", {archive, root_ / "out"})->GetText());
    const std::u16string error = calls_.TakeError();
    // Only the start of the message is fixed; the reason given for bad.txt is not checked.
    EXPECT_EQ(0u, error.find(u"Zip.Decompress: Some entries were not extracted: 'tree/bad.txt' ("))
        << Larkwheel::Helper::WideToUtf8(error);
    // The sound entry is neither reported nor skipped.
    EXPECT_EQ(std::u16string::npos, error.find(u"good.txt"));
    EXPECT_EQ("good", ReadBytes(root_ / "out" / "tree" / "good.txt"));
    // A damaged entry leaves no file at all, not even a partial one.
    EXPECT_FALSE(fs::exists(root_ / "out" / "tree" / "bad.txt"));

    WriteBytes(root_ / "text.zip", "this is no archive");
    // A file that is not an archive fails the whole call with none instead of false.
    EXPECT_EQ(u"none", Call(u"Decompress", {root_ / "text.zip", root_ / "out"})->Type());
    EXPECT_EQ(u"Zip.Decompress: Path '" + (root_ / "text.zip").u16string() + u"' is not a zip archive.",
              calls_.TakeError());
    WriteBytes(root_ / "empty.zip", "");
    // An empty file counts as an archive with no entries, so extracting it succeeds.
    EXPECT_EQ(u"true", Call(u"Decompress", {root_ / "empty.zip", root_ / "out"})->GetText());
    EXPECT_EQ(u"", calls_.TakeError());
}

TEST_F(ZipFunctionsTest, ArgumentsAndPathsAreCheckedFirst) {
    WriteBytes(root_ / "file.txt", "x");
    fs::create_directories(root_ / "folder");
    std::unique_ptr<Value> zip = Call(u"CreateZipArchive", {root_ / "ok.zip"});
    // A none value in the handle position, to check refusals of a non-handle.
    const std::unique_ptr<Value> none(Value::CreateNone());
    const auto file = PathValue(root_ / "file.txt");
    const auto folder = PathValue(root_ / "folder");
    const auto missing = PathValue(root_ / "missing");
    // The same folder with a trailing slash; the error message quotes the path as given, slash
    // included.
    const auto slashed = Text((root_ / "folder").u16string() + u"/");
    const auto unwritable = PathValue(root_ / "no" / "such" / "folder" / "a.zip");
    const std::u16string at = root_.u16string();
    // Each case names a function, its arguments and the exact error it must leave. Argument
    // numbers count from 1, and a missing handle is reported by its class even when no argument at
    // all was given.
    const struct {
        const char16_t* function;
        std::vector<const Value*> arguments;
        std::u16string error;
    } cases[] = {
        {u"CompressSingleFile", {}, u"Zip.CompressSingleFile: missing input argument 1."},
        {u"CompressSingleFile", {missing.get()}, u"Zip.CompressSingleFile: missing input argument 2."},
        {u"CompressSingleFile",
         {folder.get(), file.get()},
         u"Zip.CompressSingleFile: Path '" + at + u"/folder' is not a valid file."},
        {u"CompressSingleFile",
         {file.get(), unwritable.get()},
         u"Zip.CompressSingleFile: Failed to create zip archive '" + at + u"/no/such/folder/a.zip'."},
        {u"CompressSingleFolder", {file.get()}, u"Zip.CompressSingleFolder: missing input argument 2."},
        {u"CompressSingleFolder",
         {slashed.get(), missing.get()},
         u"Zip.CompressSingleFolder: Path '" + at + u"/folder/' is not a valid folder."},
        {u"CompressSingleFolder",
         {folder.get(), folder.get()},
         u"Zip.CompressSingleFolder: Failed to create zip archive '" + at + u"/folder'."},
        {u"CreateZipArchive", {}, u"Zip.CreateZipArchive: missing input argument 1."},
        {u"CreateZipArchive",
         {unwritable.get()},
         u"Zip.CreateZipArchive: Failed to create zip archive '" + at + u"/no/such/folder/a.zip'."},
        {u"FinalizeZipArchive",
         {file.get()},
         u"Zip.FinalizeZipArchive: missing input argument 'handle:Zip:ZipArchive'."},
        {u"AddFileToZipArchive",
         {none.get(), file.get()},
         u"Zip.AddFileToZipArchive: missing input argument 'handle:Zip:ZipArchive'."},
        {u"AddFileToZipArchive", {zip.get()}, u"Zip.AddFileToZipArchive: missing input argument 2."},
        {u"AddFileToZipArchive",
         {zip.get(), missing.get()},
         u"Zip.AddFileToZipArchive: Path '" + at + u"/missing' is not a valid file."},
        {u"AddFolderToZipArchive",
         {},
         u"Zip.AddFolderToZipArchive: missing input argument 'handle:Zip:ZipArchive'."},
        {u"AddFolderToZipArchive", {zip.get()}, u"Zip.AddFolderToZipArchive: missing input argument 2."},
        {u"AddFolderToZipArchive",
         {zip.get(), file.get()},
         u"Zip.AddFolderToZipArchive: Path '" + at + u"/file.txt' is not a valid folder."},
        {u"Decompress", {file.get()}, u"Zip.Decompress: missing input argument 2."},
        {u"Decompress",
         {missing.get(), folder.get()},
         u"Zip.Decompress: Path '" + at + u"/missing' is not a valid file."},
        {u"Decompress",
         {file.get(), file.get()},
         u"Zip.Decompress: Path '" + at + u"/file.txt' is not a valid folder."},
    };
    // Every case has to return none and leave exactly its own error.
    for (const auto& c : cases) {
        EXPECT_EQ(u"none", CallValues(c.function, c.arguments)->Type())
            << Larkwheel::Helper::WideToUtf8(c.error);
        EXPECT_EQ(c.error, calls_.TakeError());
    }
    // The check that refused the missing path must not have created it.
    EXPECT_FALSE(fs::exists(root_ / "missing"));
    // The refused calls left the handle usable; finalizing with no entries gives an archive that
    // lists no names.
    EXPECT_EQ(u"true", CallValues(u"FinalizeZipArchive", {zip.get()})->GetText());
    EXPECT_EQ(std::vector<std::string>{}, EntryNames(root_ / "ok.zip"));
    // Extracting that empty archive into a folder that does not exist yet succeeds without an
    // error.
    EXPECT_EQ(u"true", Call(u"Decompress", {root_ / "ok.zip", root_ / "nothing"})->GetText());
    EXPECT_EQ(u"", calls_.TakeError());
}

} // namespace
