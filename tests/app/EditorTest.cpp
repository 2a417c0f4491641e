/*
 * Drives the script editor of the running application through its own commands and checks what the
 * user would see. Each test acts through NewScript, OpenScript, Type, Command or a key, then reads
 * what the fixture recorded. The fixture's lists work in pairs: a name pushed into chosenFiles
 * answers the next file dialog, whose request lands in fileRequests, and a button pushed into
 * answers answers the next message box, which lands in boxes. Script windows are counted across a
 * test, so an untitled window's number depends on every script window opened before it.
 */
#include "app/application/SchedulerUIApp.h"
#include "app/editor/ScriptRunner.h"
#include "app/editor/SyntaxDoc.h"
#include "app/editor/SyntaxEditCtrl.h"
#include "app/editor/SyntaxEditView.h"
#include "app/fixtures/AppFixture.h"
#include "app/frame/ChildFrame.h"
#include "app/frame/MainFrame.h"
#include "app/resources/ResourceIds.h"
#include "helpers/TextConversion.h"
#include "platform/settings/ResourceFile.h"
#include "wx_common/WxText.h"

#include <wx/menu.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using Larkwheel::Helper::Utf8ToWide;

// Starts the application before every test, so each test begins with a main frame and no script of
// its own.
class Editor : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        // A skipped test must not start the application; an ASSERT here only ends SetUp, and
        // GoogleTest then does not run the test body.
        if (!IsSkipped()) {
            ASSERT_TRUE(StartApp());
        }
    }

    // Closes the window as its close box does; whether it went.
    bool CloseWindow(CLarkwheelSyntaxEditView* view) {
        // The document is taken before the close so that the check afterwards needs only this
        // pointer, not the view being closed.
        wxDocument* document = view->GetDocument();
        view->GetFrame()->Close();
        // Lets the close run to its end, including any question box the fixture answers from its
        // answers list.
        ProcessEvents();
        std::vector<CLarkwheelSyntaxDoc*> open = ScriptDocuments();
        // The window counts as gone only if its document is no longer among the open script
        // documents; the pointer is compared, never used.
        return std::find(open.begin(), open.end(), document) == open.end();
    }

    // Only valid once a box has been recorded; callers assert or know that boxes is not empty.
    const ShownBox& LastBox() { return boxes.back(); }
};

// Two opened files are script windows one and two, so the new window's title counts on to three.
TEST_F(Editor, UntitledTitlesCountEveryScriptWindowOfAFile) {
    OpenScript(folder.Write("a.larkwheel", "$a = 1"));
    OpenScript(folder.Write("b.larkwheel", "$b = 2"));
    CLarkwheelSyntaxEditView* view = NewScript();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetDocument()->GetTitle(), "Untitled3");
    EXPECT_EQ(view->GetSyntaxDoc()->GetFilePath(), u"");
    EXPECT_EQ(ActiveEditView(), view);
}

TEST_F(Editor, SavingAnUntitledScriptAsksForANameOnceAndWritesUtf8) {
    CLarkwheelSyntaxEditView* view = NewScript();
    ASSERT_NE(view, nullptr);
    // A new, unchanged script leaves Save disabled.
    EXPECT_FALSE(IsEnabled(Ids::kSave)); // nothing to save yet
    Type("$x = 1");
    // The literal is split so that the hex escape ends before the letter e, which would otherwise
    // be read as one more hex digit.
    view->GetEditCtrl()->AddText(wxString::FromUTF8(" // Gr\xC3\xBC\xC3\x9F"
                                                    "e"));
    ProcessEvents();
    EXPECT_TRUE(IsEnabled(Ids::kSave));

    std::string path = folder / "saved";
    // The file dialog is answered with this path, extension included.
    chosenFiles.push_back(Utf8ToWide(path) + u".larkwheel");
    Command(Ids::kSave);
    ASSERT_EQ(fileRequests.size(), 1u);
    EXPECT_TRUE(fileRequests[0].save);
    EXPECT_EQ(fileRequests[0].initialName, u"Untitled1");
    EXPECT_EQ(fileRequests[0].defaultExtension, u".larkwheel");
    EXPECT_EQ(fileRequests[0].filter, u"Larkwheel Files (*.larkwheel)|*.larkwheel|");
    // The file holds exactly the typed bytes in UTF-8, with no byte-order mark in front.
    EXPECT_EQ(TempFolder::Read(path + ".larkwheel"), "$x = 1 // Gr\xC3\xBC\xC3\x9F"
                                                     "e"); // no byte-order mark
    EXPECT_EQ(view->GetDocument()->GetTitle(), "saved.larkwheel");
    // After the save the text counts as unchanged, so Save is disabled again.
    EXPECT_FALSE(IsEnabled(Ids::kSave));
    ASSERT_GE(App().RecentFiles().Size(), 1u);
    EXPECT_EQ(App().RecentFiles().At(0), Utf8ToWide(path) + u".larkwheel");

    // Opening another file puts it first in the recent files, so the next check can see whether a
    // second save reorders the list.
    OpenScript(folder.Write("other.larkwheel", "")); // now first in the recent files
    view->GetJobFrame()->Activate();
    // The saved script's window is made active again so the Save command goes to it.
    view->Activate(true);
    view->GetEditCtrl()->AppendText("\n$y = 2");
    Command(Ids::kSave);
    // Still one request: a script with a path is written without a dialog.
    EXPECT_EQ(fileRequests.size(), 1u); // a named script is saved without asking
    EXPECT_EQ(TempFolder::Read(path + ".larkwheel"), "$x = 1 // Gr\xC3\xBC\xC3\x9F"
                                                     "e\n$y = 2");
    EXPECT_EQ(App().RecentFiles().At(0), Utf8ToWide(folder / "other.larkwheel")); // the list is left alone
}

TEST_F(Editor, AByteOrderMarkStaysAndANulEndsTheText) {
    std::string marked = folder.Write("marked.larkwheel", "\xEF\xBB\xBF$a = 1");
    CLarkwheelSyntaxEditView* view = OpenScript(marked);
    ASSERT_NE(view, nullptr);
    // The mark is kept as the character U+FEFF at the start of the editor's text, which is how a
    // save writes it back.
    EXPECT_EQ(view->GetEditCtrl()->GetScriptText(), u"\uFEFF$a = 1");
    view->GetEditCtrl()->AppendText("2");
    Command(Ids::kSave);
    EXPECT_EQ(TempFolder::Read(marked), "\xEF\xBB\xBF$a = 12");

    CLarkwheelSyntaxEditView* cut =
        OpenScript(folder.Write("nul.larkwheel", std::string("$a = 1\0$b = 2", 13)));
    ASSERT_NE(cut, nullptr);
    // Loading stops at the NUL, so only the first statement reaches the editor.
    EXPECT_EQ(cut->GetEditCtrl()->GetScriptText(), u"$a = 1");
}

TEST_F(Editor, ClosingAskAboutChangesAndHonoursTheAnswer) {
    std::string path = folder.Write("keep.larkwheel", "$a = 1");
    CLarkwheelSyntaxEditView* view = OpenScript(path);
    ASSERT_NE(view, nullptr);
    // An unchanged script closes without any box.
    EXPECT_TRUE(CloseWindow(view)); // no changes: no question
    EXPECT_TRUE(boxes.empty());

    view = OpenScript(path);
    view->GetEditCtrl()->AppendText("\n$b = 2");
    // Cancel keeps the window open and its text still marked as changed.
    answers.push_back(Platform::IDCANCEL);
    EXPECT_FALSE(CloseWindow(view));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(LastBox().caption, u"Larkwheel - Save Changes?");
    EXPECT_EQ(LastBox().text, u"Would you like to save the changes to the 'keep.larkwheel' Larkwheel file?");
    EXPECT_EQ(LastBox().icon, Platform::MessageBoxIcon::Question);
    // The mask keeps only the buttons' part of the style, here Yes, No and Cancel.
    EXPECT_EQ(LastBox().style & Platform::MB_TYPEMASK, Platform::MB_YESNOCANCEL);
    EXPECT_TRUE(view->GetEditCtrl()->GetModify());

    answers.push_back(Platform::IDNO);
    // No closes the window without writing, so the file keeps its old text.
    EXPECT_TRUE(CloseWindow(view));
    EXPECT_EQ(TempFolder::Read(path), "$a = 1"); // the changes are lost

    CLarkwheelSyntaxEditView* untitled = NewScript(u"$c = 3");
    untitled->GetEditCtrl()->AppendText("4");
    // No name is queued in chosenFiles, so the Save dialog that Yes opens ends without one and the
    // close is called off.
    answers.push_back(Platform::IDYES); // save it, then cancel the Save dialog
    EXPECT_FALSE(CloseWindow(untitled));
    EXPECT_EQ(boxes.back().text, u"Would you like to save the changes to the 'Untitled3' Larkwheel file?");
}

TEST_F(Editor, ARecentFileThatNoLongerLoadsLeavesTheList) {
    std::string first = folder.Write("first.larkwheel", "$a = 1");
    std::string second = folder.Write("second.larkwheel", "$b = 2");
    OpenScript(first);
    OpenScript(second); // the recent files: second, first
    fs::remove(second);
    // Index 0 is the most recently opened file, the one just removed.
    App().OpenRecentFile(0);
    ProcessEvents();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(LastBox().caption, u"Larkwheel");
    EXPECT_EQ(LastBox().icon, Platform::MessageBoxIcon::Error);
    // The system's reason ends with a CR LF.
    EXPECT_EQ(LastBox().text, u"The script file '" + Utf8ToWide(second) +
                                  u"' could not be read: The system cannot find the file specified.\r\n");
    ASSERT_NE(ActiveEditView(), nullptr);
    // The failed load leaves its window open, empty and without a path.
    EXPECT_EQ(ActiveEditView()->GetEditCtrl()->GetScriptText(), u""); // the window stays, empty
    EXPECT_EQ(ActiveEditView()->GetSyntaxDoc()->GetFilePath(), u"");
    // Only the file that failed leaves the list.
    ASSERT_EQ(App().RecentFiles().Size(), 1u);
    EXPECT_EQ(App().RecentFiles().At(0), Utf8ToWide(first));
}

TEST_F(Editor, AJobScriptThatFailsToLoadForgetsItsJobSoSaveCannotOverwriteIt) {
    CLarkwheelSyntaxDoc* document = App().OpenJobScript(u"0BADF00D-0000-0000-0000-000000000000");
    ProcessEvents();
    ASSERT_NE(document, nullptr);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(LastBox().text, u"The job was not found: it has been deleted.");
    EXPECT_TRUE(document->IsJobMode());
    // With the job id cleared, Save must ask where to store the script instead of writing the
    // stored job.
    EXPECT_EQ(document->GetJobId(), u"") << "Save must ask for a new job, not write over the stored one";
}

TEST_F(Editor, CheckJobSyntaxParsesWithoutRunning) {
    std::string marker = folder / "ran";
    NewScript(u"File.WriteAnsi(\"" + Utf8ToWide(marker) + u"\", \"x\")");
    Command(Ids::kCheckJobSyntax);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(LastBox().text, u"There are no errors in the Larkwheel script.");
    EXPECT_EQ(LastBox().icon, Platform::MessageBoxIcon::Information);
    // The script would write the marker file if it ran, so its absence shows the check only
    // parsed.
    EXPECT_FALSE(fs::exists(marker));

    NewScript(u"$a = 1 # 2");
    Command(Ids::kCheckJobSyntax);
    // A '#' outside a comment or string is refused as an unknown token.
    EXPECT_EQ(LastBox().text, u"Syntax error, unknown token '#'.");
    EXPECT_EQ(LastBox().icon, Platform::MessageBoxIcon::Error);
}

TEST_F(Editor, RunJobRunsInTheBackgroundAndTheFrameShowsItsError) {
    std::string flag = folder.Write("running", "");
    CLarkwheelSyntaxEditView* view =
        NewScript(u"While (File.Exists(\"" + Utf8ToWide(flag) + u"\")) {\r\n  $n = 1\r\n}\r\n$x = 1 / 0");
    PressKey(WXK_F5); // the accelerator of Run Job
    // Waited for, as the run starts in the background.
    ASSERT_TRUE(WaitUntil([&] { return view->GetRunner()->IsRunning(); }));
    EXPECT_FALSE(IsEnabled(Ids::kRunJob));
    view->GetEditCtrl()->AppendText("\n"); // the editor stays usable meanwhile
    // Run Job is disabled meanwhile, but the command sent directly is refused with a box.
    Command(Ids::kRunJob);
    EXPECT_EQ(LastBox().text, u"Another script is already running.");
    // The number of boxes so far, to wait for the next one: the script's own error.
    size_t shown = boxes.size();

    // Without the flag file the While loop ends and the division by zero fails the run.
    fs::remove(flag);
    ASSERT_TRUE(WaitUntil([&] { return boxes.size() > shown; }));
    EXPECT_EQ(LastBox().caption, u"Larkwheel");
    EXPECT_EQ(LastBox().text, u"Divide by zero.");
    EXPECT_EQ(LastBox().icon, Platform::MessageBoxIcon::Error);
    EXPECT_TRUE(WaitUntil([&] { return IsEnabled(Ids::kRunJob); }));

    view->GetEditCtrl()->SetText("$a = 1 # 2");
    Command(Ids::kRunJob);
    // A script that does not parse is refused before any run starts.
    EXPECT_EQ(LastBox().text, u"Syntax error, unknown token '#'."); // at once, nothing runs
    EXPECT_FALSE(view->GetRunner()->IsRunning());
}

TEST_F(Editor, AScriptErrorStillShowsAfterItsWindowClosed) {
    std::string flag = folder.Write("running", "");
    CLarkwheelSyntaxEditView* view =
        NewScript(u"While (File.Exists(\"" + Utf8ToWide(flag) + u"\")) {\r\n}\r\n$x = 1 / 0");
    Command(Ids::kRunJob);
    ASSERT_TRUE(view->GetRunner()->IsRunning());
    // The window closes while its script still runs.
    ASSERT_TRUE(CloseWindow(view));
    fs::remove(flag);
    ASSERT_TRUE(WaitUntil([&] { return !boxes.empty() && LastBox().text == u"Divide by zero."; }));
    // The background worker ends as well once the error has been shown.
    EXPECT_TRUE(WaitUntil([] { return ScriptRunner::RunningWorkers() == 0; }));
}

TEST_F(Editor, MakeAnExeWritesTheEditorsTextIntoACopyOfTheRunner) {
    NewScript(u"$a = 1 # 2");
    Command(Ids::kMakeExe);
    // The script is parsed before any name is asked for, so a failure opens no dialog.
    EXPECT_TRUE(fileRequests.empty()); // a script that does not parse asks for no name
    EXPECT_EQ(LastBox().text, u"Syntax error, unknown token '#'.");

    CLarkwheelSyntaxEditView* view = NewScript(u"MessageBox.ShowInfo(\"from the made program\")");
    std::string exe = folder / "made";
    // The chosen name has no extension and is used as it is.
    chosenFiles.push_back(Utf8ToWide(exe));
    Command(Ids::kMakeExe);
    ASSERT_EQ(fileRequests.size(), 1u);
    // The suggested name is the untitled window's title.
    EXPECT_EQ(fileRequests[0].initialName, FromWx(view->GetDocument()->GetTitle())); // untitled: no extension
    EXPECT_EQ(fileRequests[0].defaultExtension, u"") << "the name typed is kept as it is";
    // The script calls no family that lives in a module: nothing goes beside the program.
    EXPECT_EQ(LastBox().text, u"EXE built successfully.");
    EXPECT_EQ(LastBox().icon, Platform::MessageBoxIcon::Information);
    std::optional<std::string> script =
        Platform::FindResource(exe, Platform::ResourceId(u"LARKWHEEL"), Platform::ResourceId(130));
    ASSERT_TRUE(script);
    // The stored script ends with one NUL after its text.
    EXPECT_EQ(*script, std::string("MessageBox.ShowInfo(\"from the made program\")") + '\0');
}

} // namespace
