/*
 * Runs whole Larkwheel scripts that use the File and Folder families on real files, then checks
 * variables, the parser's error and the disk. The FileScripts fixture prepends the test folder as
 * $dir and turns interpreter exceptions into test failures. Later tests build their own parser
 * after changing the current folder, so that they can check how relative paths and "."/".."
 * entries resolve, and they restore the previous folder after each run. TreeOf snapshots a folder
 * tree, which lets a test show that a refused call changed nothing.
 */
#include "ScriptVariables.h"
#include "helpers/Exception.h"
#include "helpers/TextConversion.h"
#include "interpreter/LarkwheelParser.h"
#include "library/file/FileFamily.h"
#include "library/folder/FolderFamily.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>

// Scripts that work on real files and folders, end to end: parse, check, run.
namespace {

namespace fs = std::filesystem;
using Larkwheel::Helper::Utf8ToWide;
using Larkwheel::Helper::WideToUtf8;

// The families are installed before any parser is made, as in the other library tests.
const bool fileScriptsFamiliesInstalled =
    (Larkwheel::Library::File::InstallFileFamily(), Larkwheel::Library::Folder::InstallFolderFamily(), true);

class FileScripts : public testing::Test {
protected:
    // Runs the script with $dir set to the temporary folder first.
    void Run(const std::u16string& script) {
        // Script paths are built as $dir + "/name"; the folder path goes into the literal as it
        // is, with no escaping.
        std::u16string text = u"$dir = \"" + Utf8ToWide(folder_.Path().string()) + u"\"\n" + script;
        try {
            parser_.Parse(text);
            parser_.Run();
        } catch (const Larkwheel::Helper::Exception& failure) {
            // A parse or run exception fails the test with its message instead of ending the
            // program.
            FAIL() << WideToUtf8(failure.message);
        }
    }

    std::string Variable(const std::u16string& name) const { return WideToUtf8(VariableText(parser_, name)); }

    // The message counts only while the error flag is set; otherwise the result is "", which the
    // tests compare against.
    std::string Error() const { return parser_.error.error ? WideToUtf8(parser_.error.GetMessage()) : ""; }

    TempFolder folder_;
    // One parser per test; Run may be called again on it, which is what
    // ACallThatFailedOnOneRunSucceedsOnTheNext relies on.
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
    // The euro sign written as ANSI takes one byte, so GetFileSize gives 1.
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
    // The first Sync copies and returns true; the second finds the mirror up to date and returns
    // false.
    EXPECT_EQ(Variable(u"$first"), "bool true");
    EXPECT_EQ(Variable(u"$second"), "bool false");
    // mirror/sub holds only b.txt, one byte long, so the loop's sum is 1.
    EXPECT_EQ(Variable(u"$count"), "numeric 1");
}

TEST_F(FileScripts, NestedCreateLeavesNoErrorAndACopyIntoItsOwnTreeIsRefused) {
    // Create makes every missing folder on the way, and that success leaves no error.
    Run(u"$created = Folder.Create($dir + \"/a/b/c\")\n");
    EXPECT_EQ(Variable(u"$created"), "bool true");
    EXPECT_EQ(Error(), "");

    Run(u"$copied = Folder.Copy($dir + \"/a\", $dir + \"/a/b/copy\")\n");
    // A copy into its own subtree is refused before anything is made, with none as the result.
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
    // tree/link points at a folder outside the tree, so a recursive delete must remove the link
    // and leave the folder's files.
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
    // Runs the already parsed script again without parsing it, after the missing file has been
    // created.
    parser_.Run();
    EXPECT_EQ(Error(), "");
    EXPECT_EQ(Variable(u"$size"), "numeric 3");
}

// Every File and Folder function takes a relative path against the current folder, whatever form
// it has; a true answer always means that the thing was done there.
TEST_F(FileScripts, RelativePathsMeanTheCurrentFolderInEveryFunction) {
    struct Form {
        std::string path;     // as the script writes it
        std::string siblings; // how the script names a sibling of the path, before its name
        std::string atRoot;   // where the path lies below the test folder's "form" folder
        std::string parent;   // a folder that must exist beforehand, below "form"
    };
    // Paths with and without a folder part, with "./", and one going up out of work into root/x.
    const Form forms[] = {
        {"a", "", "work/a", ""},
        {"a/b", "a/", "work/a/b", "work/a"},
        {"./a", "./", "work/a", ""},
        {"../x/a", "../x/", "x/a", "x"},
    };
    const fs::path previous = fs::current_path();
    for (const Form& form : forms) {
        SCOPED_TRACE(form.path);
        // The pointer difference &form - forms is the index of the form, so each form gets its own
        // folder form0, form1 and so on.
        const fs::path root = folder_.Path() / ("form" + std::to_string(&form - forms));
        fs::create_directories(root / "work");
        if (!form.parent.empty()) {
            fs::create_directories(root / form.parent);
        }
        // The folder that holds the path, where the script's siblings q, c, d, e, fc, fd and fe
        // are made.
        const fs::path place = (root / form.atRoot).parent_path();
        const std::u16string p = u"\"" + Utf8ToWide(form.path) + u"\"";
        const auto sibling = [&form](const char* name) {
            return u"\"" + Utf8ToWide(form.siblings + name) + u"\"";
        };

        // Relative paths in the script now resolve against root/work.
        fs::current_path(root / "work");
        Larkwheel::LarkwheelParser parser;
        // Goes through every File and Folder function once, each using the path or one of its
        // siblings, and leaves the result of each in a variable.
        parser.Parse(u"File.WriteUTF8(" + p +
                     u", \"one\")\n"
                     u"File.AppendUTF8(" +
                     p +
                     u", \"two\")\n"
                     u"$utf8 = File.ReadUTF8(" +
                     p +
                     u")\n"
                     u"File.WriteAnsi(" +
                     sibling("q") +
                     u", \"x\")\n"
                     u"File.AppendAnsi(" +
                     sibling("q") +
                     u", \"y\")\n"
                     u"$ansi = File.ReadAnsi(" +
                     sibling("q") +
                     u")\n"
                     u"$exists = File.Exists(" +
                     p +
                     u")\n"
                     u"$size = File.GetFileSize(" +
                     p +
                     u")\n"
                     u"$time = File.GetLastModifiedTime(" +
                     p +
                     u")\n"
                     u"$copied = File.Copy(" +
                     p + u", " + sibling("c") +
                     u")\n"
                     u"$renamed = File.Rename(" +
                     sibling("c") +
                     u", \"d\")\n"
                     u"$deleted = File.Delete(" +
                     sibling("d") +
                     u")\n"
                     u"$moved = File.Move(" +
                     sibling("q") + u", " + sibling("e") +
                     u")\n"
                     u"$deletedFile = File.Delete(" +
                     p +
                     u")\n"
                     u"$made = Folder.Create(" +
                     p +
                     u")\n"
                     u"$isFolder = Folder.Exists(" +
                     p +
                     u")\n"
                     u"File.WriteUTF8(" +
                     p +
                     u" + \"/f.txt\", \"f\")\n"
                     u"$madeBelow = Folder.Create(" +
                     p +
                     u" + \"/sub\")\n"
                     u"$listed = \"\"\n"
                     u"ForEach ($f In Folder.ListFiles(" +
                     p +
                     u")) { $listed = $listed + $f + \";\" }\n"
                     u"ForEach ($f In Folder.FindFiles(" +
                     p +
                     u", \"*.txt\")) { $listed = $listed + $f + \";\" }\n"
                     u"ForEach ($f In Folder.ListFolders(" +
                     p +
                     u")) { $listed = $listed + $f + \";\" }\n"
                     u"$copiedTree = Folder.Copy(" +
                     p + u", " + sibling("fc") +
                     u")\n"
                     u"File.WriteUTF8(" +
                     p +
                     u" + \"/g.txt\", \"g\")\n"
                     u"$synced = Folder.Sync(" +
                     p + u", " + sibling("fc") +
                     u")\n"
                     u"$renamedTree = Folder.Rename(" +
                     sibling("fc") +
                     u", \"fd\")\n"
                     u"$movedTree = Folder.Move(" +
                     sibling("fd") + u", " + sibling("fe") +
                     u")\n"
                     u"$deletedTree = Folder.Delete(" +
                     sibling("fe") + u")\n");
        parser.Run();
        // The previous current folder comes back before the checks, so a failed expectation does
        // not leave later forms in this one.
        fs::current_path(previous);

        EXPECT_EQ("", parser.error.error ? WideToUtf8(parser.error.GetMessage()) : "");
        const std::pair<const char16_t*, const char*> expected[] = {
            {u"$utf8", "string onetwo"},   {u"$ansi", "string xy"},        {u"$exists", "bool true"},
            {u"$size", "numeric 6"},       {u"$copied", "bool true"},      {u"$renamed", "bool true"},
            {u"$deleted", "bool true"},    {u"$moved", "bool true"},       {u"$deletedFile", "bool true"},
            {u"$made", "bool true"},       {u"$isFolder", "bool true"},    {u"$madeBelow", "bool true"},
            {u"$copiedTree", "bool true"}, {u"$synced", "bool true"},      {u"$renamedTree", "bool true"},
            {u"$movedTree", "bool true"},  {u"$deletedTree", "bool true"},
        };
        for (const auto& [name, text] : expected) {
            EXPECT_EQ(text, WideToUtf8(VariableText(parser, name))) << WideToUtf8(name);
        }
        // The time depends on when the file was written, so only its type is checked and that it
        // does not name 1970, the year a zero time would show.
        const std::string time = WideToUtf8(VariableText(parser, u"$time"));
        EXPECT_EQ(0u, time.rfind("datetime ", 0)) << time;
        EXPECT_EQ(std::string::npos, time.find("1970")) << time;
        // ListFiles and FindFiles both give f.txt, and ListFolders gives sub, each written with
        // the path exactly as the script gave it, e.g. "./a/f.txt".
        const std::string f = form.path + "/f.txt";
        EXPECT_EQ("string " + f + ";" + f + ";" + form.path + "/sub;",
                  WideToUtf8(VariableText(parser, u"$listed")));
        // e holds q's content, which Move carried over, while every temporary sibling must be
        // gone.
        EXPECT_EQ("xy", TempFolder::Read((place / "e").string()));
        EXPECT_TRUE(fs::is_directory(root / form.atRoot / "sub"));
        EXPECT_EQ("g", TempFolder::Read((root / form.atRoot / "g.txt").string()));
        for (const char* gone : {"q", "c", "d", "fc", "fd", "fe"}) {
            EXPECT_FALSE(fs::exists(place / gone)) << gone;
        }
        // A relative path resolved twice against the current folder would create work/work.
        EXPECT_FALSE(fs::exists(root / "work" / "work")) << "nothing lands in a second folder";
    }
}

// Replaces every occurrence, moving past the inserted text so that a replacement which contains
// `from` is not rewritten again.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Every entry below `root` with the content of each file, to see that a refused call changed nothing.
std::map<std::string, std::string> TreeOf(const fs::path& root) {
    std::map<std::string, std::string> tree;
    // Keys are paths relative to root; folders get a marker, so that a folder added or removed
    // changes the map just as a file does.
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        tree[fs::relative(entry.path(), root).string()] =
            entry.is_directory() ? std::string("<folder>") : TempFolder::Read(entry.path());
    }
    return tree;
}

// Paths that end in a "." or ".." entry, as Folder.FindFiles lists them, name the folder or its
// parent: no function deletes, moves or renames a folder through them, nor makes one the
// destination of a synchronisation (which deletes there). Each call runs in root/parent/work, the
// current folder, beside root/parent/other and root/src.
TEST_F(FileScripts, NoFolderGoesThroughADotEntry) {
    struct Form {
        const char* path; // {work} is the current folder written in full
        bool bare;        // a bare "." or "..", which a synchronisation may have as its destination
    };
    // Four full paths ending in "." or "..", with or without a trailing slash, and the same four
    // as bare relative forms.
    const Form forms[] = {
        {"{work}/.", false}, {"{work}/./", false}, {"{work}/..", false}, {"{work}/../", false},
        {".", true},         {"./", true},         {"..", true},         {"../", true},
    };
    struct Call {
        const char* script;  // sets $r; {p} is the path of the form, {root} the scratch folder
        const char* refusal; // the whole error, "" where the File function refuses in its own words
        bool refusesBareForms;
    };
    // Only Sync lets bare forms through, because a sync into "." is allowed (see the test below);
    // the File functions need only some error.
    const Call calls[] = {
        {"$r = Folder.Delete(\"{p}\")",
         "Folder.Delete: Path '{p}' ends in '.' or '..': name the folder itself.", true},
        {"$r = Folder.Delete(\"{p}\", True)",
         "Folder.Delete: Path '{p}' ends in '.' or '..': name the folder itself.", true},
        {"$r = Folder.Move(\"{p}\", \"{root}/moved\")",
         "Folder.Move: Path '{p}' ends in '.' or '..': name the folder itself.", true},
        {"$r = Folder.Rename(\"{p}\", \"renamed\")",
         "Folder.Rename: Path '{p}' ends in '.' or '..': name the folder itself.", true},
        {"$r = Folder.Sync(\"{root}/src\", \"{p}\")",
         "Folder.Sync: Path '{p}' ends in '.' or '..': name the folder itself.", false},
        {"$r = File.Delete(\"{p}\")", "", true},
        {"$r = File.Move(\"{p}\", \"{root}/moved\")", "", true},
        {"$r = File.Rename(\"{p}\", \"renamed\")", "", true},
    };
    const fs::path previous = fs::current_path();
    int number = 0;
    for (const Call& call : calls) {
        for (const Form& form : forms) {
            // Skips the bare forms for Sync, where they name a real destination.
            if (form.bare && !call.refusesBareForms) {
                continue;
            }
            // A fresh case folder for every pair of call and form, numbered in turn, so no case
            // sees another's leftovers.
            const fs::path root = folder_.Path() / ("case" + std::to_string(number++));
            const std::string work = (root / "parent" / "work").string();
            const std::string path = Replaced(form.path, "{work}", work);
            const std::string script = Replaced(Replaced(call.script, "{p}", path), "{root}", root.string());
            SCOPED_TRACE(script);
            // The same layout for each case: work with keep.txt, a sibling folder beside it and a
            // source folder for Sync.
            WriteBytes(root / "parent" / "work" / "keep.txt", "keep");
            WriteBytes(root / "parent" / "other" / "sibling.txt", "sibling");
            WriteBytes(root / "src" / "new.txt", "new");
            const std::map<std::string, std::string> before = TreeOf(root);

            fs::current_path(work);
            Larkwheel::LarkwheelParser parser;
            parser.Parse(Utf8ToWide(script));
            parser.Run();
            fs::current_path(previous);

            // A refused call must leave every file and folder as it was, and its result must not
            // be true, whether it is false or none.
            EXPECT_EQ(TreeOf(root), before);
            EXPECT_NE(WideToUtf8(VariableText(parser, u"$r")), "bool true");
            const std::string error = parser.error.error ? WideToUtf8(parser.error.GetMessage()) : "";
            if (*call.refusal != '\0') {
                EXPECT_EQ(error, Replaced(call.refusal, "{p}", path));
            } else {
                EXPECT_NE(error, "");
            }
        }
    }
}

// Dot entries written on purpose still serve where nothing goes away through them: a copy of the
// current folder, and a synchronisation into it.
TEST_F(FileScripts, TheCurrentFolderCanBeCopiedAndSynchronisedInto) {
    folder_.Write("parent/work/keep.txt", "keep");
    folder_.Write("parent/src/new.txt", "new");
    const fs::path previous = fs::current_path();
    fs::current_path(folder_.Path() / "parent" / "work");
    Larkwheel::LarkwheelParser parser;
    // Copy of "." and Sync into "." use the dot entries on purpose; neither removes the folder
    // they name.
    parser.Parse(u"$copied = Folder.Copy(\".\", \"../backup\")\n$synced = Folder.Sync(\"../src\", \".\")\n");
    parser.Run();
    fs::current_path(previous);
    EXPECT_EQ(parser.error.error ? WideToUtf8(parser.error.GetMessage()) : "", "");
    EXPECT_EQ(WideToUtf8(VariableText(parser, u"$copied")), "bool true");
    EXPECT_EQ(WideToUtf8(VariableText(parser, u"$synced")), "bool true");
    EXPECT_EQ(TempFolder::Read(folder_.Path() / "parent" / "backup" / "keep.txt"), "keep");
    EXPECT_EQ(TempFolder::Read(folder_.Path() / "parent" / "work" / "new.txt"), "new");
    // Sync makes the destination match the source, so keep.txt, which src lacks, is deleted from
    // work.
    EXPECT_FALSE(fs::exists(folder_.Path() / "parent" / "work" / "keep.txt"));
}

// A new name is a name: with a "/" or as a dot entry it would take the item out of its folder.
TEST_F(FileScripts, RenameTakesOnlyASingleNameAndLeavesTheItemWhereItIs) {
    folder_.Write("box/item.txt", "item");
    folder_.Write("box/folder/inner.txt", "inner");
    const std::map<std::string, std::string> before = TreeOf(folder_.Path());
    // Each name holds a "/" or is a dot entry, either of which would move the item out of box.
    const char* names[] = {"../x", "sub/x", "x/", "/tmp/x", ".", "..", "./x"};
    for (const char* name : names) {
        for (const bool file : {true, false}) {
            const std::string function = file ? "File.Rename" : "Folder.Rename";
            const std::string item = (folder_.Path() / "box" / (file ? "item.txt" : "folder")).string();
            const std::string script = "$r = " + function + "(\"" + item + "\", \"" + name + "\")";
            SCOPED_TRACE(script);
            Larkwheel::LarkwheelParser parser;
            parser.Parse(Utf8ToWide(script));
            parser.Run();
            // Every such name gives none with the exact message, which names the parameter
            // NewFileName or NewFolderName, and the tree stays unchanged.
            EXPECT_EQ(WideToUtf8(VariableText(parser, u"$r")), "none ");
            EXPECT_EQ(parser.error.error ? WideToUtf8(parser.error.GetMessage()) : "",
                      function + ": " + (file ? "NewFileName" : "NewFolderName") + " '" + name +
                          "' must be a single name, without '/' and other than '.' and '..'.");
            EXPECT_EQ(TreeOf(folder_.Path()), before);
        }
    }
}

} // namespace
