// The scheduler's views and panes in the program as its real start-up makes them: the two views as
// document windows, the two panes, the commands of the frame that reach them, their context
// menus, a command that fails, and the program's exit while they load.
#include "app/application/SchedulerUIApp.h"
#include "app/editor/SyntaxDoc.h"
#include "app/editor/SyntaxEditCtrl.h"
#include "app/editor/SyntaxEditView.h"
#include "app/fixtures/AppFixture.h"
#include "app/fixtures/StoredJobs.h"
#include "app/frame/MainFrame.h"
#include "app/resources/ResourceIds.h"
#include "app/settings/RegistrySettings.h"
#include "data/ChannelProtocol.h"
#include "data/SchedulerException.h"
#include "data/SharedMemSqliteConnection.h"
#include "data/db/Job.h"
#include "data/db/JobGroup.h"
#include "helpers/Exception.h"
#include "helpers/NewGuidText.h"
#include "helpers/QuorvaneException.h"
#include "helpers/TextConversion.h"
#include "scheduler_ui/context/UiDataContext.h"
#include "scheduler_ui/fixtures/WidgetActions.h"
#include "scheduler_ui/groups/JobGroupDlg.h"
#include "scheduler_ui/panes/JobGroupsDockPane.h"
#include "scheduler_ui/panes/LogsPane.h"
#include "scheduler_ui/panes/SimpleLogListAll.h"
#include "scheduler_ui/properties/JobPage.h"
#include "scheduler_ui/properties/JobProperties.h"
#include "scheduler_ui/properties/JobScheduleOneOffPage.h"
#include "scheduler_ui/properties/JobSchedulePage.h"
#include "scheduler_ui/properties/JobSchedulePage1.h"
#include "scheduler_ui/properties/JobSchedulingSheet.h"
#include "scheduler_ui/views/JobsView.h"
#include "scheduler_ui/views/ScheduledJobsView.h"
#include "support/DialogDriver.h"
#include "support/TreeItems.h"
#include "wx_common/DateField.h"
#include "wx_common/TimePicker.h"
#include "wx_common/WxText.h"

#include <wx/aui/aui.h>
#include <wx/datectrl.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/timectrl.h>
#include <wx/treectrl.h>

#include <ctime>
#include <functional>
#include <gtk/gtk.h>
#include <map>
#include <set>

namespace {

using Larkwheel::Helper::Utf8ToWide;

// Every assertion of wxWidgets while it is installed, which a test expects to stay empty.
std::vector<std::string>& Assertions() {
    static std::vector<std::string> failed;
    return failed;
}

void RecordAssertion(const wxString& file, int line, const wxString&, const wxString& condition,
                     const wxString& message) {
    Assertions().push_back(file.ToStdString() + ":" + std::to_string(line) + " " + condition.ToStdString() +
                           " " + message.ToStdString());
}

class SchedulerViewsAndPanes : public AppFixture {
protected:
    // A connection of the test's own to the program's scheduler service.
    std::unique_ptr<DataManager::SharedMemSqliteConnection> Connect() {
        auto names =
            Scheduler::SharedMem::MainDatabaseChannel(Utf8ToWide(getenv("LARKWHEEL_SCHEDULER_INSTANCE")));
        return std::make_unique<DataManager::SharedMemSqliteConnection>(
            std::make_unique<Scheduler::SharedMem::Client>(names.semaphore, names.mapping, names.serverEvent,
                                                           names.clientEvent));
    }

    CJobGroupsDockPane* Pane() { return Frame()->GetJobGroupsPane(); }
    CJobGroupsTreeCtrl& Tree() { return *Pane()->GetTree(); }

    // Waits until the pane's tree shows the item, then selects it and gives the tree the focus.
    bool SelectInPane(const wxString& text) {
        wxTreeItemId item;
        if (!WaitUntil([&] {
                item = FindTreeItem(Tree(), Tree().GetRootItem(), text);
                return item.IsOk();
            })) {
            return false;
        }
        Tree().SetFocus();
        Tree().SelectItem(item);
        ProcessEvents();
        return true;
    }
};

// ScheduledJobsViewOff x JobsViewOff -> the views that open; the panes are there in every case.
struct ViewsCase {
    bool scheduledJobsOff;
    bool jobsOff;
};

class ViewsAtStart : public SchedulerViewsAndPanes, public testing::WithParamInterface<ViewsCase> {};

TEST_P(ViewsAtStart, OpenUnlessRecordedClosedBesideBothPanes) {
    const ViewsCase c = GetParam();
    RegistrySettings::Instance().SetScheduledJobsViewOff(c.scheduledJobsOff);
    RegistrySettings::Instance().SetJobsViewOff(c.jobsOff);
    ASSERT_TRUE(StartApp());

    EXPECT_EQ(App().GetScheduledJobsView() != nullptr, !c.scheduledJobsOff);
    EXPECT_EQ(App().GetJobsView() != nullptr, !c.jobsOff);
    wxAuiManager& panes = Frame()->GetPaneManager();
    for (const char* name : {"JobGroups", "Logs"}) {
        ASSERT_TRUE(panes.GetPane(name).IsOk()) << name;
        EXPECT_TRUE(panes.GetPane(name).IsShown()) << name;
    }
    EXPECT_NE(dynamic_cast<CJobGroupsDockPane*>(panes.GetPane("JobGroups").window), nullptr);
    EXPECT_NE(dynamic_cast<COutputWnd*>(panes.GetPane("Logs").window), nullptr);
    EXPECT_EQ(panes.GetPane("JobGroups").dock_direction, wxAUI_DOCK_LEFT);
    EXPECT_EQ(panes.GetPane("Logs").dock_direction, wxAUI_DOCK_BOTTOM);

    EXPECT_TRUE(IsEnabled(Ids::kViewJobs));
    EXPECT_EQ(IsChecked(Ids::kViewJobs), !c.jobsOff);
    EXPECT_TRUE(IsEnabled(Ids::kViewScheduledJobs));
    EXPECT_EQ(IsChecked(Ids::kViewScheduledJobs), !c.scheduledJobsOff);
    EXPECT_TRUE(IsChecked(Ids::kViewJobGroups));
    EXPECT_TRUE(IsChecked(Ids::kViewLogs));
    EXPECT_TRUE(IsEnabled(Ids::kRefresh));

    // The program's own exit records nothing: the next start shows the same views.
    ExitApp();
    EXPECT_EQ(RegistrySettings::Instance().ScheduledJobsViewOff(), c.scheduledJobsOff);
    EXPECT_EQ(RegistrySettings::Instance().JobsViewOff(), c.jobsOff);
}

INSTANTIATE_TEST_SUITE_P(Settings, ViewsAtStart,
                         testing::Values(ViewsCase{false, false}, ViewsCase{true, false},
                                         ViewsCase{false, true}, ViewsCase{true, true}));

TEST_F(SchedulerViewsAndPanes, TheUsersCloseOfAViewIsRecordedAndTheViewMenuOpensItAgain) {
    ASSERT_TRUE(StartApp());
    ASSERT_NE(App().GetJobsView(), nullptr);
    App().GetJobsView()->GetParent()->Close(); // the tab's close button
    ASSERT_TRUE(WaitUntil([&] { return App().GetJobsView() == nullptr; }));
    EXPECT_TRUE(RegistrySettings::Instance().JobsViewOff());
    EXPECT_FALSE(IsChecked(Ids::kViewJobs));

    Command(Ids::kViewJobs);
    ASSERT_NE(App().GetJobsView(), nullptr);
    EXPECT_FALSE(RegistrySettings::Instance().JobsViewOff());
    EXPECT_TRUE(IsChecked(Ids::kViewJobs));

    Command(Ids::kViewJobs); // the menu's close does not record it
    EXPECT_EQ(App().GetJobsView(), nullptr);
    EXPECT_FALSE(RegistrySettings::Instance().JobsViewOff());
}

TEST_F(SchedulerViewsAndPanes, TheFramesCommandsActOnTheJobSelectedInThePane) {
    ASSERT_TRUE(StartApp());
    std::u16string job;
    {
        DataManager::Database& database = *UiDataContext::Instance().GetMainDb();
        job = SaveJob(database, u"Nightly", SaveGroup(database, u"Reports"));
    }
    ASSERT_TRUE(SelectInPane("Nightly"));
    ASSERT_EQ(Tree().GetSelectedJobId(), job);
    for (int command : {Ids::kDelete, Ids::kProperties, Ids::kEditJobSyntax}) {
        EXPECT_TRUE(IsEnabled(command)) << command;
    }

    DialogDriver dialogs; // cancels the sheet
    Command(Ids::kProperties);
    EXPECT_EQ(dialogs.unexpected, std::vector<wxString>{"Job Properties"});

    Command(Ids::kEditJobSyntax);
    std::vector<CLarkwheelSyntaxDoc*> scripts = ScriptDocuments();
    ASSERT_EQ(scripts.size(), 1u);
    EXPECT_EQ(scripts[0]->GetJobId(), job);

    ASSERT_TRUE(SelectInPane("Nightly"));
    answers.push_back(Platform::IDYES);
    Command(Ids::kDelete);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, u"Are you sure you want to delete the Job 'Nightly'?");
    EXPECT_TRUE(WaitUntil([&] { return !FindTreeItem(Tree(), Tree().GetRootItem(), "Nightly").IsOk(); }));
    Scheduler::Db::Job deleted;
    deleted.SetField(u"JobID", job);
    EXPECT_FALSE(deleted.Exists(*UiDataContext::Instance().GetMainDb()));

    // With a group selected: Properties and Delete, not Edit Job Syntax.
    ASSERT_TRUE(SelectInPane("Reports"));
    EXPECT_TRUE(IsEnabled(Ids::kProperties));
    EXPECT_TRUE(IsEnabled(Ids::kDelete));
    EXPECT_FALSE(IsEnabled(Ids::kEditJobSyntax));
}

// A key pressed while the control has the focus.
void PressKeyIn(wxWindow* control, int keyCode, bool alt = false) {
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = keyCode;
    key.SetAltDown(alt);
    key.SetEventObject(control);
    control->GetEventHandler()->ProcessEvent(key);
}

TEST_F(SchedulerViewsAndPanes, DelAndAltEnterActInTheTreeAndInTheJobsList) {
    ASSERT_TRUE(StartApp());
    {
        DataManager::Database& database = *UiDataContext::Instance().GetMainDb();
        SaveJob(database, u"Nightly", SaveGroup(database, u"Reports"));
    }
    ASSERT_TRUE(SelectInPane("Nightly"));
    DialogDriver dialogs; // cancels the sheet
    PressKeyIn(&Tree(), WXK_RETURN, true);
    EXPECT_EQ(dialogs.unexpected, std::vector<wxString>{"Job Properties"});
    answers.push_back(Platform::IDNO);
    PressKeyIn(&Tree(), WXK_DELETE);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, u"Are you sure you want to delete the Job 'Nightly'?");

    CJobsView* jobs = App().GetJobsView();
    ASSERT_TRUE(WaitUntil([&] { return jobs->GetList()->GetItemCount() == 2; })); // "..", Reports
    jobs->GetList()->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    answers.push_back(Platform::IDNO);
    PressKeyIn(jobs->GetList(), WXK_DELETE);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, u"Are you sure you want to delete the selected Job(s) and/or Job Group(s)?");
}

// Opens the context menu of `control` as a right click does and answers the enabled state of each
// of its items, which `look` also sees while the menu shows; the menu is closed as soon as it shows.
std::map<int, bool> OpenContextMenu(wxWindow* control, wxWindow* owner,
                                    const std::function<void(wxMenuItem&)>& look = {}) {
    std::map<int, bool> items;
    bool opened = false;
    auto onOpen = [&](wxMenuEvent& event) {
        if (wxMenu* menu = event.GetMenu(); menu != nullptr && !opened) {
            opened = true;
            for (wxMenuItem* item : menu->GetMenuItems()) {
                if (!item->IsSeparator()) {
                    items[item->GetId()] = item->IsEnabled();
                    if (look) {
                        look(*item);
                    }
                }
            }
            gtk_menu_popdown(GTK_MENU(menu->m_menu));
        }
        event.Skip();
    };
    owner->Bind(wxEVT_MENU_OPEN, onOpen);
    // As the menu key opens it: on the selection, at the mouse.
    wxContextMenuEvent event(wxEVT_CONTEXT_MENU, control->GetId(), wxDefaultPosition);
    event.SetEventObject(control);
    control->GetEventHandler()->ProcessEvent(event);
    owner->Unbind(wxEVT_MENU_OPEN, onOpen);
    return items;
}

TEST_F(SchedulerViewsAndPanes, ContextMenusOpenWithoutAssertionsAndEnableTheirItemsByTheRules) {
    ASSERT_TRUE(StartApp());
    {
        DataManager::Database& database = *UiDataContext::Instance().GetMainDb();
        SaveJob(database, u"Nightly", SaveGroup(database, u"Reports"));
    }
    ASSERT_TRUE(SelectInPane("Nightly"));
    wxAssertHandler_t previous = wxSetAssertHandler(RecordAssertion);

    std::map<int, bool> pane = OpenContextMenu(&Tree(), Pane());
    EXPECT_EQ(pane, (std::map<int, bool>{{Ids::kNewJobGroup, true},
                                         {Ids::kNewJob, true},
                                         {Ids::kDelete, true},
                                         {Ids::kEditJobSyntax, true},
                                         {Ids::kProperties, true}}));
    ASSERT_TRUE(SelectInPane("Reports"));
    pane = OpenContextMenu(&Tree(), Pane());
    EXPECT_FALSE(pane[Ids::kEditJobSyntax]) << "a group has no script";

    CJobsView* jobs = App().GetJobsView();
    ASSERT_NE(jobs, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return jobs->GetList()->GetItemCount() == 2; })); // "..", Reports
    // Nothing selected: only the new-item commands.
    EXPECT_EQ(OpenContextMenu(jobs->GetList(), jobs), (std::map<int, bool>{{Ids::kNewJob, true},
                                                                           {Ids::kDelete, false},
                                                                           {Ids::kEditJobSyntax, false},
                                                                           {Ids::kProperties, false}}));

    CScheduledJobsView* scheduled = App().GetScheduledJobsView();
    ASSERT_NE(scheduled, nullptr);
    EXPECT_EQ(OpenContextMenu(scheduled->GetList(), scheduled),
              (std::map<int, bool>{{Ids::kScheduledJobProperties, false},
                                   {Ids::kCancelOccurrence, false},
                                   {Ids::kJobStatus, false}}));

    wxSetAssertHandler(previous);
    EXPECT_TRUE(Assertions().empty()) << Assertions().front();
}

// The pixels of a menu item's picture; empty when it has none.
std::string PictureOf(const wxMenuItem& item) {
    wxBitmap bitmap = item.GetBitmap();
    if (!bitmap.IsOk()) {
        return {};
    }
    wxImage image = bitmap.ConvertToImage();
    return std::string(reinterpret_cast<const char*>(image.GetData()),
                       static_cast<size_t>(image.GetWidth() * image.GetHeight() * 3));
}

// Whether GTK shows the item with an image widget (its menu-images setting may still hide it); an
// item whose picture was set after its widget was made has none.
bool HasImageWidget(const wxMenuItem& item) {
    GtkWidget* widget = item.GetMenuItem();
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    return widget != nullptr && GTK_IS_IMAGE_MENU_ITEM(widget) &&
           gtk_image_menu_item_get_image(GTK_IMAGE_MENU_ITEM(widget)) != nullptr;
    G_GNUC_END_IGNORE_DEPRECATIONS
}

TEST_F(SchedulerViewsAndPanes, TheMenusAndContextMenusShowTheImagesOfTheirCommands) {
    ASSERT_TRUE(StartApp());
    // The picture of each item, by command, of the main menu and of the context menus as they show.
    std::map<int, std::string> pictures;
    std::set<int> withWidget;
    auto look = [&](const wxMenuItem& item) {
        pictures[item.GetId()] = PictureOf(item);
        if (item.GetBitmap().IsOk()) {
            EXPECT_EQ(item.GetBitmap().GetSize(), wxSize(16, 16)) << item.GetItemLabelText();
        }
        if (HasImageWidget(item)) {
            withWidget.insert(item.GetId());
        }
    };
    for (size_t i = 0; i < Frame()->GetMenuBar()->GetMenuCount(); ++i) {
        for (wxMenuItem* item : Frame()->GetMenuBar()->GetMenu(i)->GetMenuItems()) {
            for (wxMenuItem* inner :
                 item->IsSubMenu() ? item->GetSubMenu()->GetMenuItems() : wxMenuItemList()) {
                look(*inner);
            }
            look(*item);
        }
    }
    std::map<int, std::string> menuBar = pictures;
    OpenContextMenu(&Tree(), Pane(), look);
    ASSERT_TRUE(WaitUntil([&] { return App().GetScheduledJobsView() != nullptr; }));
    OpenContextMenu(App().GetScheduledJobsView()->GetList(), App().GetScheduledJobsView(), look);

    // The commands of the image strip: each has a picture of its own, shown in an image widget.
    const int withImages[] = {Ids::kNewLarkwheelFile,
                              Ids::kNewJob,
                              Ids::kNewJobGroup,
                              Ids::kOpen,
                              Ids::kSave,
                              Ids::kProperties,
                              Ids::kScheduledJobProperties,
                              Ids::kDelete,
                              Ids::kEditJobSyntax,
                              Ids::kCheckJobSyntax,
                              Ids::kRunJob,
                              Ids::kCancelOccurrence,
                              Ids::kRefresh};
    std::set<std::string> distinct;
    for (int command : withImages) {
        ASSERT_EQ(pictures.count(command), 1u) << command;
        EXPECT_FALSE(pictures[command].empty()) << command;
        EXPECT_EQ(withWidget.count(command), 1u) << command;
        distinct.insert(pictures[command]);
    }
    EXPECT_EQ(distinct.size(), std::size(withImages));
    // The context menus show the main menu's pictures for the same commands.
    EXPECT_EQ(pictures[Ids::kNewJob], menuBar[Ids::kNewJob]);
    // Commands outside the strip show none.
    for (int command : {Ids::kSaveAs, Ids::kOptions, Ids::kAbout, Ids::kViewJobs, Ids::kJobStatus}) {
        ASSERT_EQ(pictures.count(command), 1u) << command;
        EXPECT_TRUE(pictures[command].empty()) << command;
    }
}

// A command that fails with any exception: its message is shown with the error icon and the program
// goes on. The program's own three families are std::exceptions whose what() is their message.
struct CommandFailureCase {
    const char* family;
    std::function<void()> fail;
    std::u16string shown;
};

// Names the case in test listings, in place of its bytes.
void PrintTo(const CommandFailureCase& c, std::ostream* out) {
    *out << c.family;
}

class CommandFailure : public SchedulerViewsAndPanes,
                       public testing::WithParamInterface<CommandFailureCase> {};

TEST_P(CommandFailure, IsShownAndTheProgramGoesOn) {
    ASSERT_TRUE(StartApp());
    // A command of the frame's own (the application's commands reach the application first).
    Frame()->Bind(
        wxEVT_MENU, [](wxCommandEvent&) { GetParam().fail(); }, Ids::kViewStatusBar);
    wxCommandEvent event(wxEVT_MENU, Ids::kViewStatusBar);
    event.SetEventObject(Frame());
    Frame()->HandleWindowEvent(event); // as the menu sends it
    ProcessEvents();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, GetParam().shown);
    EXPECT_EQ(boxes[0].icon, Platform::MessageBoxIcon::Error);
    ASSERT_NE(Frame(), nullptr);
    EXPECT_TRUE(Frame()->IsShown());
}

INSTANTIATE_TEST_SUITE_P(
    EachFamily, CommandFailure,
    testing::Values(
        CommandFailureCase{"Standard", [] { throw std::runtime_error("the disk is full"); },
                           u"the disk is full"},
        CommandFailureCase{
            "Scheduler",
            [] { throw Scheduler::Exception(Scheduler::Exception::kInvalidRow, u"JobInstance not found."); },
            u"JobInstance not found."},
        // Beyond ASCII: the message reaches the box unchanged through what()'s UTF-8.
        CommandFailureCase{"Helper", [] { throw Larkwheel::Helper::Exception(u"Größe \u2260 0 \U0001F600"); },
                           u"Größe \u2260 0 \U0001F600"},
        CommandFailureCase{"Quorvane", [] { throw Quorvane::Exception(u"Failed to create event"); },
                           u"Failed to create event"}),
    [](const testing::TestParamInfo<CommandFailureCase>& info) { return std::string(info.param.family); });

// The program ends while the pane, the Jobs view and the Logs pane load a large database: the
// threads that wait on the updater's event end before it goes, whatever the order of the windows.
class ExitWhileLoading : public SchedulerViewsAndPanes, public testing::WithParamInterface<int> {};

TEST_P(ExitWhileLoading, EndsCleanly) {
    {
        std::unique_ptr<DataManager::SharedMemSqliteConnection> database = Connect();
        constexpr int kJobs = 25000;
        constexpr int kBatch = 500;
        std::u16string group = SaveGroup(*database, u"Bulk");
        // The rows Job::Save writes, a batch to a statement: saved one by one they took most of
        // the test's processor time in the sanitizer build.
        for (int first = 0; first < kJobs; first += kBatch) {
            std::u16string insert =
                u"INSERT INTO Jobs(JobID,JobName,JobDescription,JobLarkwheelSource,JobGroupID,IsActive) "
                u"VALUES ";
            for (int i = first; i < first + kBatch; ++i) {
                insert += (i == first ? u"('" : u",('") + Utf8ToWide(NewGuidText()) + u"','Job " +
                          Utf8ToWide(std::to_string(i)) + u"','',''," +
                          (i % 2 ? u"'" + group + u"'" : std::u16string(u"NULL")) + u",1)";
            }
            database->Execute(insert);
        }
    }
    ASSERT_TRUE(StartApp());
    // The pane's and the view's loads follow the updater's: the exit comes while they run, a little
    // later with each repetition (on a fast machine the last ones may come after the loads ended).
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(150 * GetParam());
    WaitUntil([&] { return std::chrono::steady_clock::now() > until; });
    ExitApp();
    EXPECT_EQ(UiDataContext::Instance().GetUpdater(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Repeated, ExitWhileLoading, testing::Range(0, 5));

// A user's day with the scheduler, on the real program and its own service: what the user sees in
// the trees, lists and the log at each step. The service's clock stands an hour back while the user
// makes the jobs, so that nothing comes due before they are complete however long that takes on a
// busy computer (a run that starts between a job's save and its script's runs the empty script);
// then the service starts again with its clock just before the jobs' minute.
class UsersDay : public SchedulerViewsAndPanes {
protected:
    void SetUp() override {
        due = (static_cast<int64_t>(std::time(nullptr)) / 60 + 2) * 60; // a whole minute ahead
        setenv("LARKWHEEL_TEST_CLOCK_OFFSET", "-3600", 1);
        SchedulerViewsAndPanes::SetUp();
        unsetenv("LARKWHEEL_TEST_CLOCK_OFFSET");
    }

    // The service again, its clock a few seconds before `due`.
    void BringTheServiceClockToDue() { RestartService(due - 5 - static_cast<int64_t>(std::time(nullptr))); }

    // The rows of a list as the user reads them.
    static std::vector<std::vector<std::string>> RowsOf(wxListCtrl& list) {
        std::vector<std::vector<std::string>> rows;
        for (long row = 0; row < list.GetItemCount(); ++row) {
            std::vector<std::string> cells;
            for (int column = 0; column < list.GetColumnCount(); ++column) {
                cells.push_back(list.GetItemText(row, column).ToStdString());
            }
            rows.push_back(cells);
        }
        return rows;
    }

    // The statuses of the job's occurrences in the Scheduled Jobs view, latest first.
    std::vector<std::string> StatusesOf(const std::string& job) {
        std::vector<std::string> statuses;
        for (const auto& row : RowsOf(*App().GetScheduledJobsView()->GetList())) {
            if (row.at(0) == job) {
                statuses.push_back(row.at(2));
            }
        }
        return statuses;
    }

    // Selects the only row of the list whose cells satisfy the test.
    static void SelectRow(wxListCtrl& list,
                          const std::function<bool(const std::vector<std::string>&)>& test) {
        std::vector<std::vector<std::string>> rows = RowsOf(list);
        for (long row = 0; row < static_cast<long>(rows.size()); ++row) {
            list.SetItemState(row, test(rows[row]) ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
        }
    }

    void Activate(wxWindow* viewWindow) {
        static_cast<wxAuiMDIChildFrame*>(viewWindow->GetParent())->Activate();
        ProcessEvents();
    }

    // A new job in the group selected in the pane, through the properties sheet with a one-off
    // rule made in the wizard; its script typed in the editor that opens after the save.
    void NewJob(const wxString& name, const std::vector<int64_t>& times, const std::u16string& script) {
        dialogs.Expect([&](wxDialog& dialog) {
            auto& sheet = dynamic_cast<CJobProperties&>(dialog);
            sheet.GetJobPage().GetNameEdit()->SetValue(name);
            sheet.SetActivePage(1);
            for (size_t i = 0; i < times.size(); ++i) {
                sheet.GetSchedulePage().PressAdd(); // the wizard below
            }
            sheet.PressOk();
            return sheet.GetEndResult();
        });
        for (int64_t time : times) {
            dialogs.Expect([time](wxDialog& dialog) {
                auto& wizard = dynamic_cast<CJobSchedulingSheet&>(dialog);
                ClickRadio(wizard.GetFirstPage().GetChoice().Button(CJobSchedulePage1::kOneOffKind));
                wizard.PressNext();
                CJobScheduleOneOffPage& page = wizard.GetFirstPage().GetOneOffPage();
                wxDateTime when(static_cast<time_t>(time));
                page.GetDatePicker()->SetDate(when.GetDateOnly());
                page.GetTimePicker()->SetTime(when.GetHour(), when.GetMinute());
                wizard.PressFinish();
                return wizard.GetEndResult();
            });
        }
        Command(Ids::kNewJob);
        CLarkwheelSyntaxEditView* editor = ActiveEditView();
        ASSERT_NE(editor, nullptr) << "the editor opens after the save";
        editor->GetEditCtrl()->AddText(ToWx(script)); // an edit, as typing it is
        Command(Ids::kSave);
    }

    int64_t due = 0;
    DialogDriver dialogs;
};

TEST_F(UsersDay, GroupJobsRunsAbortCancelDelete) {
    ASSERT_TRUE(StartApp());

    // A new group, from the File menu.
    dialogs.Expect([](wxDialog& dialog) {
        auto& groupDialog = dynamic_cast<CJobGroupDlg&>(dialog);
        groupDialog.GetNameEdit()->SetValue("Reports");
        groupDialog.PressOk();
        return groupDialog.GetEndResult();
    });
    Command(Ids::kNewJobGroup);
    ASSERT_TRUE(SelectInPane("Reports"));

    // Two jobs in it: one that runs at the minute (and again an hour later), one that runs forever.
    NewJob("Nightly", {due, due + 3600}, u"$a = 1\r\n");
    ASSERT_TRUE(SelectInPane("Reports"));
    NewJob("Forever", {due}, u"$i = 0\r\nWhile ($i >= 0) {\r\n$i = $i + 1\r\n}\r\n");
    EXPECT_TRUE(dialogs.AllHandled());
    EXPECT_TRUE(dialogs.unexpected.empty());
    EXPECT_TRUE(boxes.empty()) << Larkwheel::Helper::WideToUtf8(boxes.front().text);

    // The occurrences show, all waiting.
    CScheduledJobsView* scheduled = App().GetScheduledJobsView();
    ASSERT_NE(scheduled, nullptr);
    ASSERT_TRUE(WaitUntil([&] {
        return StatusesOf("Nightly") == std::vector<std::string>{"Scheduled", "Scheduled"} &&
               StatusesOf("Forever") == std::vector<std::string>{"Scheduled"};
    })) << "Nightly: "
        << ::testing::PrintToString(StatusesOf("Nightly"))
        << ", Forever: " << ::testing::PrintToString(StatusesOf("Forever"));

    // At the minute both run: one to its end, the other on and on.
    BringTheServiceClockToDue();
    ASSERT_TRUE(WaitUntil(
        [&] {
            return StatusesOf("Nightly") == std::vector<std::string>{"Scheduled", "Succeeded"};
        },
        std::chrono::seconds(120)));
    ASSERT_TRUE(WaitUntil([&] { return StatusesOf("Forever") == std::vector<std::string>{"Executing"}; }))
        << "Forever: " << ::testing::PrintToString(StatusesOf("Forever"));
    // The run's log rows in the Logs pane.
    EXPECT_TRUE(WaitUntil([&] {
        for (const auto& row : RowsOf(*Frame()->GetLogsPane()->GetAllList())) {
            if (row.at(2).find("Nightly") != std::string::npos) {
                return true;
            }
        }
        return false;
    }));

    // The endless run is aborted from the Scheduled Jobs view.
    Activate(scheduled);
    SelectRow(*scheduled->GetList(), [](const auto& row) { return row.at(0) == "Forever"; });
    answers.push_back(Platform::IDYES);
    Command(Ids::kCancelOccurrence);
    EXPECT_TRUE(WaitUntil([&] { return StatusesOf("Forever") == std::vector<std::string>{"Aborted"}; },
                          std::chrono::seconds(60)))
        << StatusesOf("Forever").front();

    // The pending occurrence an hour later is cancelled.
    SelectRow(*scheduled->GetList(),
              [](const auto& row) { return row.at(0) == "Nightly" && row.at(2) == "Scheduled"; });
    answers.push_back(Platform::IDYES);
    Command(Ids::kCancelOccurrence);
    EXPECT_TRUE(WaitUntil([&] {
        return StatusesOf("Nightly") == std::vector<std::string>{"Cancelled", "Succeeded"};
    }));

    // The job is deleted from the Jobs view.
    CJobsView* jobs = App().GetJobsView();
    ASSERT_NE(jobs, nullptr);
    Activate(jobs);
    ASSERT_TRUE(WaitUntil([&] { return RowsOf(*jobs->GetList()).size() == 2; })); // "..", Reports
    wxListEvent doubleClick(wxEVT_LIST_ITEM_ACTIVATED, jobs->GetList()->GetId()); // on "Reports"
    doubleClick.m_itemIndex = 1;
    doubleClick.SetEventObject(jobs->GetList());
    jobs->GetList()->GetEventHandler()->ProcessEvent(doubleClick);
    ASSERT_TRUE(WaitUntil([&] { return RowsOf(*jobs->GetList()).size() == 3; })); // "..", the two jobs
    SelectRow(*jobs->GetList(), [](const auto& row) { return row.at(0) == "Nightly"; });
    jobs->GetList()->SetFocus();
    // The frame's Delete acts on the view that has the focus, which the X server hands over later.
    ASSERT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == jobs->GetList(); }));
    answers.push_back(Platform::IDYES);
    Command(Ids::kDelete);
    EXPECT_TRUE(WaitUntil([&] {
        auto rows = RowsOf(*jobs->GetList());
        return rows.size() == 2 && rows[1].at(0) == "Forever";
    }));
    EXPECT_TRUE(WaitUntil([&] { return !FindTreeItem(Tree(), Tree().GetRootItem(), "Nightly").IsOk(); }));
}

} // namespace
