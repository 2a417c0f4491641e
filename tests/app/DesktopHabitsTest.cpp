#include "app/application/SchedulerUIApp.h"
#include "app/editor/SyntaxDoc.h"
#include "app/editor/SyntaxEditCtrl.h"
#include "app/editor/SyntaxEditView.h"
#include "app/fixtures/AppFixture.h"
#include "app/frame/MainFrame.h"
#include "app/resources/ResourceIds.h"
#include "helpers/TextConversion.h"

#include <wx/aui/auibook.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using Larkwheel::Helper::Utf8ToWide;

// What a desktop user expects of the program's windows: the title, the keys, the file dialogs.
class DesktopHabits : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        if (!IsSkipped()) {
            fs::create_directories(folder / "Documents"); // the fixture's home folder is `folder`
            ASSERT_TRUE(StartApp());
        }
    }
};

TEST_F(DesktopHabits, FileDialogsStartInTheFolderUsedLastElseInTheDocuments) {
    CLarkwheelSyntaxEditView* view = NewScript(u"$a = 1");
    ASSERT_NE(view, nullptr);
    fs::create_directories(folder / "work");
    chosenFiles.push_back(Utf8ToWide(folder / "work/first.larkwheel"));
    Command(Ids::kSaveAs);
    chosenFiles.push_back(std::nullopt); // Make an EXE, cancelled
    Command(Ids::kMakeExe);
    chosenFiles.push_back(std::nullopt); // Open, cancelled
    Command(Ids::kOpen);
    ASSERT_EQ(fileRequests.size(), 3u);
    EXPECT_EQ(fileRequests[0].folder, Utf8ToWide(folder / "Documents"));
    EXPECT_EQ(fileRequests[1].folder, Utf8ToWide(folder / "work"));
    EXPECT_EQ(fileRequests[2].folder, Utf8ToWide(folder / "work")); // a cancelled dialog changes nothing
}

TEST_F(DesktopHabits, TheTitleNamesTheActiveDocumentAndItsChanges) {
    // At start the Jobs view, opened last, is the active window.
    EXPECT_TRUE(WaitUntil([&] { return Frame()->GetTitle() == "Jobs - Larkwheel"; })) << Frame()->GetTitle();
    CLarkwheelSyntaxDoc* document =
        App().OpenScriptFile(Utf8ToWide(folder.Write("a.larkwheel", "$a = 1")), -1);
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return Frame()->GetTitle() == "a.larkwheel - Larkwheel"; }))
        << Frame()->GetTitle();
    auto* view = dynamic_cast<CLarkwheelSyntaxEditView*>(document->GetFirstView());
    view->GetEditCtrl()->SetFocus();
    view->GetEditCtrl()->DocumentEnd();
    ProcessEvents();
    Type("x");
    EXPECT_TRUE(WaitUntil([&] { return Frame()->GetTitle() == "a.larkwheel* - Larkwheel"; }))
        << Frame()->GetTitle();
    Command(Ids::kSave);
    EXPECT_TRUE(WaitUntil([&] { return Frame()->GetTitle() == "a.larkwheel - Larkwheel"; }))
        << Frame()->GetTitle();

    CLarkwheelSyntaxEditView* untitled = NewScript();
    ASSERT_NE(untitled, nullptr);
    EXPECT_TRUE(WaitUntil([&] { return Frame()->GetTitle() == "Untitled2 - Larkwheel"; }))
        << Frame()->GetTitle();
    untitled->GetFrame()->Close();
    view->GetFrame()->Close();
    EXPECT_TRUE(WaitUntil([&] { return ScriptDocuments().empty(); }));
    EXPECT_TRUE(WaitUntil([&] { return Frame()->GetTitle().EndsWith("Jobs - Larkwheel"); }))
        << "a scheduler view is active again: " << Frame()->GetTitle();
    Command(Ids::kViewScheduledJobs);
    Command(Ids::kViewJobs);
    EXPECT_TRUE(WaitUntil([&] { return Frame()->GetTitle() == "Larkwheel"; })) << Frame()->GetTitle();
}

// The user picks the window by its tab: the title names a script with its "*", and a scheduler
// view by its caption, whichever kind was active before.
TEST_F(DesktopHabits, TheTitleFollowsTheTabTheUserChooses) {
    CLarkwheelSyntaxEditView* script = NewScript(u"$a = 1");
    ASSERT_NE(script, nullptr);
    Type("x");
    ASSERT_TRUE(WaitUntil([&] { return Frame()->GetTitle() == "Untitled1* - Larkwheel"; }))
        << Frame()->GetTitle();
    wxAuiNotebook* tabs = Frame()->GetClientWindow();
    auto clickTab = [&](const wxString& caption) {
        for (size_t page = 0; page < tabs->GetPageCount(); ++page) {
            if (tabs->GetPageText(page).StartsWith(caption)) {
                ASSERT_TRUE(ClickTabOf(tabs->GetPage(page)));
                return;
            }
        }
        FAIL() << "no tab " << caption;
    };
    const struct {
        const char* tab;
        const char* title;
    } steps[] = {
        {"Scheduled Jobs", "Scheduled Jobs - Larkwheel"},
        {"Untitled1", "Untitled1* - Larkwheel"},
        {"Jobs", "Jobs - Larkwheel"},
        {"Scheduled Jobs", "Scheduled Jobs - Larkwheel"},
        {"Untitled1", "Untitled1* - Larkwheel"},
    };
    for (const auto& step : steps) {
        clickTab(step.tab);
        EXPECT_TRUE(WaitUntil([&] { return Frame()->GetTitle() == step.title; }))
            << step.tab << ": " << Frame()->GetTitle();
    }
}

// The keyboard follows the window the user chooses: after a click on a script's tab the typed keys
// go into that script, after a click on a view's tab the view's list has them, and after F6 (the
// next window) the keys go into the window it shows.
TEST_F(DesktopHabits, TheKeyboardFollowsTheTabTheUserClicks) {
    CLarkwheelSyntaxEditView* first = NewScript(u"");
    CLarkwheelSyntaxEditView* second = NewScript(u"");
    ASSERT_TRUE(first != nullptr && second != nullptr);
    wxAuiNotebook* tabs = Frame()->GetClientWindow();
    auto clickTab = [&](wxWindow* page) { ASSERT_TRUE(ClickTabOf(page)); };
    auto focusIsIn = [](wxWindow* window) {
        for (wxWindow* focus = wxWindow::FindFocus(); focus != nullptr; focus = focus->GetParent()) {
            if (focus == window) {
                return true;
            }
        }
        return false;
    };
    const struct {
        CLarkwheelSyntaxEditView* script;
        const char* keys;
    } steps[] = {{first, "a"}, {second, "b"}, {second, "c"}, {first, "d"}};
    for (const auto& step : steps) {
        clickTab(step.script->GetFrame());
        EXPECT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == step.script->GetEditCtrl(); }))
            << step.keys << ": the keyboard is not in the script whose tab was clicked";
        Type(step.keys);
    }
    EXPECT_TRUE(WaitUntil([&] { return first->GetEditCtrl()->GetText() == "ad"; }))
        << first->GetEditCtrl()->GetText();
    EXPECT_EQ(second->GetEditCtrl()->GetText(), "bc");

    for (size_t page = 0; page < tabs->GetPageCount(); ++page) {
        if (tabs->GetPageText(page) == "Jobs") {
            wxWindow* view = tabs->GetPage(page);
            clickTab(view);
            EXPECT_TRUE(WaitUntil([&] { return focusIsIn(view) && wxWindow::FindFocus() != view; }))
                << "the keyboard is not in the Jobs view's list";
        }
    }

    clickTab(first->GetFrame());
    ASSERT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == first->GetEditCtrl(); }));
    PressKey(WXK_F6);
    ASSERT_TRUE(WaitUntil([&] { return Frame()->GetActiveChild() != first->GetFrame(); }));
    auto* shown = dynamic_cast<CLarkwheelSyntaxEditView*>(App().GetDocManager()->GetCurrentView());
    if (shown != nullptr) {
        EXPECT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == shown->GetEditCtrl(); }));
    } else {
        EXPECT_TRUE(WaitUntil([&] { return focusIsIn(Frame()->GetActiveChild()); }));
    }
}

TEST_F(DesktopHabits, NewAndOpenKeysWorkWithAndWithoutADocument) {
    Frame()->SetFocus();
    ProcessEvents();
    PressKey('N', wxMOD_CONTROL); // no document yet
    ASSERT_TRUE(WaitUntil([&] { return ScriptDocuments().size() == 1; }));
    ASSERT_NE(ActiveEditView(), nullptr);
    ActiveEditView()->GetEditCtrl()->SetFocus();
    ProcessEvents();
    PressKey('M', wxMOD_CONTROL); // the key the File menu shows, in the editor
    ASSERT_TRUE(WaitUntil([&] { return ScriptDocuments().size() == 2; }));
    ActiveEditView()->GetEditCtrl()->SetFocus();
    ProcessEvents();
    PressKey('O', wxMOD_CONTROL);
    ASSERT_TRUE(WaitUntil([&] { return fileRequests.size() == 1; }));
    EXPECT_FALSE(fileRequests[0].save);
    EXPECT_EQ(ActiveEditView()->GetEditCtrl()->GetText(), ""); // the keys typed nothing
}

TEST_F(DesktopHabits, TheQuitKeyClosesTheMainWindowWithAndWithoutADocument) {
    // The close is recorded and refused, so that the test can go on (and end the program itself).
    int closes = 0;
    Frame()->Bind(wxEVT_CLOSE_WINDOW, [&](wxCloseEvent& event) {
        if (event.CanVeto()) {
            ++closes;
            event.Veto();
        } else {
            event.Skip();
        }
    });
    Frame()->SetFocus();
    ProcessEvents();
    PressKey('Q', wxMOD_CONTROL);
    EXPECT_TRUE(WaitUntil([&] { return closes == 1; }));
    ASSERT_NE(NewScript(), nullptr);
    PressKey('Q', wxMOD_CONTROL);
    EXPECT_TRUE(WaitUntil([&] { return closes == 2; }));
}

} // namespace
