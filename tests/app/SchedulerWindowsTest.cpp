// The scheduler's windows in the program as its real start-up makes them: the two views as
// document windows, the two panes, the commands of the frame that reach them, their context
// menus, and the program's exit while they load.
#include "app/application/SchedulerUIApp.h"
#include "app/editor/SyntaxDoc.h"
#include "app/fixtures/AppFixture.h"
#include "app/frame/MainFrame.h"
#include "app/resources/ResourceIds.h"
#include "app/settings/RegistrySettings.h"
#include "data/ChannelProtocol.h"
#include "data/SharedMemSqliteConnection.h"
#include "data/db/Job.h"
#include "data/db/JobGroup.h"
#include "helpers/TextConversion.h"
#include "scheduler_ui/JobGroupsDockPane.h"
#include "scheduler_ui/JobsView.h"
#include "scheduler_ui/LogsPane.h"
#include "scheduler_ui/OneTransaction.h"
#include "scheduler_ui/ScheduledJobsView.h"
#include "scheduler_ui/SimpleLogListAll.h"
#include "scheduler_ui/UiDataContext.h"

#include <wx/aui/aui.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/treectrl.h>

#include <gtk/gtk.h>
#include <map>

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

// Cancels every modal dialog the program opens and notes its title.
class DialogCanceller : public wxModalDialogHook {
public:
    DialogCanceller() { Register(); }
    ~DialogCanceller() override { Unregister(); }
    std::vector<wxString> titles;

private:
    int Enter(wxDialog* dialog) override {
        titles.push_back(dialog->GetTitle());
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

wxTreeItemId FindItem(const wxTreeCtrl& tree, const wxTreeItemId& from, const wxString& text) {
    if (tree.GetItemText(from) == text) {
        return from;
    }
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree.GetFirstChild(from, cookie); child.IsOk();
         child = tree.GetNextChild(from, cookie)) {
        wxTreeItemId found = FindItem(tree, child, text);
        if (found.IsOk()) {
            return found;
        }
    }
    return wxTreeItemId();
}

class SchedulerWindows : public AppFixture {
protected:
    // A connection of the test's own to the program's scheduler service.
    std::unique_ptr<DataManager::SharedMemSqliteConnection> Connect() {
        auto names =
            Scheduler::SharedMem::MainDatabaseChannel(Utf8ToWide(getenv("LARKWHEEL_SCHEDULER_INSTANCE")));
        return std::make_unique<DataManager::SharedMemSqliteConnection>(
            std::make_unique<Scheduler::SharedMem::Client>(names.semaphore, names.mapping, names.serverEvent,
                                                           names.clientEvent));
    }

    std::u16string SaveGroup(DataManager::Database& database, const std::u16string& name) {
        Scheduler::Db::JobGroup group;
        group.SetField(u"JobGroupName", name);
        group.SetField(u"ParentJobGroupID", u"");
        group.Save(database);
        return group.GetJobGroupID();
    }

    std::u16string SaveJob(DataManager::Database& database, const std::u16string& name,
                           const std::u16string& groupId) {
        Scheduler::Db::Job job;
        job.SetField(u"JobName", name);
        job.SetField(u"JobGroupID", groupId);
        job.SetField(u"JobDescription", u"");
        job.SetIsActive(true);
        job.Save(database);
        return job.GetJobID();
    }

    CJobGroupsDockPane* Pane() { return Frame()->GetJobGroupsPane(); }
    CJobGroupsTreeCtrl& Tree() { return *Pane()->GetTree(); }

    // Waits until the pane's tree shows the item, then selects it and gives the tree the focus.
    bool SelectInPane(const wxString& text) {
        wxTreeItemId item;
        if (!WaitUntil([&] {
                item = FindItem(Tree(), Tree().GetRootItem(), text);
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

class ViewsAtStart : public SchedulerWindows, public testing::WithParamInterface<ViewsCase> {};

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

TEST_F(SchedulerWindows, TheUsersCloseOfAViewIsRecordedAndTheViewMenuOpensItAgain) {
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

TEST_F(SchedulerWindows, TheFramesCommandsActOnTheJobSelectedInThePane) {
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

    DialogCanceller dialogs;
    Command(Ids::kProperties);
    EXPECT_EQ(dialogs.titles, std::vector<wxString>{"Job Properties"});

    Command(Ids::kEditJobSyntax);
    std::vector<CLarkwheelSyntaxDoc*> scripts = ScriptDocuments();
    ASSERT_EQ(scripts.size(), 1u);
    EXPECT_EQ(scripts[0]->GetJobId(), job);

    ASSERT_TRUE(SelectInPane("Nightly"));
    answers.push_back(Platform::IDYES);
    Command(Ids::kDelete);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, u"Are you sure you want to delete the Job 'Nightly'?");
    EXPECT_TRUE(WaitUntil([&] { return !FindItem(Tree(), Tree().GetRootItem(), "Nightly").IsOk(); }));
    Scheduler::Db::Job deleted;
    deleted.SetField(u"JobID", job);
    EXPECT_FALSE(deleted.Exists(*UiDataContext::Instance().GetMainDb()));

    // With a group selected: Properties and Delete, not Edit Job Syntax.
    ASSERT_TRUE(SelectInPane("Reports"));
    EXPECT_TRUE(IsEnabled(Ids::kProperties));
    EXPECT_TRUE(IsEnabled(Ids::kDelete));
    EXPECT_FALSE(IsEnabled(Ids::kEditJobSyntax));
}

// Opens the context menu of `control` as a right click does and answers the enabled state of each
// of its items; the menu is closed as soon as it shows.
std::map<int, bool> OpenContextMenu(wxWindow* control, wxWindow* owner) {
    std::map<int, bool> items;
    bool opened = false;
    auto onOpen = [&](wxMenuEvent& event) {
        if (wxMenu* menu = event.GetMenu(); menu != nullptr && !opened) {
            opened = true;
            for (wxMenuItem* item : menu->GetMenuItems()) {
                if (!item->IsSeparator()) {
                    items[item->GetId()] = item->IsEnabled();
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

TEST_F(SchedulerWindows, ContextMenusOpenWithoutAssertionsAndEnableTheirItemsByTheRules) {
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

TEST_F(SchedulerWindows, AnExceptionInACommandIsShownAndTheProgramGoesOn) {
    ASSERT_TRUE(StartApp());
    Frame()->Bind(
        wxEVT_MENU, [](wxCommandEvent&) { throw std::runtime_error("the disk is full"); }, Ids::kOptions);
    wxCommandEvent event(wxEVT_MENU, Ids::kOptions);
    event.SetEventObject(Frame());
    Frame()->HandleWindowEvent(event); // as the menu sends it
    ProcessEvents();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, u"the disk is full");
    EXPECT_EQ(boxes[0].icon, Platform::MessageBoxIcon::Error);
    ASSERT_NE(Frame(), nullptr);
    EXPECT_TRUE(Frame()->IsShown());
}

// The program ends while the pane, the Jobs view and the Logs pane load a large database: the
// threads that wait on the updater's event end before it goes, whatever the order of the windows.
class ExitWhileLoading : public SchedulerWindows, public testing::WithParamInterface<int> {};

TEST_P(ExitWhileLoading, EndsCleanly) {
    {
        std::unique_ptr<DataManager::SharedMemSqliteConnection> database = Connect();
        constexpr int kJobs = 25000;
        constexpr int kBatch = 2500;
        std::u16string group = SaveGroup(*database, u"Bulk");
        for (int first = 0; first < kJobs; first += kBatch) {
            RunInOneTransaction(*database, [&] {
                for (int i = first; i < first + kBatch; ++i) {
                    SaveJob(*database, u"Job " + Utf8ToWide(std::to_string(i)), i % 2 ? group : u"");
                }
            });
        }
    }
    ASSERT_TRUE(StartApp());
    // The pane's and the view's loads follow the updater's: the exit comes while they run, a little
    // later with each repetition.
    ASSERT_TRUE(WaitUntil([&] { return Frame()->GetLoadingQueue().Loading(); }));
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(150 * GetParam());
    WaitUntil([&] { return std::chrono::steady_clock::now() > until; });
    ExitApp();
    EXPECT_EQ(UiDataContext::Instance().GetUpdater(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Repeated, ExitWhileLoading, testing::Range(0, 5));

} // namespace
