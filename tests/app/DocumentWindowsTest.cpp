// What a script's windows hold is the document's: windows of one document share its changes, and
// a Save writes over a job's script or a file only as the window loaded it, and only when there is
// something to save. Driven with real clicks and keys (X test events) on the program's windows.
#include "app/application/SchedulerUIApp.h"
#include "app/editor/SyntaxDoc.h"
#include "app/editor/SyntaxEditCtrl.h"
#include "app/editor/SyntaxEditView.h"
#include "app/fixtures/AppFixture.h"
#include "app/fixtures/WindowManager.h"
#include "app/frame/ChildFrame.h"
#include "app/frame/MainFrame.h"
#include "app/frame/WindowsDlg.h"
#include "app/resources/ResourceIds.h"
#include "data/ChannelProtocol.h"
#include "data/SharedMemSqliteConnection.h"
#include "data/db/Job.h"
#include "helpers/TextConversion.h"
#include "scheduler_ui/context/UiDataContext.h"

#include <wx/listbox.h>
#include <wx/timer.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <sys/stat.h>

namespace {

using Larkwheel::Helper::Utf8ToWide;
using Larkwheel::Helper::WideToUtf8;

class DocumentWindows : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        if (!IsSkipped()) {
            ASSERT_TRUE(StartApp());
        }
    }

    // Clicks the window's tab and waits until it is the active window.
    void ClickTab(wxView* view) {
        ASSERT_TRUE(ClickTabOf(view->GetFrame()));
        ASSERT_TRUE(WaitUntil([&] { return Frame()->GetActiveChild() == view->GetFrame(); }))
            << "the tab click did not reach the window";
    }

    // Chooses the window's tab, then clicks the close button the active tab carries at its right.
    void ClickCloseButton(wxView* view) {
        ClickTab(view);
        const wxRect tab = TabOf(view->GetFrame());
        ClickAt(wxPoint(tab.GetRight() - 9, tab.GetTop() + tab.GetHeight() / 2));
    }

    // Chooses the window's tab, clicks into its text unless it has the focus already (a second
    // click there would be a double click), moves to the end of the text with Ctrl+End, types and
    // waits until the text shows what was typed.
    void TypeInto(CLarkwheelSyntaxEditView* view, const std::string& text) {
        ClickTab(view);
        CLarkwheelSyntaxEditCtrl* editor = view->GetEditCtrl();
        if (wxWindow::FindFocus() != editor) {
            const wxSize size = editor->GetClientSize();
            ClickAt(editor->ClientToScreen(wxPoint(size.x - 40, size.y / 2)));
            ASSERT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == editor; }))
                << "the click left the editor unfocused";
        }
        PressKey(WXK_END, wxMOD_CONTROL);
        ASSERT_TRUE(WaitUntil([&] { return editor->GetCurrentPos() == editor->GetLength(); }));
        const wxString expected = editor->GetText() + wxString::FromUTF8(text);
        Type(text);
        ASSERT_TRUE(WaitUntil([&] { return editor->GetText() == expected; }))
            << editor->GetText() << " is not " << expected;
    }

    // Ctrl+S in the window that has the focus; when a box is due, waits for it.
    void PressSaveKey(size_t boxesThen = 0) {
        PressKey('S', wxMOD_CONTROL);
        if (boxesThen > 0) {
            ASSERT_TRUE(WaitUntil([&] { return boxes.size() >= boxesThen; })) << "no question came";
        }
    }

    static size_t WindowsOf(wxDocument* document) { return document->GetViewsVector().size(); }

    static wxString TitleOf(CLarkwheelSyntaxEditView* view) { return view->GetJobFrame()->GetTitle(); }
};

TEST_F(DocumentWindows, AWindowClosesAloneWhileAnotherShowsItsDocumentAndTheLastOneAsks) {
    const std::string path = folder.Write("shared.larkwheel", "$a = 1");
    CLarkwheelSyntaxEditView* first = OpenScript(path);
    ASSERT_NE(first, nullptr);
    wxDocument* document = first->GetDocument();
    Command(Ids::kNewWindow); // Window > New Window
    CLarkwheelSyntaxEditView* second = ActiveEditView();
    ASSERT_NE(second, first);
    ASSERT_EQ(second->GetDocument(), document);

    TypeInto(second, " + 2");
    ASSERT_EQ(first->GetEditCtrl()->GetText(), "$a = 1 + 2");
    EXPECT_TRUE(WaitUntil([&] {
        return TitleOf(first) == "shared.larkwheel*" && TitleOf(second) == "shared.larkwheel*";
    })) << TitleOf(first)
        << " / " << TitleOf(second);

    // The window that loaded the text goes; the changes stay in the other, marked and saveable.
    ClickCloseButton(first);
    ASSERT_TRUE(WaitUntil([&] { return WindowsOf(document) == 1; })) << "the click closed no window";
    EXPECT_TRUE(boxes.empty()) << WideToUtf8(boxes.front().text);
    EXPECT_TRUE(second->GetEditCtrl()->GetModify());
    EXPECT_EQ(second->GetEditCtrl()->GetText(), "$a = 1 + 2");
    EXPECT_EQ(TitleOf(second), "shared.larkwheel*");
    ClickTab(second);
    EXPECT_TRUE(IsEnabled(Ids::kSave));
    EXPECT_EQ(TempFolder::Read(path), "$a = 1");

    // Exit asks once for the document, whatever number of windows it has.
    Command(Ids::kNewWindow);
    CLarkwheelSyntaxEditView* third = ActiveEditView();
    ASSERT_EQ(WindowsOf(document), 2u);
    answers.push_back(Platform::IDCANCEL);
    Command(Ids::kExit);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, u"Would you like to save the changes to the 'shared.larkwheel' Larkwheel file?");
    EXPECT_EQ(WindowsOf(document), 2u);

    // The window typed in goes alone as well; the last window asks, and Yes writes the changes.
    ClickCloseButton(second);
    ASSERT_TRUE(WaitUntil([&] { return WindowsOf(document) == 1; })) << "the click closed no window";
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(TitleOf(third), "shared.larkwheel*");
    answers.push_back(Platform::IDYES);
    ClickCloseButton(third);
    ASSERT_TRUE(WaitUntil([&] { return ScriptDocuments().empty(); })) << "the last window stayed";
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, u"Would you like to save the changes to the 'shared.larkwheel' Larkwheel file?");
    EXPECT_EQ(TempFolder::Read(path), "$a = 1 + 2");
}

// The program's windows on a desktop with a window manager, where the Windows dialog takes the
// user's keys.
class DocumentWindowsOnDesktop : public DocumentWindows {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        if (IsSkipped()) {
            return;
        }
        manager_ = std::make_unique<WindowManager>();
        ASSERT_TRUE(StartApp());
    }
    void TearDown() override {
        DocumentWindows::TearDown();
        manager_.reset();
    }

private:
    std::unique_ptr<WindowManager> manager_;
};

// Windows of one document closed together, by every way there is to close them: each window's
// text is the document's, and the windows that go last still hear from it while the first ones
// are already gone. None of them may be reached through a window that was closed (the first window
// of a file used to be, when the second closed with it: a use after free, a crash).
TEST_F(DocumentWindowsOnDesktop, WindowsOfOneDocumentCloseTogetherByEveryWay) {
    enum class CloseBy { WindowsDialog, TabCloseButtons };
    struct Case {
        const char* name;
        int windows;
        CloseBy closeBy;
    };
    const Case cases[] = {
        {"two windows, Window > Windows..., all chosen, Close Window(s)", 2, CloseBy::WindowsDialog},
        {"three windows, Window > Windows..., all chosen, Close Window(s)", 3, CloseBy::WindowsDialog},
        {"three windows, the close button of each tab", 3, CloseBy::TabCloseButtons},
    };
    int fileNumber = 0;
    // Opens a file in `windows` windows, the last one active, typed into (unsaved changes that the
    // windows share) and saved, so that the shared text has a save point to report.
    const auto openWindows = [&](int windows) {
        const std::string path =
            folder.Write("shared" + std::to_string(++fileNumber) + ".larkwheel", "$a = 1");
        std::vector<CLarkwheelSyntaxEditView*> views{OpenScript(path)};
        EXPECT_NE(views.front(), nullptr);
        for (int window = 1; window < windows && views.front() != nullptr; ++window) {
            Command(Ids::kNewWindow); // Window > New Window
            views.push_back(ActiveEditView());
        }
        return views;
    };
    for (const Case& closing : cases) {
        SCOPED_TRACE(closing.name);
        const std::vector<CLarkwheelSyntaxEditView*> views = openWindows(closing.windows);
        ASSERT_EQ(views.size(), static_cast<size_t>(closing.windows));
        wxDocument* document = views.front()->GetDocument();
        ASSERT_EQ(WindowsOf(document), static_cast<size_t>(closing.windows));
        TypeInto(views.back(), " + 2");
        PressSaveKey();
        ASSERT_TRUE(WaitUntil([&] { return !views.front()->GetEditCtrl()->GetModify(); }));

        if (closing.closeBy == CloseBy::WindowsDialog) {
            // Window > Windows...: the document's windows chosen with Ctrl held on a click of each
            // line, Close Window(s) clicked, then Close; one click a tick of a timer, since the
            // dialog runs a loop of its own.
            std::vector<std::function<bool(CWindowsDlg&)>> clicks;
            for (int line = 0; line < closing.windows; ++line) {
                clicks.push_back([line](CWindowsDlg& dialog) {
                    // The line's middle, as the list finds it under the pointer.
                    wxListBox* list = dialog.GetList();
                    const int row = static_cast<int>(list->GetCount()) - 1 - line;
                    std::vector<int> ys;
                    for (int y = 0; y < list->GetClientSize().y; ++y) {
                        if (list->HitTest(wxPoint(30, y)) == row) {
                            ys.push_back(y);
                        }
                    }
                    if (ys.empty()) {
                        return false;
                    }
                    const wxPoint at = list->ClientToScreen(wxPoint(30, ys[ys.size() / 2]));
                    WindowManager::ClickAt(at.x, at.y, "ctrl");
                    return true;
                });
            }
            for (const char* label : {"&Close Window(s)", "Close"}) {
                clicks.push_back([label](CWindowsDlg& dialog) {
                    wxWindow* button = wxWindow::FindWindowByLabel(label, &dialog);
                    if (button == nullptr) {
                        return false;
                    }
                    const wxPoint at = button->GetScreenPosition() + button->GetSize() / 2;
                    WindowManager::ClickAt(at.x, at.y);
                    return true;
                });
            }
            size_t next = 0;
            wxTimer driver;
            driver.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
                for (wxWindow* window : wxTopLevelWindows) {
                    if (auto* dialog = dynamic_cast<CWindowsDlg*>(window);
                        dialog != nullptr && dialog->IsShownOnScreen() && next < clicks.size() &&
                        clicks[next](*dialog)) {
                        ++next;
                        return;
                    }
                }
            });
            driver.Start(300);
            Command(Ids::kWindows);
            driver.Stop();
            EXPECT_EQ(next, clicks.size()) << "the Windows dialog closed before every click";
            ASSERT_TRUE(WaitUntil([&] { return ScriptDocuments().empty(); })) << "the windows stayed";
        } else {
            for (CLarkwheelSyntaxEditView* view : views) {
                const size_t before = WindowsOf(document);
                ClickCloseButton(view);
                if (before == 1) {
                    ASSERT_TRUE(WaitUntil([&] { return ScriptDocuments().empty(); }))
                        << "the last window stayed";
                } else {
                    ASSERT_TRUE(WaitUntil([&] { return WindowsOf(document) == before - 1; }))
                        << "the click closed no window";
                }
            }
        }
        ProcessEvents(); // the closed windows' frames are destroyed now, after their views
        EXPECT_TRUE(boxes.empty()) << "the saved document asked: " << WideToUtf8(boxes.front().text);
    }
    // Last, the program's exit closes the windows of a document (in the fixture's end).
    const std::vector<CLarkwheelSyntaxEditView*> left = openWindows(3);
    ASSERT_EQ(left.size(), 3u);
    TypeInto(left.back(), " + 3");
}

TEST_F(DocumentWindows, SaveWithNothingChangedWritesNothing) {
    const std::string path = folder.Write("still.larkwheel", "$a = 1");
    CLarkwheelSyntaxEditView* view = OpenScript(path);
    ASSERT_NE(view, nullptr);
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    TypeInto(view, "");
    EXPECT_FALSE(IsEnabled(Ids::kSave));
    PressSaveKey();
    Command(Ids::kSave); // as the toolbar's button would, were it not disabled
    TypeInto(view, "x"); // the keys come in order: Ctrl+S has been handled once the x shows
    struct stat after {};
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was written again";
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_TRUE(boxes.empty());

    // Typed and undone: back where it was loaded, nothing to save again.
    EXPECT_TRUE(IsEnabled(Ids::kSave));
    PressKey('Z', wxMOD_CONTROL);
    ASSERT_TRUE(WaitUntil([&] { return !view->GetEditCtrl()->GetModify(); }));
    EXPECT_FALSE(IsEnabled(Ids::kSave));
    PressSaveKey();
    TypeInto(view, "y");
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was written again";
    EXPECT_EQ(TempFolder::Read(path), "$a = 1");
}

// A job's script, stored by the test as another program on the same service would.
class DocumentWindowsOfJobs : public DocumentWindows {
protected:
    void SetUp() override {
        DocumentWindows::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        auto names =
            Scheduler::SharedMem::MainDatabaseChannel(Utf8ToWide(getenv("LARKWHEEL_SCHEDULER_INSTANCE")));
        other_ = std::make_unique<DataManager::SharedMemSqliteConnection>(
            std::make_unique<Scheduler::SharedMem::Client>(names.semaphore, names.mapping, names.serverEvent,
                                                           names.clientEvent));
        Scheduler::Db::Job job;
        job.SetField(u"JobName", u"Nightly");
        job.SetField(u"JobGroupID", u"");
        job.SetField(u"JobDescription", u"");
        job.SetJobLarkwheelSource(u"$a = 1");
        job.SetIsActive(true);
        job.Save(*other_);
        jobId_ = job.GetJobID();
    }

    std::u16string StoredScript() { return Scheduler::Db::Job(jobId_, *other_).GetJobLarkwheelSource(); }

    void StoreScript(const std::u16string& script) {
        Scheduler::Db::Job job(jobId_, *other_);
        job.SetJobLarkwheelSource(script);
        job.Save(*other_);
    }

    // Edit Job Syntax on the job, as the frame, the pane and the Jobs view open it.
    CLarkwheelSyntaxEditView* OpenJob() {
        App().OpenJobSyntax(jobId_);
        ProcessEvents();
        return ActiveEditView();
    }

    std::unique_ptr<DataManager::SharedMemSqliteConnection> other_;
    std::u16string jobId_;
};

TEST_F(DocumentWindowsOfJobs, SaveAsksBeforeWritingOverAScriptStoredSinceTheWindowLoadedIt) {
    // Each Edit Job Syntax opens a window of its own on the job.
    CLarkwheelSyntaxEditView* first = OpenJob();
    CLarkwheelSyntaxEditView* second = OpenJob();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first->GetDocument(), second->GetDocument());
    EXPECT_EQ(first->GetDocument()->GetTitle(), "Nightly");

    TypeInto(first, " // first");
    PressSaveKey();
    ASSERT_TRUE(WaitUntil([&] { return !first->GetEditCtrl()->GetModify(); }));
    EXPECT_TRUE(boxes.empty()) << WideToUtf8(boxes.front().text);
    EXPECT_EQ(StoredScript(), u"$a = 1 // first");

    // The second window loaded the job before the first saved it: No keeps the stored script.
    TypeInto(second, " // second");
    answers.push_back(Platform::IDNO);
    PressSaveKey(1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find(u"'Nightly'"), std::u16string::npos) << WideToUtf8(boxes[0].text);
    EXPECT_NE(boxes[0].text.find(u"changed since it was loaded or saved in this window"),
              std::u16string::npos);
    EXPECT_EQ(boxes[0].style & Platform::MB_TYPEMASK, Platform::MB_YESNO);
    EXPECT_EQ(boxes[0].caption, u"Larkwheel");
    EXPECT_EQ(StoredScript(), u"$a = 1 // first");
    EXPECT_TRUE(second->GetEditCtrl()->GetModify());
    EXPECT_EQ(TitleOf(second), "Nightly*");

    // Yes writes the window's text; its next Save asks nothing.
    answers.push_back(Platform::IDYES);
    PressSaveKey(2);
    ASSERT_TRUE(WaitUntil([&] { return !second->GetEditCtrl()->GetModify(); }));
    EXPECT_EQ(StoredScript(), u"$a = 1 // second");
    TypeInto(second, "!");
    PressSaveKey();
    ASSERT_TRUE(WaitUntil([&] { return !second->GetEditCtrl()->GetModify(); }));
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(StoredScript(), u"$a = 1 // second!");

    // Another program stores the script: a Save with nothing changed writes nothing over it, and
    // one with changes asks first.
    StoreScript(u"$theirs = 1");
    PressSaveKey();
    TypeInto(second, "?"); // the keys come in order: Ctrl+S has been handled once the ? shows
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(StoredScript(), u"$theirs = 1");
    answers.push_back(Platform::IDNO);
    PressSaveKey(3);
    EXPECT_EQ(boxes.size(), 3u);
    EXPECT_EQ(StoredScript(), u"$theirs = 1");
    EXPECT_TRUE(second->GetEditCtrl()->GetModify());
}

// The job is renamed as the Jobs view renames it (its row saved on the same service): the job's
// window, with its unsaved changes, takes the new name. Once the job is deleted, Save names the job
// it cannot find.
TEST_F(DocumentWindowsOfJobs, AJobWindowFollowsItsJobsNameAndNamesTheJobItCannotFind) {
    CLarkwheelSyntaxEditView* view = OpenJob();
    ASSERT_NE(view, nullptr);
    TypeInto(view, " // mine");
    ASSERT_EQ(TitleOf(view), "Nightly*");

    Scheduler::Db::Job job(jobId_, *other_);
    job.SetField(u"JobName", u"Weekly");
    job.Save(*other_);
    EXPECT_TRUE(WaitUntil([&] { return TitleOf(view) == "Weekly*"; })) << TitleOf(view);
    EXPECT_EQ(view->GetDocument()->GetTitle(), "Weekly");
    EXPECT_TRUE(WaitUntil([&] { return Frame()->GetTitle() == "Weekly* - Larkwheel"; }))
        << Frame()->GetTitle();

    Scheduler::Db::Job(jobId_, *other_).Delete(*other_);
    PressSaveKey(1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              u"The job 'Weekly' was not found: it has been deleted. Save As saves the script as a new job.");
    EXPECT_EQ(boxes[0].icon, Platform::MessageBoxIcon::Error);
    EXPECT_TRUE(view->GetEditCtrl()->GetModify());
    EXPECT_EQ(TitleOf(view), "Weekly*");
}

} // namespace
