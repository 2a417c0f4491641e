/*
 * Exercises the Folder function family through the interpreter's call path. Each test builds files
 * under a fresh temporary folder and calls a Folder function by name through the FunctionCalls
 * helper, with text or bool arguments. It then checks the returned value's type and text, the
 * error text left in calls_, and the state of the disk. The fixture's Folder helper turns strings
 * into argument values, and Wide turns a path below the temporary folder into UTF-16 text. Texts
 * and ExpectBool check array and bool results, and TakeError is read after the calls whose error
 * text a test checks.
 */
#include "FunctionCalls.h"
#include "helpers/TextConversion.h"
#include "interpreter/FunctionRegistry.h"
#include "library/file/FileFamily.h"
#include "library/folder/FolderFamily.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using Larkwheel::FunctionRegistry;
using Larkwheel::Value;
using Larkwheel::Helper::Utf8ToWide;

// The comma expression runs both installers during static initialisation, before any test asks the
// registry for the folder namespace; the bool only gives the expression a place to run.
const bool folderFunctionsFamiliesInstalled =
    (Larkwheel::Library::File::InstallFileFamily(), Larkwheel::Library::Folder::InstallFolderFamily(), true);

class FolderFunctionsTest : public testing::Test {
protected:
    // folder_ / below is a filesystem path converted to UTF-16 text, so Wide("") names the
    // temporary folder itself, as the root for searches and listings.
    std::u16string Wide(const std::string& below) const { return Utf8ToWide(folder_ / below); }

    // A call whose arguments are texts, except "true" and "false", which are bool values.
    std::unique_ptr<Value> Folder(const std::u16string& name, const std::vector<std::u16string>& texts) {
        // values owns the argument values so the raw pointers collected in arguments stay valid
        // until calls_.Call returns.
        std::vector<std::unique_ptr<Value>> values;
        std::vector<const Value*> arguments;
        for (const std::u16string& text : texts) {
            // Only the exact words "true" and "false" become bools, so a test cannot pass either
            // word as a string; {Wide("locked"), u"true"} gives a string then a bool true.
            bool flag = text == u"true" || text == u"false";
            values.emplace_back(flag ? Value::CreateBool(text == u"true") : Value::CreateString(text));
            arguments.push_back(values.back().get());
        }
        return calls_.Call(u"Folder", name, arguments);
    }

    // The type is checked before reading elements, and the texts keep the order the array returns,
    // so comparisons also check the sort order.
    std::vector<std::u16string> Texts(const std::unique_ptr<Value>& array) const {
        EXPECT_EQ(array->Type(), u"array:string");
        std::vector<std::u16string> texts;
        for (const Value* element : array->GetElements()) {
            texts.push_back(element->GetText());
        }
        return texts;
    }

    // Checking the type as well as the text makes a none result fail the check even where its text
    // could match.
    void ExpectBool(const std::unique_ptr<Value>& value, bool expected) {
        EXPECT_EQ(value->Type(), u"bool");
        EXPECT_EQ(value->Text(), expected ? u"true" : u"false");
    }

    // gtest builds a new fixture for each test, so every test starts with an empty temporary
    // folder and a fresh calls_.
    TempFolder folder_;
    FunctionCalls calls_;
};

// The namespace map is keyed by lowercase names ("copy") while GetKey keeps "Copy"; the bracketed
// third parameter of Copy is optional, which is why Sync counts two required parameters and Delete
// one.
TEST_F(FolderFunctionsTest, RegistersTenFunctionsWithTheOptionalFlag) {
    auto functions = FunctionRegistry::Instance().GetNamespaceFunctions(u"folder");
    EXPECT_EQ(functions.size(), 10u);
    EXPECT_EQ(functions.at(u"copy")->DescribeSignature(),
              u"bool = Folder.Copy(SourceFolderPath As string, DestFolderPath As string, "
              u"[CancelOnFirstError] As bool)");
    EXPECT_EQ(functions.at(u"copy")->GetKey(), u"Copy");
    EXPECT_EQ(functions.at(u"sync")->GetRequiredParameterCount(), 2);
    EXPECT_EQ(functions.at(u"delete")->GetRequiredParameterCount(), 1);
    EXPECT_EQ(functions.at(u"findfiles")->DescribeSignature(),
              u"array:string = Folder.FindFiles(Path As string, QueryString As string)");
}

TEST_F(FolderFunctionsTest, SearchesAndListingsGiveFullPathsSortedByName) {
    // Writing "sub/inner.txt" also creates the folder sub, which ListFolders must report and
    // ListFiles must leave out.
    for (const char* name : {"b.txt", "A.txt", "c.dat", "sub/inner.txt"}) {
        folder_.Write(name, "x");
    }
    // Results are full paths in name order; "c.dat" misses the "*.txt" pattern and inner.txt is
    // not found because the search does not enter sub.
    EXPECT_EQ(Texts(Folder(u"FindFiles", {Wide(""), u"*.txt"})), (std::vector{Wide("A.txt"), Wide("b.txt")}));
    // With "*", the "." and ".." entries of sub are returned too, as full paths.
    EXPECT_EQ(Texts(Folder(u"FindFiles", {Wide("sub"), u"*"})),
              (std::vector{Wide("sub/."), Wide("sub/.."), Wide("sub/inner.txt")}));
    EXPECT_EQ(Texts(Folder(u"ListFiles", {Wide("")})),
              (std::vector{Wide("A.txt"), Wide("b.txt"), Wide("c.dat")}));
    EXPECT_EQ(Texts(Folder(u"ListFolders", {Wide("")})), (std::vector{Wide("sub")}));
    // Listing a missing folder gives an empty array, and the next line shows it also leaves no
    // error text.
    EXPECT_TRUE(Texts(Folder(u"ListFiles", {Wide("missing")})).empty());
    EXPECT_EQ(calls_.TakeError(), u"");
}

TEST_F(FolderFunctionsTest, CreateMakesNestedFoldersAndRefusesAnExistingOne) {
    ExpectBool(Folder(u"Create", {Wide("x/y/z")}), true);
    EXPECT_EQ(calls_.TakeError(), u""); // the searches for the missing parents leave no error behind
    // The result is checked on disk with std::filesystem as well as through Exists.
    EXPECT_TRUE(fs::is_directory(folder_ / "x/y/z"));
    ExpectBool(Folder(u"Exists", {Wide("x/y")}), true);
    EXPECT_EQ(calls_.TakeError(), u"");

    ExpectBool(Folder(u"Create", {Wide("x/y/z")}), false);
    // A second Create of the same path returns false and leaves the system's message, which ends
    // in "\r\n".
    EXPECT_EQ(calls_.TakeError(), u"Cannot create a file when that file already exists.\r\n");
    // Exists of a path whose parent is missing returns false and leaves the system's
    // path-not-found message.
    ExpectBool(Folder(u"Exists", {Wide("missing/deeper")}), false);
    EXPECT_EQ(calls_.TakeError(), u"The system cannot find the path specified.\r\n");
}

// The cases follow the order the checks run in: argument count, then whether the source is a
// folder, then equality, then nesting in either direction.
TEST_F(FolderFunctionsTest, TreeCopiesCheckTheirArgumentsInOrder) {
    folder_.Write("Source/sub/a.txt", "a");
    folder_.Write("file.txt", "x");
    // link points at Source, so the cases show that paths are compared after resolving links,
    // trailing separators ("Source/") and ".." parts.
    fs::create_directory_symlink(folder_ / "Source", folder_ / "link");
    struct Case {
        const char16_t* function;
        std::vector<std::u16string> arguments;
        std::u16string message;
    };
    const std::vector<Case> cases = {
        {u"Copy", {}, u"Folder.Copy: missing input argument 1."},
        {u"Sync", {Wide("Source")}, u"Folder.Sync: missing input argument 2."},
        {u"Copy", {Wide("file.txt"), Wide("copy")}, u"Folder.Copy: SourceFolderPath is not a folder."},
        {u"Sync", {Wide("missing"), Wide("copy")}, u"Folder.Sync: SourceFolderPath is not a folder."},
        {u"Copy",
         {Wide("Source"), Wide("Source/")},
         u"Folder.Copy: DestFolderPath must not equals to SourceFolderPath."},
        {u"Sync",
         {Wide("Source"), Wide("link")},
         u"Folder.Sync: DestFolderPath must not equals to SourceFolderPath."},
        {u"Copy",
         {Wide("Source"), Wide("Source/sub/copy")},
         u"Folder.Copy: DestFolderPath must not lie inside SourceFolderPath."},
        {u"Sync",
         {Wide("Source"), Wide("link/../Source/new")},
         u"Folder.Sync: DestFolderPath must not lie inside SourceFolderPath."},
        {u"Sync",
         {Wide("Source/sub"), Wide("Source")},
         u"Folder.Sync: SourceFolderPath must not lie inside DestFolderPath."},
        {u"Delete", {}, u"Folder.Delete: missing input argument 1."},
        {u"Delete", {Wide("file.txt")}, u"Folder.Delete: argument 1 is not a folder."},
        {u"Rename", {Wide("file.txt"), u"other"}, u"Folder.Rename: argument 1 is not a folder."},
        {u"Move", {Wide("file.txt"), Wide("moved")}, u"Folder.Move: argument 1 is not a folder."},
    };
    // Each refused call returns none rather than false, texts are compared as UTF-8 so gtest
    // prints readable text, and afterwards the tree must still hold exactly five entries: Source,
    // Source/sub, Source/sub/a.txt, file.txt and link, which recursive_directory_iterator does not
    // follow by default.
    for (const Case& item : cases) {
        EXPECT_EQ(Folder(item.function, item.arguments)->Type(), u"none");
        EXPECT_EQ(Larkwheel::Helper::WideToUtf8(calls_.TakeError()),
                  Larkwheel::Helper::WideToUtf8(item.message));
    }
    // Nothing was created or changed by the refused calls.
    EXPECT_EQ(
        std::distance(fs::recursive_directory_iterator(folder_.Path()), fs::recursive_directory_iterator()),
        5);
}

// src and SRC are treated as two folders: Copy creates SRC beside src, and Sync then brings the
// later c.txt across without touching src.
TEST_F(FolderFunctionsTest, NamesThatDifferInLetterCaseAreOtherFolders) {
    folder_.Write("src/a.txt", "a");
    folder_.Write("src/sub/b.txt", "b");
    ExpectBool(Folder(u"Copy", {Wide("src"), Wide("SRC")}), true);
    EXPECT_EQ(calls_.TakeError(), u"");
    EXPECT_EQ(TempFolder::Read(folder_ / "SRC/sub/b.txt"), "b");
    folder_.Write("src/c.txt", "c");
    ExpectBool(Folder(u"Sync", {Wide("src"), Wide("SRC")}), true);
    EXPECT_EQ(calls_.TakeError(), u"");
    EXPECT_EQ(TempFolder::Read(folder_ / "SRC/c.txt"), "c");
    EXPECT_EQ(TempFolder::Read(folder_ / "src/a.txt"), "a");
}

TEST_F(FolderFunctionsTest, CopyWritesEveryFailedItemIntoTheErrorWithABlankLineAfterIt) {
    folder_.Write("source/a.txt", "new a");
    folder_.Write("source/b.txt", "new b");
    folder_.Write("copy/a.txt", "old a");
    // Leaving only owner_read makes copy/a.txt read-only, so overwriting it fails while b.txt can
    // still be copied.
    fs::permissions(folder_ / "copy/a.txt", fs::perms::owner_read);

    // Without CancelOnFirstError the copy goes on past the failure and still returns true; each
    // failed item adds "Copying of 'source' to 'dest' failed: message" and a blank line.
    ExpectBool(Folder(u"Copy", {Wide("source"), Wide("copy")}), true);
    EXPECT_EQ(calls_.TakeError(), u"Copying of '" + Wide("source/a.txt") + u"' to '" + Wide("copy/a.txt") +
                                      u"' failed: Access is denied.\r\n\r\n");
    EXPECT_EQ(TempFolder::Read(folder_ / "copy/b.txt"), "new b");

    // With CancelOnFirstError true, the same failure makes Copy return false.
    ExpectBool(Folder(u"Copy", {Wide("source"), Wide("copy"), u"true"}), false);
    EXPECT_NE(calls_.TakeError(), u"");
}

TEST_F(FolderFunctionsTest, SecondSyncCopiesNothing) {
    folder_.Write("source/a.txt", "a");
    folder_.Write("source/sub/b.txt", "b");
    ExpectBool(Folder(u"Sync", {Wide("source"), Wide("mirror")}), true);
    // The second Sync finds nothing to copy and returns false, yet leaves no error, so false here
    // is not a failure.
    ExpectBool(Folder(u"Sync", {Wide("source"), Wide("mirror")}), false);
    EXPECT_EQ(calls_.TakeError(), u"");
    EXPECT_EQ(TempFolder::Read(folder_ / "mirror/sub/b.txt"), "b");
}

TEST_F(FolderFunctionsTest, DeleteRemovesTheTreeButNotWhatALinkInItPointsTo) {
    folder_.Write("tree/a.txt", "a");
    folder_.Write("tree/sub/b.txt", "b");
    folder_.Write("outside/keep.txt", "keep");
    // The link inside tree points at outside; Delete must remove the link itself, not the folder
    // it points to.
    fs::create_directory_symlink(folder_ / "outside", folder_ / "tree/sub/link");

    ExpectBool(Folder(u"Delete", {Wide("tree")}), true);
    EXPECT_EQ(calls_.TakeError(), u"");
    EXPECT_FALSE(fs::exists(folder_ / "tree"));
    EXPECT_EQ(TempFolder::Read(folder_ / "outside/keep.txt"), "keep");

    folder_.Write("locked/a.txt", "a");
    // The read-only file makes the delete fail; with the flag true, Delete stops and returns false
    // with one "Deleting of" entry and a blank line.
    fs::permissions(folder_ / "locked/a.txt", fs::perms::owner_read);
    ExpectBool(Folder(u"Delete", {Wide("locked"), u"true"}), false);
    EXPECT_EQ(calls_.TakeError(),
              u"Deleting of '" + Wide("locked/a.txt") + u"' failed: Access is denied.\r\n\r\n");
}

TEST_F(FolderFunctionsTest, RenameAndMoveKeepTheFolderWholeAndNeverReplace) {
    folder_.Write("old/a.txt", "a");
    // Rename takes only the new name, kept in the same parent; Move takes a full destination and
    // creates the missing parents x/y.
    ExpectBool(Folder(u"Rename", {Wide("old"), u"new"}), true);
    EXPECT_EQ(TempFolder::Read(folder_ / "new/a.txt"), "a");
    ExpectBool(Folder(u"Move", {Wide("new"), Wide("x/y/moved")}), true);
    EXPECT_EQ(TempFolder::Read(folder_ / "x/y/moved/a.txt"), "a");
    ExpectBool(Folder(u"Move", {Wide("x/y/moved"), Wide("x/y/again")}), true); // its parent exists already
    EXPECT_EQ(calls_.TakeError(), u"");

    folder_.Write("taken/b.txt", "b");
    // Moving onto an existing folder fails with the system's already-exists message instead of
    // replacing or merging it.
    ExpectBool(Folder(u"Move", {Wide("x/y/again"), Wide("taken")}), false);
    EXPECT_EQ(calls_.TakeError(), u"Cannot create a file when that file already exists.\r\n");
    folder_.Write("x/y/sibling/c.txt", "c");
    ExpectBool(Folder(u"Rename", {Wide("x/y/again"), u"sibling"}), false);
    EXPECT_EQ(calls_.TakeError(), u"Cannot create a file when that file already exists.\r\n");
    // Moving a folder into its own subtree fails, creates none of the missing parents, and leaves
    // both folders' contents where they were.
    ExpectBool(Folder(u"Move", {Wide("x/y/again"), Wide("x/y/again/deeper/inside")}), false);
    EXPECT_NE(calls_.TakeError(), u"");
    EXPECT_FALSE(fs::exists(folder_ / "x/y/again/deeper"));
    EXPECT_EQ(TempFolder::Read(folder_ / "x/y/again/a.txt"), "a");
    EXPECT_EQ(TempFolder::Read(folder_ / "taken/b.txt"), "b");
}

} // namespace
