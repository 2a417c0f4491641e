#include "ScriptVariables.h"
#include "helpers/Exception.h"
#include "helpers/TextConversion.h"
#include "interpreter/LarkwheelParser.h"
#include "library/file/FileFamily.h"
#include "library/folder/FolderFamily.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

// Scripts that work on real files and folders, end to end: parse, check, run.
namespace {

namespace fs = std::filesystem;
using Larkwheel::Helper::Utf8ToWide;
using Larkwheel::Helper::WideToUtf8;

const bool fileScriptsFamiliesInstalled =
    (Larkwheel::Library::File::InstallFileFamily(), Larkwheel::Library::Folder::InstallFolderFamily(), true);

class FileScripts : public testing::Test {
protected:
    // Runs the script with $dir set to the temporary folder first.
    void Run(const std::u16string& script) {
        std::u16string text = u"$dir = \"" + Utf8ToWide(folder_.Path().string()) + u"\"\n" + script;
        try {
            parser_.Parse(text);
            parser_.Run();
        } catch (const Larkwheel::Helper::Exception& failure) {
            FAIL() << WideToUtf8(failure.message);
        }
    }

    std::string Variable(const std::u16string& name) const { return WideToUtf8(VariableText(parser_, name)); }

    std::string Error() const { return parser_.error.error ? WideToUtf8(parser_.error.GetMessage()) : ""; }

    TempFolder folder_;
    Larkwheel::LarkwheelParser parser_;
};

TEST_F(FileScripts, TextRoundTripsInBothEncodings) {
    Run(u"File.WriteAnsi($dir + \"/euro.txt\", \"\u20AC\")\n"
        u"$euro = File.ReadAnsi($dir + \"/euro.txt\")\n"
        u"$size = File.GetFileSize($dir + \"/euro.txt\")\n"
        u"File.WriteUTF8($dir + \"/greek.txt\", \"\u039A\u03B1\u03BB\u03B7\u03BC\u03AD\u03C1\u03B1\")\n"
        u"File.AppendUTF8($dir + \"/greek.txt\", \"!\")\n"
        u"$greek = File.ReadUTF8($dir + \"/greek.txt\")\n");
    EXPECT_EQ(Error(), "");
    EXPECT_EQ(TempFolder::Read(folder_ / "euro.txt"), "\x80");
    EXPECT_EQ(Variable(u"$euro"), "string \u20AC");
    EXPECT_EQ(Variable(u"$size"), "numeric 1");
    EXPECT_EQ(Variable(u"$greek"), "string \u039A\u03B1\u03BB\u03B7\u03BC\u03AD\u03C1\u03B1!");
}

TEST_F(FileScripts, SecondSyncCopiesNothingAndListsWalkTheMirror) {
    folder_.Write("source/a.txt", "a");
    folder_.Write("source/sub/b.txt", "b");
    Run(u"$first = Folder.Sync($dir + \"/source\", $dir + \"/mirror\")\n"
        u"$second = Folder.Sync($dir + \"/source\", $dir + \"/mirror\")\n"
        u"$count = 0\n"
        u"ForEach ($file In Folder.ListFiles($dir + \"/mirror/sub\")) {\n"
        u"  $count = $count + File.GetFileSize($file)\n"
        u"}\n");
    EXPECT_EQ(Error(), "");
    EXPECT_EQ(Variable(u"$first"), "bool true");
    EXPECT_EQ(Variable(u"$second"), "bool false");
    EXPECT_EQ(Variable(u"$count"), "numeric 1");
}

TEST_F(FileScripts, NestedCreateLeavesNoErrorAndACopyIntoItsOwnTreeIsRefused) {
    Run(u"$created = Folder.Create($dir + \"/a/b/c\")\n");
    EXPECT_EQ(Variable(u"$created"), "bool true");
    EXPECT_EQ(Error(), "");

    Run(u"$copied = Folder.Copy($dir + \"/a\", $dir + \"/a/b/copy\")\n");
    EXPECT_EQ(Variable(u"$copied"), "none ");
    EXPECT_EQ(Error(), "Folder.Copy: DestFolderPath must not lie inside SourceFolderPath.");
    EXPECT_FALSE(fs::exists(folder_ / "a/b/copy"));
}

TEST_F(FileScripts, MoveOntoAnExistingFileFailsAndKeepsBoth) {
    folder_.Write("a.txt", "a");
    folder_.Write("b.txt", "b");
    Run(u"$moved = File.Move($dir + \"/a.txt\", $dir + \"/b.txt\")\n");
    EXPECT_EQ(Variable(u"$moved"), "bool false");
    EXPECT_EQ(Error(), "Cannot create a file when that file already exists.\r\n");
    EXPECT_EQ(TempFolder::Read(folder_ / "a.txt"), "a");
    EXPECT_EQ(TempFolder::Read(folder_ / "b.txt"), "b");
}

TEST_F(FileScripts, DeleteOfATreeSparesTheFolderALinkInItPointsTo) {
    folder_.Write("tree/a.txt", "a");
    folder_.Write("outside/keep.txt", "keep");
    fs::create_directory_symlink(folder_ / "outside", folder_ / "tree/link");
    Run(u"$deleted = Folder.Delete($dir + \"/tree\", true)\n");
    EXPECT_EQ(Error(), "");
    EXPECT_EQ(Variable(u"$deleted"), "bool true");
    EXPECT_FALSE(fs::exists(folder_ / "tree"));
    EXPECT_EQ(TempFolder::Read(folder_ / "outside/keep.txt"), "keep");
}

TEST_F(FileScripts, ACallThatFailedOnOneRunSucceedsOnTheNext) {
    // The second run of the call runs on the instance the first one kept, whose failure left an
    // error code in it: nothing of that failure may stay.
    Run(u"$size = File.GetFileSize($dir + \"/later.txt\")\n");
    EXPECT_EQ(Error(), "The system cannot find the file specified.\r\n");
    folder_.Write("later.txt", "abc");
    parser_.Run();
    EXPECT_EQ(Error(), "");
    EXPECT_EQ(Variable(u"$size"), "numeric 3");
}

} // namespace
