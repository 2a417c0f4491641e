// The program's own message boxes as the user sees them on a desktop with a window manager.
#include "app/frame/UiMessageBoxes.h"

#include "app/editor/LinkOpening.h"
#include "app/editor/MakeExe.h"
#include "app/editor/ScriptRunner.h"
#include "app/editor/SyntaxEditCtrl.h"
#include "app/editor/SyntaxEditView.h"
#include "app/fixtures/DesktopFixture.h"
#include "app/fixtures/KeysForWindow.h"
#include "app/fixtures/StoredJobs.h"
#include "app/frame/ChildFrame.h"
#include "app/frame/MainFrame.h"
#include "app/resources/ResourceIds.h"
#include "data/ChannelProtocol.h"
#include "data/SharedMemSqliteConnection.h"
#include "data/db/Job.h"
#include "data/db/JobGroup.h"
#include "data/db/ScheduledItem.h"
#include "helpers/TextConversion.h"
#include "scheduler_ui/context/UiDataContext.h"
#include "scheduler_ui/panes/JobGroupsDockPane.h"
#include "scheduler_ui/properties/JobProperties.h"
#include "scheduler_ui/properties/JobSchedulePage.h"
#include "scheduler_ui/views/JobsView.h"
#include "scheduler_ui/views/JobsViewList.h"
#include "scheduler_ui/views/ScheduledJobsView.h"
#include "scheduler_ui/views/ScheduledJobsViewList.h"
#include "support/LayoutCheck.h"
#include "support/ShellCommand.h"
#include "support/TimeFactor.h"
#include "support/TreeItems.h"
#include "wx_common/WxText.h"

#include <wx/aui/aui.h>
#include <wx/dcclient.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/settings.h>
#include <wx/timer.h>
#include <wx/treectrl.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>

namespace {

using namespace Platform;

class UiMessageBoxes : public DesktopFixture {
protected:
    void SetUp() override {
        DesktopFixture::SetUp();
        if (IsSkipped()) {
            return;
        }
        ASSERT_TRUE(StartApp());
        // The boxes the program shows, not the test's recorder.
        InstallUiMessageBoxes();
    }
    void TearDown() override {
        // The questions of the program's exit (unsaved scripts) are answered No, as the fixture does.
        if (!IsSkipped()) {
            UninstallUiMessageBoxes();
            SetMessageBoxPresenter([](const MessageBoxRequest&) { return IDNO; });
        }
        DesktopFixture::TearDown();
    }

    // A one-off rule of the job at the minute of `when` (local time).
    static std::u16string SaveRule(DataManager::Database& database, const std::u16string& jobId,
                                   int64_t when) {
        const time_t local = static_cast<time_t>(when);
        std::tm parts{};
        localtime_r(&local, &parts);
        Scheduler::Db::ScheduledItem rule;
        rule.SetField(u"JobID", jobId);
        rule.SetOneOff(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min);
        rule.Save(database);
        return rule.GetScheduledItemID();
    }

    CJobGroupsTreeCtrl& Tree() { return *Frame()->GetJobGroupsPane()->GetTree(); }

    void ActivateView(wxWindow* view) {
        static_cast<wxAuiMDIChildFrame*>(view->GetParent())->Activate();
        ProcessEvents();
    }

    static bool HasFocus(wxWindow& control) {
        for (wxWindow* window = wxWindow::FindFocus(); window != nullptr; window = window->GetParent()) {
            if (window == &control) {
                return true;
            }
        }
        return false;
    }

    // Clicks the place `where` answers (screen coordinates; none while it is not shown) until
    // `selected` holds with the control focused. The window manager may still be placing the
    // window when the first click comes, so the click is made again a second later.
    bool ClickUntilSelected(wxWindow& control, const std::function<std::optional<wxPoint>()>& where,
                            const std::function<bool()>& selected) {
        auto lastClick = std::chrono::steady_clock::time_point();
        return WaitUntil([&] {
            if (HasFocus(control) && selected()) {
                return true;
            }
            if (std::chrono::steady_clock::now() - lastClick > std::chrono::seconds(1)) {
                if (std::optional<wxPoint> point = where()) {
                    ClickAt(*point);
                }
                lastClick = std::chrono::steady_clock::now();
            }
            return false;
        });
    }

    static long RowOf(wxListCtrl& list, const std::string& name) {
        for (long row = 0; row < list.GetItemCount(); ++row) {
            if (list.GetItemText(row, 0).ToStdString() == name) {
                return row;
            }
        }
        return -1;
    }

    // The row of that name, alone selected, by a click on it.
    bool ClickUntilSelected(wxListCtrl& list, const std::string& name) {
        return ClickUntilSelected(
            list,
            [&]() -> std::optional<wxPoint> {
                wxRect rect;
                const long row = RowOf(list, name);
                if (row < 0 || !list.IsShownOnScreen() || !list.GetItemRect(row, rect)) {
                    return std::nullopt;
                }
                return list.ClientToScreen(wxPoint(rect.x + 24, rect.y + rect.height / 2));
            },
            [&] {
                const long row = RowOf(list, name);
                return row >= 0 && list.GetSelectedItemCount() == 1 &&
                       list.GetItemState(row, wxLIST_STATE_SELECTED) != 0;
            });
    }

    // The tree's item of that name, selected by a click on its text.
    bool ClickUntilSelected(wxTreeCtrl& tree, const std::string& name) {
        return ClickUntilSelected(
            tree,
            [&]() -> std::optional<wxPoint> {
                wxTreeItemId item = FindTreeItem(tree, tree.GetRootItem(), name);
                wxRect rect;
                if (!item.IsOk() || !tree.IsShownOnScreen() || !tree.GetBoundingRect(item, rect, true)) {
                    return std::nullopt;
                }
                return tree.ClientToScreen(wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2));
            },
            [&] {
                wxTreeItemId selected = tree.GetSelection();
                return selected.IsOk() && tree.GetItemText(selected) == name;
            });
    }

    // The status the Scheduled Jobs list shows for the job's one occurrence; "" when none shows.
    static std::string StatusOf(wxListCtrl& list, const std::string& job) {
        const long row = RowOf(list, job);
        return row < 0 ? "" : list.GetItemText(row, 2).ToStdString();
    }

    // The job's properties sheet, as Properties opens it: `work` runs on it (initialised, not
    // shown) and the sheet is cancelled. Every other dialog, the sheet's boxes among them, shows.
    class SheetHook : public wxModalDialogHook {
    public:
        explicit SheetHook(std::function<void(CJobProperties&)> work) : work_(std::move(work)) { Register(); }
        ~SheetHook() override { Unregister(); }
        bool shown = false;

    private:
        int Enter(wxDialog* dialog) override {
            auto* sheet = dynamic_cast<CJobProperties*>(dialog);
            if (sheet == nullptr || shown) {
                return wxID_NONE;
            }
            shown = true;
            work_(*sheet);
            return wxID_CANCEL;
        }
        void Exit(wxDialog*) override {}

        std::function<void(CJobProperties&)> work_;
    };

    // The width of the X window that shows `caption` (its client area, inside the window manager's
    // frame), measured while the box is up; the box is then closed with Return, as the user does.
    std::optional<int> ShownWidth(const std::u16string& text, const std::u16string& caption, uint32_t style,
                                  const std::string& screenshot) {
        std::optional<wxSize> size = ShownSize(text, caption, style, screenshot);
        return size ? std::optional<int>(size->x) : std::nullopt;
    }

    // The size of the box's X window, measured the same way.
    std::optional<wxSize> ShownSize(const std::u16string& text, const std::u16string& caption, uint32_t style,
                                    const std::string& screenshot) {
        const std::string name = Larkwheel::Helper::WideToUtf8(caption);
        std::optional<wxSize> width;
        bool closed = false;
        const auto giveUp = std::chrono::steady_clock::now() + WithTimeFactor(std::chrono::seconds(120));
        std::string seen;
        std::optional<wxSize> measured;
        // The box runs a loop of its own: the look is made from a timer that fires in it.
        wxTimer look;
        look.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            ShellCommand found = ShellCommand::Run("xdotool search --onlyvisible --name '^" + name + "$'");
            if (found.exitCode != 0 || found.output.empty() || closed) {
                return;
            }
            const std::string window = found.output.substr(0, found.output.find('\n'));
            if (window != seen) {
                seen = window; // looked at again on the next tick, once it has been drawn
                measured.reset();
                return;
            }
            ShellCommand geometry = ShellCommand::Run("xdotool getwindowgeometry --shell " + window);
            const size_t at = geometry.output.find("WIDTH=");
            const size_t high = geometry.output.find("HEIGHT=");
            if (at == std::string::npos || high == std::string::npos) {
                return;
            }
            const wxSize size(std::stoi(geometry.output.substr(at + 6)),
                              std::stoi(geometry.output.substr(high + 7)));
            // GTK and the window manager may still size the box after it shows: its size counts
            // once two looks in a row find it.
            if (measured != size) {
                measured = size;
                return;
            }
            width = size;
            LayoutCheck::SaveScreenshot(screenshot, [] {});
            // The activation waits for the window manager; without an answer in time the next tick
            // tries again rather than the box's own loop waiting for ever.
            closed = ShellCommand::Run(
                         "timeout " + std::to_string(WithTimeFactor(std::chrono::seconds(20)).count()) +
                         " xdotool windowactivate --sync " + window + " key --clearmodifiers Return")
                         .exitCode == 0;
            if (!closed && std::chrono::steady_clock::now() > giveUp) {
                ADD_FAILURE() << name << " could not be activated and closed with Return";
                EndModalBoxes();
            }
        });
        look.Start(100);
        std::optional<MessageBoxAnswer> answer;
        wxTheApp->CallAfter([&] { answer = ShowMessageBox(text, caption, style); });
        EXPECT_TRUE(WaitUntil([&] { return answer.has_value(); })) << name << " was not answered";
        look.Stop();
        return width;
    }

    // The first visible window named `caption`; "" when none shows now.
    static std::string ProgramWithServiceWindow(const std::string& caption) {
        ShellCommand found = ShellCommand::Run("xdotool search --onlyvisible --name '^" + caption + "$'");
        return found.exitCode == 0 ? found.output.substr(0, found.output.find('\n')) : "";
    }

    // A click where the window manager draws the close button, at the right end of the title bar.
    static void ClickCloseButtonOf(const std::string& window) {
        ShellCommand info = ShellCommand::Run("xwininfo -id " + window);
        const auto numberAfter = [&](const std::string& label) {
            const size_t at = info.output.find(label);
            return at == std::string::npos ? 0 : std::atoi(info.output.c_str() + at + label.size());
        };
        const int x = numberAfter("Absolute upper-left X:");
        const int y = numberAfter("Absolute upper-left Y:");
        const int width = numberAfter("Width:");
        ShellCommand extents = ShellCommand::Run("xprop -id " + window + " _NET_FRAME_EXTENTS");
        std::istringstream numbers(extents.output.substr(extents.output.find('=') + 1));
        int left = 0, right = 0, top = 0;
        char comma = 0;
        numbers >> left >> comma >> right >> comma >> top;
        WindowManager::ClickAt(x + width + right - top / 2, y - top / 2);
    }

    // Ends every modal box the program shows: only for a test that has already failed, so that it
    // ends instead of waiting for ever on a box nobody can close.
    static void EndModalBoxes() {
        for (wxWindow* window : wxTopLevelWindows) {
            if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog != nullptr && dialog->IsModal()) {
                dialog->EndModal(wxID_CANCEL);
            }
        }
    }

    // What the caption takes in a title bar: its text in the bold system font (window managers'
    // title fonts are the system's, mostly bold) and the window icon and three buttons, each about
    // as wide as the text is high.
    int CaptionWidth(const std::u16string& caption) {
        wxClientDC dc(Frame());
        dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).Bold());
        const wxSize extent = dc.GetTextExtent(ToWx(caption));
        return extent.x + 4 * extent.y;
    }
};

// Escape, and the close button of the title bar, answer no question that has no Cancel: Yes and
// No stay the only answers, whatever the default button. A box with Cancel takes Escape as Cancel,
// an OK box as OK. Every box of the program is shown by the same presenter, so each button set is
// tried once, with each key or click that closes a box; the key after it answers a box that is
// still open.
TEST_F(UiMessageBoxes, EscapeAndTheCloseButtonAnswerOnlyABoxThatCanBeLeft) {
    struct Case {
        const char* name;
        uint32_t style;
        const char* key; // "close" clicks the title bar's close button
        MessageBoxAnswer expected;
    };
    const Case cases[] = {
        {"Yes/No, Escape", MB_YESNO | MB_ICONWARNING, "Escape", IDNO},
        {"Yes/No with No as default, Escape", MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2, "Escape", IDNO},
        {"Yes/No, close button", MB_YESNO | MB_ICONQUESTION, "close", IDNO},
        {"Abort/Retry/Ignore, Escape", MB_ABORTRETRYIGNORE, "Escape", IDIGNORE},
        {"Yes/No/Cancel, Escape", MB_YESNOCANCEL | MB_ICONQUESTION, "Escape", IDCANCEL},
        {"OK/Cancel, Escape", MB_OKCANCEL, "Escape", IDCANCEL},
        {"OK, Escape", MB_OK | MB_ICONINFORMATION, "Escape", IDOK},
    };
    for (const Case& box : cases) {
        SCOPED_TRACE(box.name);
        std::optional<MessageBoxAnswer> answer;
        bool looked = false;
        // The later key answers a box the first left open: No, or Ignore for Abort/Retry/Ignore.
        const std::string later = (box.style & MB_TYPEMASK) == MB_ABORTRETRYIGNORE ? "alt+i" : "alt+n";
        wxTimer driver;
        driver.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            const std::string window = ProgramWithServiceWindow("Question box");
            if (window.empty() || looked) {
                return;
            }
            looked = true;
            driver.Stop();
            const std::string limit =
                "timeout " + std::to_string(WithTimeFactor(std::chrono::seconds(20)).count());
            if (std::string(box.key) == "close") {
                ClickCloseButtonOf(window);
            } else {
                ShellCommand::Run(limit + " xdotool windowactivate --sync " + window +
                                  " key --clearmodifiers " + box.key);
            }
            // The box still open takes the later key; one already answered leaves it to the
            // main window, where Alt+N and Alt+I do nothing.
            if (!answer && !ProgramWithServiceWindow("Question box").empty()) {
                ShellCommand::Run(limit + " xdotool windowactivate --sync " + window +
                                  " key --clearmodifiers " + later);
            }
        });
        driver.Start(100);
        wxTheApp->CallAfter(
            [&] { answer = ShowMessageBox(u"Delete the file?", u"Question box", box.style); });
        ASSERT_TRUE(WaitUntil([&] { return answer.has_value(); })) << "the box was not answered";
        driver.Stop();
        EXPECT_EQ(*answer, box.expected);
    }
}

// The program's own questions with Escape pressed first: nothing is done, and the key after it (No)
// answers the question, which was still open. The scheduler's questions follow in the next test.
TEST_F(UiMessageBoxes, EscapeInTheProgramsQuestionsDoesNothing) {
    const std::string answered = folder / "answered";
    const auto script = [&](const char* buttons) {
        const std::u16string file = Larkwheel::Helper::Utf8ToWide(answered);
        return u"$answer = MessageBox.ShowQuestion(\"Delete the report?\", \"Script question\", " +
               Larkwheel::Helper::Utf8ToWide(buttons) +
               u")\r\nIf ($answer == BTN_YES) {\r\n    File.WriteUTF8(\"" + file +
               u"\", \"yes\")\r\n} ElseIf ($answer == BTN_NO) {\r\n    File.WriteUTF8(\"" + file +
               u"\", \"no\")\r\n} ElseIf ($answer == BTN_CANCEL) {\r\n    File.WriteUTF8(\"" + file +
               u"\", \"cancel\")\r\n}\r\n";
    };
    {
        SCOPED_TRACE("a script's Yes/No question");
        CLarkwheelSyntaxEditView* view = NewScript(script("BUTTONS_YES_NO"));
        ASSERT_NE(view, nullptr);
        KeysForWindow keys("Script question", {"Escape", "alt+n"});
        PressKey(WXK_F5);
        ASSERT_TRUE(WaitUntil([&] { return keys.Sent() && !view->GetRunner()->IsRunning(); }))
            << "the run did not end";
        EXPECT_EQ(TempFolder::Read(answered), "no") << "Escape answered the question";
        std::filesystem::remove(answered);
    }
    {
        SCOPED_TRACE("a script's Yes/No/Cancel question: Escape is Cancel, 0");
        CLarkwheelSyntaxEditView* view = NewScript(script("BUTTONS_YES_NO_CANCEL"));
        ASSERT_NE(view, nullptr);
        KeysForWindow keys("Script question", {"Escape"});
        PressKey(WXK_F5);
        ASSERT_TRUE(WaitUntil([&] { return keys.Sent() && !view->GetRunner()->IsRunning(); }))
            << "the run did not end";
        EXPECT_EQ(TempFolder::Read(answered), "cancel");
    }
    // Saves that ask first: of a file another program changed since it was loaded, and of a file
    // whose bytes the window's text cannot give back.
    const struct {
        const char* trace;
        const char* name;
        std::string loaded;
        std::string changedMeanwhile; // written by another program before the save; "" for none
    } saves[] = {
        {"the overwrite question of a file changed on disk", "changed.larkwheel", "$a = 1",
         "$a = 'the other program'"},
        {"the save of a file whose bytes the window's text cannot give back", "latin1.larkwheel",
         "$a = \"caf\xe9\"", ""},
    };
    for (const auto& save : saves) {
        SCOPED_TRACE(save.trace);
        const std::string path = folder.Write(save.name, save.loaded);
        CLarkwheelSyntaxEditView* view = OpenScript(path);
        ASSERT_NE(view, nullptr);
        view->GetEditCtrl()->SetFocus();
        view->GetEditCtrl()->DocumentEnd();
        Type(" + 2");
        ASSERT_TRUE(WaitUntil([&] { return view->GetEditCtrl()->GetModify(); }));
        const std::string stored = save.changedMeanwhile.empty() ? save.loaded : save.changedMeanwhile;
        if (!save.changedMeanwhile.empty()) {
            folder.Write(save.name, save.changedMeanwhile);
        }
        KeysForWindow keys("Larkwheel", {"Escape", "alt+n"});
        PressKey('S', wxMOD_CONTROL);
        ASSERT_TRUE(WaitUntil([&] { return keys.Sent(); })) << "no question came, or Escape answered it";
        ProcessEvents();
        EXPECT_EQ(TempFolder::Read(path), stored) << "the file was written";
        EXPECT_TRUE(view->GetEditCtrl()->GetModify());
    }
    {
        SCOPED_TRACE("the question before a link of another scheme opens");
        std::vector<std::u16string> launched;
        LinkLauncher before =
            SetLinkLauncher([&](const std::u16string& address) { launched.push_back(address); });
        KeysForWindow keys("Larkwheel", {"Escape", "alt+n"});
        bool asked = false;
        wxTheApp->CallAfter([&] {
            OpenLink(u"file:///etc/hosts");
            asked = true;
        });
        EXPECT_TRUE(WaitUntil([&] { return asked && keys.Sent(); }))
            << "no question came, or Escape answered it";
        EXPECT_TRUE(launched.empty()) << "the link was opened";
        SetLinkLauncher(std::move(before));
    }
    {
        SCOPED_TRACE("the exit question while a script runs");
        CLarkwheelSyntaxEditView* view = NewScript(u"MessageBox.ShowInfo(\"Still here\", \"Script wait\")");
        ASSERT_NE(view, nullptr);
        PressKey(WXK_F5);
        ASSERT_TRUE(WaitUntil([&] { return !ProgramWithServiceWindow("Script wait").empty(); }))
            << "the script's box did not show";
        KeysForWindow keys("Larkwheel", {"Escape", "alt+n"});
        Command(Ids::kExit);
        EXPECT_TRUE(keys.Sent()) << "the program did not ask";
        EXPECT_FALSE(Frame()->IsClosing()) << "Escape ended the program";
        EXPECT_TRUE(view->GetRunner()->IsRunning());
        KeysForWindow ok("Script wait", {"Return"});
        EXPECT_TRUE(WaitUntil([&] { return !view->GetRunner()->IsRunning(); })) << "the run did not end";
    }
}

// The scheduler's questions that have no Cancel, each with Escape pressed first: nothing is done,
// and the key after it (No) answers the question, which was still open. Each is asked as the user
// asks it, of a job, group, rule or run the service really holds, and what the service holds after
// the answer is read back.
TEST_F(UiMessageBoxes, EscapeInTheSchedulersQuestionsDoesNothing) {
    DataManager::Database& db = *UiDataContext::Instance().GetMainDb();
    auto names = Scheduler::SharedMem::MainDatabaseChannel(
        Larkwheel::Helper::Utf8ToWide(getenv("LARKWHEEL_SCHEDULER_INSTANCE")));
    // Another program on the same service.
    DataManager::SharedMemSqliteConnection other(std::make_unique<Scheduler::SharedMem::Client>(
        names.semaphore, names.mapping, names.serverEvent, names.clientEvent));
    // Each question has things of its own, so that one answered Yes leaves the others' in place: a
    // job at the top, a job in a group, a group with a job, a job with a rule a day ahead (it does
    // not run during the test) and a job whose script another program changes.
    const std::u16string loose = SaveJob(db, u"Loose", u"", u"$a = 1");
    const std::u16string nightly = SaveJob(db, u"Nightly", SaveGroup(db, u"Reports"), u"$a = 1");
    const std::u16string archive = SaveGroup(db, u"Archive");
    const std::u16string kept = SaveJob(db, u"Kept", archive, u"$a = 1");
    const std::u16string weekly = SaveJob(db, u"Weekly", SaveGroup(db, u"Rules"), u"$a = 1");
    const std::u16string rule = SaveRule(db, weekly, static_cast<int64_t>(std::time(nullptr)) + 24 * 3600);
    const std::u16string edited = SaveJob(db, u"Edited", u"", u"$a = 1");
    const auto exists = [&](auto object, const char16_t* key, const std::u16string& id) {
        object.SetField(key, id);
        return object.Exists(db);
    };
    const auto jobExists = [&](const std::u16string& id) {
        return exists(Scheduler::Db::Job(), u"JobID", id);
    };
    const auto groupExists = [&](const std::u16string& id) {
        return exists(Scheduler::Db::JobGroup(), u"JobGroupID", id);
    };

    struct Case {
        const char* name;
        std::function<void()> ask;   // brings the question up, as the user does
        std::function<void()> check; // after the answer: nothing was done
    };
    CLarkwheelSyntaxEditView* script = nullptr;
    size_t rulesShown = 0;
    const Case cases[] = {
        {"Delete in the Jobs view, a job selected",
         [&] {
             CJobsView* jobs = App().GetJobsView();
             ASSERT_NE(jobs, nullptr);
             ActivateView(jobs);
             ASSERT_TRUE(ClickUntilSelected(*jobs->GetList(), "Loose"));
             PressKey(WXK_DELETE);
         },
         [&] { EXPECT_TRUE(jobExists(loose)) << "the job was deleted"; }},
        {"Delete in the pane's tree, a job selected",
         [&] {
             ASSERT_TRUE(ClickUntilSelected(Tree(), "Nightly"));
             PressKey(WXK_DELETE);
         },
         [&] { EXPECT_TRUE(jobExists(nightly)) << "the job was deleted"; }},
        {"Delete in the pane's tree, a group selected",
         [&] {
             ASSERT_TRUE(ClickUntilSelected(Tree(), "Archive"));
             PressKey(WXK_DELETE);
         },
         [&] {
             EXPECT_TRUE(groupExists(archive)) << "the group was deleted";
             EXPECT_TRUE(jobExists(kept)) << "the group's job was deleted";
         }},
        {"Delete of a rule in the job's properties",
         [&] {
             ASSERT_TRUE(ClickUntilSelected(Tree(), "Weekly"));
             // The sheet is initialised, not shown; its Delete button's question shows on the desktop.
             SheetHook sheet([&](CJobProperties& properties) {
                 properties.SetActivePage(1);
                 CJobSchedulePage& page = properties.GetSchedulePage();
                 rulesShown = page.GetList()->GetCount();
                 page.GetList()->SetSelection(0);
                 page.PressDelete();
                 if (page.GetList()->GetCount() != rulesShown) {
                     ADD_FAILURE() << "the rule was taken from the sheet";
                 }
             });
             Command(Ids::kProperties);
             EXPECT_TRUE(sheet.shown) << "the sheet did not open";
         },
         [&] {
             EXPECT_EQ(rulesShown, 1u);
             EXPECT_TRUE(exists(Scheduler::Db::ScheduledItem(), u"ScheduledItemID", rule));
         }},
        {"Save of a job's script stored since by another program",
         [&] {
             App().OpenJobSyntax(edited);
             ProcessEvents();
             script = ActiveEditView();
             ASSERT_NE(script, nullptr);
             script->GetEditCtrl()->SetFocus();
             script->GetEditCtrl()->DocumentEnd();
             Type(" + 2");
             ASSERT_TRUE(WaitUntil([&] { return script->GetEditCtrl()->GetModify(); }));
             Scheduler::Db::Job job(edited, other);
             job.SetJobLarkwheelSource(u"$a = 'the other program'");
             job.Save(other);
             PressKey('S', wxMOD_CONTROL);
         },
         [&] {
             EXPECT_EQ(Scheduler::Db::Job(edited, other).GetJobLarkwheelSource(), u"$a = 'the other program'")
                 << "the other program's script was overwritten";
             EXPECT_TRUE(script->GetEditCtrl()->GetModify());
         }},
    };
    for (const Case& question : cases) {
        SCOPED_TRACE(question.name);
        std::optional<KeysForWindow> keys;
        keys.emplace("Larkwheel", std::vector<std::string>{"Escape", "alt+n"});
        question.ask();
        // A main window titled as the box would take the keys meant for it.
        EXPECT_NE(Frame()->GetTitle(), "Larkwheel");
        EXPECT_TRUE(WaitUntil([&] { return keys->Sent(); }))
            << "no question came, or Escape answered it and the key after it found no box";
        keys.reset();
        ProcessEvents();
        question.check();
    }

    SCOPED_TRACE("Cancel/abort of a running job in the Scheduled Jobs view");
    // The job runs while the flag says so; its rule comes due a few seconds after the service
    // starts again with its clock moved near it.
    const std::string flag = folder.Write("running", "run");
    const int64_t due = (static_cast<int64_t>(std::time(nullptr)) / 60 + 2) * 60;
    SaveRule(db,
             SaveJob(db, u"Forever", u"",
                     u"While (File.ReadUTF8(\"" + Larkwheel::Helper::Utf8ToWide(flag) +
                         u"\") == \"run\") {\r\n}\r\n"),
             due);
    RestartService(due - 5 - static_cast<int64_t>(std::time(nullptr)));
    CScheduledJobsView* scheduled = App().GetScheduledJobsView();
    ASSERT_NE(scheduled, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return StatusOf(*scheduled->GetList(), "Forever") == "Executing"; },
                          std::chrono::seconds(120)))
        << "the job did not run: " << StatusOf(*scheduled->GetList(), "Forever");
    ActivateView(scheduled);
    ASSERT_TRUE(ClickUntilSelected(*scheduled->GetList(), "Forever"));
    {
        KeysForWindow keys("Larkwheel", {"Escape", "alt+n"});
        Command(Ids::kCancelOccurrence);
        EXPECT_NE(Frame()->GetTitle(), "Larkwheel");
        EXPECT_TRUE(WaitUntil([&] { return keys.Sent(); }))
            << "no question came, or Escape answered it and the key after it found no box";
    }
    ProcessEvents();
    EXPECT_EQ(StatusOf(*scheduled->GetList(), "Forever"), "Executing");
    // The run ends on its own once the flag says so, as it would have: not aborted. The new text
    // comes whole, so that the script never reads a file half written.
    std::filesystem::rename(folder.Write("running.new", "stop"), flag);
    EXPECT_TRUE(WaitUntil([&] {
        const std::string status = StatusOf(*scheduled->GetList(), "Forever");
        return status != "Executing" && status != "Starting" && status != "Queued";
    })) << "the run did not end";
    EXPECT_EQ(StatusOf(*scheduled->GetList(), "Forever"), "Succeeded");
}

TEST_F(UiMessageBoxes, AShortBoxIsWideEnoughForItsCaption) {
    struct Case {
        std::u16string text;
        std::u16string caption;
        uint32_t style;
        const char* screenshot;
    };
    const Case cases[] = {
        {u"a", u"Larkwheel", MB_OK | MB_ICONINFORMATION, "message-box-short"},
        {u"Delete?", u"Larkwheel", MB_YESNO | MB_ICONQUESTION, "message-box-question"},
        {u"Done.", u"The scheduled jobs of the whole group were copied", MB_OK, "message-box-long-caption"},
    };
    for (const Case& box : cases) {
        const std::optional<int> width = ShownWidth(box.text, box.caption, box.style, box.screenshot);
        ASSERT_TRUE(width.has_value()) << Larkwheel::Helper::WideToUtf8(box.caption) << " was not shown";
        EXPECT_GE(*width, CaptionWidth(box.caption)) << Larkwheel::Helper::WideToUtf8(box.caption);
    }
}

// A CR LF is one line break: Make an EXE's report of the libraries it copied beside a program
// (Windows line ends, as its texts have) is as tall as the same text with line feeds, and fits a
// 1024x768 screen.
TEST_F(UiMessageBoxes, ACarriageReturnAndLineFeedIsOneLineBreak) {
    std::map<std::u16string, bool> copies;
    for (int library = 1; library <= 20; ++library) {
        copies[u"libexample" + Larkwheel::Helper::Utf8ToWide(std::to_string(library)) + u".so.1"] = true;
    }
    const std::u16string report = BuildMakeExeReport(copies).text;
    ASSERT_NE(report.find(u"\r\n"), std::u16string::npos);
    std::u16string withLineFeeds;
    for (char16_t c : report) {
        if (c != u'\r') {
            withLineFeeds += c;
        }
    }
    const std::optional<wxSize> windows =
        ShownSize(report, u"Larkwheel", MB_OK | MB_ICONINFORMATION, "make-exe-report");
    const std::optional<wxSize> unix =
        ShownSize(withLineFeeds, u"Larkwheel", MB_OK | MB_ICONINFORMATION, "lf-report");
    ASSERT_TRUE(windows && unix);
    EXPECT_EQ(windows->y, unix->y);
    EXPECT_LE(windows->y, 768 - 60) << "with its title bar, on a 1024x768 screen";
    EXPECT_LE(windows->x, 1024);
}

// A script waits on its box while the program stays usable: a click into the main window and keys
// reach it (Ctrl+N makes a new script, typing fills it), and the running script's window says it
// runs. Answering the box ends the run.
TEST_F(UiMessageBoxes, AScriptsBoxLeavesTheProgramUsable) {
    CLarkwheelSyntaxEditView* boxed =
        NewScript(u"$answer = MessageBox.ShowQuestion(\"Go on with the copy?\", \"Script question\", 2)");
    ASSERT_NE(boxed, nullptr);
    // A modal box would hold the test's own loop too: it is ended at once and the test fails.
    wxTimer modalWatch;
    modalWatch.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
        for (wxWindow* window : wxTopLevelWindows) {
            if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog != nullptr && dialog->IsModal()) {
                ADD_FAILURE() << "the script's box blocks the program: " << dialog->GetTitle();
                dialog->EndModal(wxID_CANCEL);
            }
        }
    });
    modalWatch.Start(200);
    PressKey(WXK_F5);
    std::string box;
    ASSERT_TRUE(WaitUntil([&] {
        ShellCommand found = ShellCommand::Run("xdotool search --onlyvisible --name '^Script question$'");
        box = found.exitCode == 0 ? found.output.substr(0, found.output.find('\n')) : "";
        return !box.empty();
    })) << "the script's box did not show";
    const std::string answer = "timeout " + std::to_string(WithTimeFactor(std::chrono::seconds(20)).count()) +
                               " xdotool windowactivate --sync " + box + " key --clearmodifiers Return";
    // A failed step still answers the box, so that the program can end.
    struct AnswerAtEnd {
        std::string command;
        ~AnswerAtEnd() {
            if (!command.empty()) {
                ShellCommand::Run(command);
            }
        }
    } answerAtEnd{answer};
    EXPECT_TRUE(boxed->GetRunner()->IsRunning());
    EXPECT_TRUE(WaitUntil([&] { return boxed->GetJobFrame()->GetCaptionText().Contains("running"); }))
        << boxed->GetJobFrame()->GetCaptionText();

    wxWindow* editor = boxed->GetEditCtrl();
    // Near the editor's lower left corner, away from the box in the middle of the main window.
    const wxPoint inside = editor->ClientToScreen(wxPoint(60, editor->GetClientSize().y - 15));
    WindowManager::ClickAt(inside.x, inside.y);
    ASSERT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == editor; }, std::chrono::seconds(20)))
        << "a click into the main window does not reach it while the box is open";
    PressKey('N', wxMOD_CONTROL);
    ASSERT_TRUE(WaitUntil([&] { return ActiveEditView() != nullptr && ActiveEditView() != boxed; }));
    CLarkwheelSyntaxEditView* other = ActiveEditView();
    Type("$typed = 1");
    EXPECT_TRUE(WaitUntil([&] { return other->GetEditCtrl()->GetText() == "$typed = 1"; }))
        << other->GetEditCtrl()->GetText();
    EXPECT_TRUE(boxed->GetRunner()->IsRunning()) << "the box is still waiting";

    answerAtEnd.command.clear();
    ASSERT_EQ(ShellCommand::Run(answer).exitCode, 0);
    EXPECT_TRUE(WaitUntil([&] { return !boxed->GetRunner()->IsRunning(); })) << "the run did not end";
    EXPECT_TRUE(WaitUntil([&] { return boxed->GetJobFrame()->GetCaptionText() == "Job"; }))
        << boxed->GetJobFrame()->GetCaptionText();
}

// A script's question outlives the script's window and a restart of the service: it waits for the
// user's answer, and that answer is the one the script gets.
TEST_F(UiMessageBoxes, AScriptsQuestionWaitsForTheUserAfterItsWindowClosedAndTheServiceRestarted) {
    const std::string report = folder.Write("report.txt", "kept");
    const std::string answeredNo = folder / "answered-no.txt";
    CLarkwheelSyntaxEditView* view = NewScript(
        u"$answer = MessageBox.ShowQuestion(\"Delete the report?\", \"Script question\", BUTTONS_YES_NO)\r\n"
        u"If ($answer == BTN_YES) {\r\n    File.Delete(\"" +
        Larkwheel::Helper::Utf8ToWide(report) +
        u"\")\r\n} ElseIf ($answer == BTN_NO) {\r\n    File.WriteUTF8(\"" +
        Larkwheel::Helper::Utf8ToWide(answeredNo) + u"\", \"no\")\r\n}\r\n");
    ASSERT_NE(view, nullptr);
    PressKey(WXK_F5);
    std::string box;
    const auto findBox = [&] {
        ShellCommand found = ShellCommand::Run("xdotool search --onlyvisible --name '^Script question$'");
        box = found.exitCode == 0 ? found.output.substr(0, found.output.find('\n')) : "";
        return !box.empty();
    };
    ASSERT_TRUE(WaitUntil(findBox)) << "the script's box did not show";
    const std::string answerNo = "timeout " +
                                 std::to_string(WithTimeFactor(std::chrono::seconds(20)).count()) +
                                 " xdotool windowactivate --sync " + box + " key --clearmodifiers alt+n";
    struct AnswerAtEnd {
        std::string command;
        ~AnswerAtEnd() {
            if (!command.empty()) {
                ShellCommand::Run(command);
            }
        }
    } answerAtEnd{answerNo};

    // The script's window closed by the close button of its tab.
    ASSERT_TRUE(ClickTabOf(view->GetFrame()));
    ASSERT_TRUE(WaitUntil([&] { return Frame()->GetActiveChild() == view->GetFrame(); }));
    const wxRect tab = TabOf(view->GetFrame());
    ClickAt(wxPoint(tab.GetRight() - 9, tab.GetTop() + tab.GetHeight() / 2));
    ASSERT_TRUE(WaitUntil([&] { return ScriptDocuments().empty(); })) << "the script's window did not close";
    RestartService(0);
    ProcessEvents();
    EXPECT_TRUE(findBox()) << "the box went without an answer";
    EXPECT_EQ(ScriptRunner::RunningWorkers(), 1) << "the run did not wait";

    answerAtEnd.command.clear();
    ASSERT_EQ(ShellCommand::Run(answerNo).exitCode, 0);
    EXPECT_TRUE(WaitUntil([&] { return ScriptRunner::RunningWorkers() == 0; })) << "the run did not end";
    EXPECT_TRUE(std::filesystem::exists(answeredNo)) << "the script did not get the user's No";
    EXPECT_TRUE(std::filesystem::exists(report));
}

// Two scripts ask at once: the second box opens clear of the first, whose question and buttons
// stay in sight, whichever way the window manager frames them.
TEST_F(UiMessageBoxes, ASecondScriptsBoxLeavesTheFirstInSight) {
    struct Box {
        const char* caption;
        int buttons; // boxes of different widths: their middles are not in the same place
        std::string window;
        int x = 0, y = 0, width = 0, height = 0;
    };
    Box shown[] = {{"First question", 2, ""}, {"Second question", 3, ""}};
    std::string answerAll;
    struct AnswerAtEnd {
        std::string* commands;
        ~AnswerAtEnd() { ShellCommand::Run(*commands); }
    } answerAtEnd{&answerAll};
    for (Box& box : shown) {
        CLarkwheelSyntaxEditView* view = NewScript(
            u"$answer = MessageBox.ShowQuestion(\"Go on?\", \"" + Larkwheel::Helper::Utf8ToWide(box.caption) +
            u"\", " + Larkwheel::Helper::Utf8ToWide(std::to_string(box.buttons)) + u")");
        ASSERT_NE(view, nullptr);
        PressKey(WXK_F5);
        ASSERT_TRUE(WaitUntil([&] {
            ShellCommand found =
                ShellCommand::Run("xdotool search --onlyvisible --name '^" + std::string(box.caption) + "$'");
            box.window = found.exitCode == 0 ? found.output.substr(0, found.output.find('\n')) : "";
            return !box.window.empty();
        })) << box.caption
            << " did not show";
        answerAll += "timeout " + std::to_string(WithTimeFactor(std::chrono::seconds(20)).count()) +
                     " xdotool windowactivate --sync " + box.window + " key --clearmodifiers Return; ";
        // Where the window manager put it, once it stays there.
        std::string last;
        ASSERT_TRUE(WaitUntil([&] {
            const std::string info = ShellCommand::Run("xwininfo -id " + box.window).output;
            const bool settled = info == last;
            last = info;
            return settled && !info.empty();
        }));
        const auto numberAfter = [&](const std::string& label) {
            return std::atoi(last.c_str() + last.find(label) + label.size());
        };
        box.x = numberAfter("Absolute upper-left X:");
        box.y = numberAfter("Absolute upper-left Y:");
        box.width = numberAfter("Width:");
        box.height = numberAfter("Height:");
    }
    LayoutCheck::SaveScreenshot("two-script-boxes", [] {});
    const wxRect first(shown[0].x, shown[0].y, shown[0].width, shown[0].height);
    const wxRect second(shown[1].x, shown[1].y, shown[1].width, shown[1].height);
    EXPECT_FALSE(first.Intersects(second)) << "the second box covers the first's question or buttons";
    ShellCommand::Run(answerAll);
    answerAll.clear();
    EXPECT_TRUE(WaitUntil([] { return ScriptRunner::RunningWorkers() == 0; })) << "the runs did not end";
}

} // namespace
