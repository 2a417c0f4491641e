// The Jobs view with a running updater against a real scheduler service.
#include "scheduler_ui/views/JobsView.h"

#include "data/db/Job.h"
#include "scheduler_ui/commands/CommandIds.h"
#include "scheduler_ui/fixtures/FramedWindowTest.h"
#include "scheduler_ui/fixtures/ListActions.h"

#include <algorithm>

namespace {

using namespace std::chrono_literals;
using Texts = std::vector<wxString>;

// Fixture for the Jobs view: it builds a CJobsView on FramedWindowTest's commands and data, and
// adds helpers that read the list back and query command states.
class JobsViewTest : public FramedWindowTest {
protected:
    // The updater thread is started before the view exists, so that jobs or groups saved after
    // opening reach the list as change events. ASSERT_TRUE inside a void helper only ends this
    // helper, so callers go on to wait for rows.
    void OpenView() {
        data.StartUpdaterThread(0);
        view = new CJobsView(commands);
        ASSERT_TRUE(ShowInFrame(view));
    }

    wxListCtrl& List() { return *view->GetList(); }
    Texts Names() { return ColumnTexts(List()); }
    // Walks the selected rows in row order with GetNextItem, starting from -1, until it answers
    // -1. The result is empty when nothing is selected.
    Texts SelectedNames() {
        Texts names;
        for (long row = List().GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
             row = List().GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
            names.push_back(List().GetItemText(row));
        }
        return names;
    }
    // Rows are loaded in the background, so a plain comparison right after OpenView or a save
    // would race with the load. This pumps events until the first column matches.
    bool ShowsNames(const Texts& names) {
        return GuiSession::PumpUntil([&] { return Names() == names; });
    }
    // A synthetic update-UI event goes straight to the view's EnableCommand, which skips the
    // frame's routing by focus. The answer is whatever the view set on the event.
    bool Enabled(int command) {
        wxUpdateUIEvent event(command);
        view->EnableCommand(event);
        return event.GetEnabled();
    }

    CJobsView* view = nullptr;
};

// The job inside Reports and the group Daily under Reports stay hidden at the top level. Groups
// leave the third column empty, and the inactive job Loose shows "No".
TEST_F(JobsViewTest, TopLevelShowsDotDotGroupsAndJobsWithoutAGroup) {
    std::u16string reports = SaveGroup(u"Reports", u"", u"the reports");
    SaveGroup(u"Daily", reports);
    SaveJob(u"Loose", u"", u"no group", false);
    SaveJob(u"Inside", reports);
    OpenView();
    ASSERT_TRUE(ShowsNames({"..", "Reports", "Loose"})) << Names().size();
    EXPECT_EQ(ColumnTexts(List(), 1), (Texts{"", "the reports", "no group"}));
    EXPECT_EQ(ColumnTexts(List(), 2), (Texts{"", "", "No"}));

    // Activating ".." at the top level, or activating a job row, must leave the rows as they were.
    ActivateRow(List(), 0);
    EXPECT_EQ(Names(), (Texts{"..", "Reports", "Loose"})) << "nothing above the top level";
    ActivateRow(List(), 2);
    EXPECT_EQ(Names(), (Texts{"..", "Reports", "Loose"})) << "a job is no place to walk into";
}

TEST_F(JobsViewTest, WalkingDownSortsAndWalkingUpReturns) {
    std::u16string reports = SaveGroup(u"Reports");
    SaveGroup(u"Alpha", reports);
    SaveGroup(u"Beta", reports);
    SaveJob(u"Zulu", reports, u"", true);
    SaveJob(u"Mike", reports, u"", false);
    OpenView();
    ASSERT_TRUE(ShowsNames({"..", "Reports"}));
    ActivateRow(List(), 1);
    EXPECT_EQ(view->GetList()->GetCurrentGroupId(), reports);
    // Without a click the list sorts by name, descending, with groups kept ahead of jobs and ".."
    // first.
    EXPECT_EQ(Names(), (Texts{"..", "Beta", "Alpha", "Zulu", "Mike"})) << "sorted by name, descending";

    ClickColumn(List(), CJobsViewList::kName);
    EXPECT_EQ(Names(), (Texts{"..", "Alpha", "Beta", "Mike", "Zulu"}));
    ClickColumn(List(), CJobsViewList::kName);
    EXPECT_EQ(Names(), (Texts{"..", "Beta", "Alpha", "Zulu", "Mike"}));
    // Sorting by kIsActive puts the inactive Mike ahead of the active Zulu. The groups stay ahead
    // of the jobs and fall back to ascending name order.
    ClickColumn(List(), CJobsViewList::kIsActive);
    EXPECT_EQ(Names(), (Texts{"..", "Alpha", "Beta", "Mike", "Zulu"})) << "inactive first; groups by name";

    ActivateRow(List(), 0);
    EXPECT_EQ(view->GetList()->GetCurrentGroupId(), u"");
    EXPECT_EQ(Names(), (Texts{"..", "Reports"}));
}

TEST_F(JobsViewTest, CommandsFollowTheSelection) {
    SaveGroup(u"Reports");
    SaveJob(u"First");
    SaveJob(u"Second");
    OpenView();
    ASSERT_TRUE(ShowsNames({"..", "Reports", "First", "Second"}));
    EXPECT_TRUE(Enabled(CommandIds::kNewJob));
    EXPECT_FALSE(Enabled(CommandIds::kSave));
    EXPECT_FALSE(Enabled(CommandIds::kDelete));

    // Delete is judged on the first selected row. With rows 0 and 2 that row is "..", so Delete
    // stays disabled even though a job is also selected.
    SelectRows(List(), {0, 2});
    EXPECT_FALSE(Enabled(CommandIds::kDelete)) << "the first selected row is ..";
    SelectRows(List(), {1, 2});
    EXPECT_TRUE(Enabled(CommandIds::kDelete));
    EXPECT_FALSE(Enabled(CommandIds::kProperties)) << "two rows";
    EXPECT_TRUE(Enabled(CommandIds::kEditJobSyntax)) << "one job among them";
    SelectRows(List(), {2, 3});
    EXPECT_FALSE(Enabled(CommandIds::kEditJobSyntax));

    // Answering IDNO shows the question but removes nothing. The second round picks rows 1 and 3
    // (Reports and Second) and answers IDYES, which leaves only First.
    boxes.Answer(Platform::IDNO);
    view->RunCommand(CommandIds::kDelete);
    EXPECT_EQ(boxes.Texts(),
              std::vector<std::u16string>{
                  u"Are you sure you want to delete the selected Job(s) and/or Job Group(s)?"});
    EXPECT_EQ(boxes.boxes[0].caption, u"Larkwheel") << "a question, not an error";
    SelectRows(List(), {1, 3});
    boxes.Answer(Platform::IDYES);
    view->RunCommand(CommandIds::kDelete);
    EXPECT_TRUE(ShowsNames({"..", "First"})) << Names().size();
}

TEST_F(JobsViewTest, FrameCommandsReachTheViewOnlyWithTheFocusInIt) {
    OpenView();
    ASSERT_TRUE(ShowsNames({".."}));
    wxUpdateUIEvent event(CommandIds::kNewJob);
    List().SetFocus();
    // GTK tells wxWidgets of the focus once the window has it; a display that gives none is known
    // well before this limit.
    if (!GuiSession::PumpUntil([&] { return wxWindow::FindFocus() == &List(); }, 10s)) {
        GTEST_SKIP() << "the display gives no keyboard focus";
    }
    // UpdateCommand claims the command only while the keyboard focus is in the view's list. A
    // second list in the same frame then takes the focus, after which both UpdateCommand and
    // HandleCommand refuse.
    EXPECT_TRUE(view->UpdateCommand(event));
    auto* elsewhere = new wxListCtrl(frame, wxID_ANY);
    elsewhere->SetFocus();
    ASSERT_TRUE(GuiSession::PumpUntil([&] { return wxWindow::FindFocus() == elsewhere; }));
    EXPECT_FALSE(view->UpdateCommand(event));
    EXPECT_FALSE(view->HandleCommand(CommandIds::kNewJob));
}

// The group is removed from the database while the view is inside it. Walking up then reports the
// error and keeps the current group id unchanged.
TEST_F(JobsViewTest, WalkingUpFromAGroupThatIsGoneIsReported) {
    std::u16string reports = SaveGroup(u"Reports");
    OpenView();
    ASSERT_TRUE(ShowsNames({"..", "Reports"}));
    ActivateRow(List(), 1);
    Scheduler::Db::JobGroup(reports, *mainDb).Remove(*mainDb);
    ActivateRow(List(), 0);
    EXPECT_EQ(boxes.Texts(), std::vector<std::u16string>{u"JobGroup not found."});
    EXPECT_EQ(view->GetList()->GetCurrentGroupId(), reports);
}

TEST_F(JobsViewTest, ChangesAndRefreshRequestsReloadTheList) {
    OpenView();
    ASSERT_TRUE(ShowsNames({".."}));
    // The job is saved after opening, so only the updater's change event can bring it in. The
    // longer 8000ms wait leaves room for that event.
    SaveJob(u"Arrived");
    EXPECT_TRUE(GuiSession::PumpUntil([&] { return Names() == Texts{"..", "Arrived"}; }, 8000ms));
    // RequestRefresh reloads even though nothing changed, and the rows must come back the same.
    view->GetList()->RequestRefresh();
    EXPECT_TRUE(ShowsNames({"..", "Arrived"}));
}

TEST_F(JobsViewTest, TheSelectionFollowsItsRowThroughAReloadAndDeleteTakesExactlyIt) {
    SaveJob(u"Alpha");
    SaveJob(u"Mike");
    OpenView();
    ASSERT_TRUE(GuiSession::PumpUntil([&] { return Names().size() == 3; }));
    // The direction of the first name click is not checked here, so a second click is made when
    // needed to force ascending order. The third click flips to descending, and the selection must
    // move with Mike from row 2 to row 1.
    ClickColumn(List(), CJobsViewList::kName);
    if (Names() != Texts{"..", "Alpha", "Mike"}) {
        ClickColumn(List(), CJobsViewList::kName);
    }
    ASSERT_EQ(Names(), (Texts{"..", "Alpha", "Mike"}));
    SelectRows(List(), {2});
    ClickColumn(List(), CJobsViewList::kName);
    ASSERT_EQ(Names(), (Texts{"..", "Mike", "Alpha"}));
    EXPECT_EQ(SelectedNames(), Texts{"Mike"}) << "a new order keeps the chosen row";

    SaveJob(u"Bravo"); // another writer adds a job; the list reloads in the background
    ASSERT_TRUE(GuiSession::PumpUntil([&] { return Names().size() == 4; }, 8000ms));
    EXPECT_EQ(SelectedNames(), Texts{"Mike"});

    // Delete must take the selected job, Mike, even after the reload that brought in Bravo. The
    // stored job names are sorted so that the check does not depend on query order.
    boxes.Answer(Platform::IDYES);
    view->RunCommand(CommandIds::kDelete);
    Scheduler::Db::Search::QueryJobs query;
    std::vector<std::u16string> stored;
    for (const auto& job : DataManager::Search::RunQuery(*mainDb, query)) {
        stored.push_back(job->GetJobName());
    }
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored, (std::vector<std::u16string>{u"Alpha", u"Bravo"}));
}

TEST_F(JobsViewTest, ASelectedRowThatIsGoneLeavesTheSelection) {
    std::u16string gone = SaveJob(u"Gone");
    SaveJob(u"Stays");
    OpenView();
    ASSERT_TRUE(GuiSession::PumpUntil([&] { return Names().size() == 3; }));
    // This test leaves the order of Gone and Stays unchecked, so the row to select is found by its
    // name.
    const int goneRow = Names()[1] == "Gone" ? 1 : 2;
    SelectRows(List(), {goneRow});
    // The removal reaches the view only through a change event. After that reload the removed
    // row's selection must be gone, with no other row selected in its place.
    Scheduler::Db::Job(gone, *mainDb).Remove(*mainDb);
    ASSERT_TRUE(ShowsNames({"..", "Stays"}));
    EXPECT_EQ(SelectedNames(), Texts{});
}

} // namespace

namespace {

// The Jobs view's list finds its rows by walking them (the Scheduled Jobs list by id, see its
// tests): a few rows, or all rows (".." among them), keep their selection through a reload that
// adds rows, and the rows that come in are not selected.
TEST_F(JobsViewTest, AReloadKeepsAFewOrAllSelectedRowsAndLeavesNewRowsUnselected) {
    SaveGroup(u"Reports");
    SaveJob(u"Alpha");
    SaveJob(u"Beta");
    OpenView();
    ASSERT_TRUE(GuiSession::PumpUntil([&] { return List().GetItemCount() == 4; }));
    // Answers a name's index in the first column. If the name is absent, it answers the row count.
    auto rowOf = [&](const char* name) {
        const Texts names = Names();
        return static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin());
    };
    SelectRows(List(), {rowOf("Beta")});
    SaveGroup(u"Archive");
    ASSERT_TRUE(GuiSession::PumpUntil([&] { return List().GetItemCount() == 5; }));
    EXPECT_EQ(SelectedNames(), (Texts{"Beta"}));

    // Row -1 with wxLIST_STATE_SELECTED selects every row, ".." included. Gamma is then added, and
    // the expected selection is every shown name except Gamma.
    List().SetItemState(-1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    SaveJob(u"Gamma");
    ASSERT_TRUE(GuiSession::PumpUntil([&] { return List().GetItemCount() == 6; }));
    Texts expected = Names();
    expected.erase(std::find(expected.begin(), expected.end(), "Gamma"));
    EXPECT_EQ(SelectedNames(), expected);
}

} // namespace
