// The "Job Groups" pane with a running updater against a real scheduler service.
#include "scheduler_ui/commands/CommandIds.h"
#include "scheduler_ui/controls/TreeItemValue.h"
#include "scheduler_ui/fixtures/FramedWindowTest.h"
#include "scheduler_ui/fixtures/RealInput.h"
#include "scheduler_ui/groups/JobGroupDlg.h"
#include "scheduler_ui/panes/JobGroupsDockPane.h"
#include "scheduler_ui/properties/JobProperties.h"
#include "support/TreeItems.h"

#include <wx/textctrl.h>

namespace {

using namespace std::chrono_literals;

// The items below one as "text[child,child]", depth first.
wxString Outline(const wxTreeCtrl& tree, const wxTreeItemId& item) {
    // Builds the outline recursively: a leaf gives its text alone, and children are joined by
    // commas inside brackets. For example, a root whose only child Reports holds Daily gives "Job
    // Groups[Reports[Daily]]".
    wxString text = tree.GetItemText(item);
    wxTreeItemIdValue cookie;
    wxString children;
    for (wxTreeItemId child = tree.GetFirstChild(item, cookie); child.IsOk();
         child = tree.GetNextChild(item, cookie)) {
        children += (children.empty() ? "" : ",") + Outline(tree, child);
    }
    return children.empty() ? text : text + "[" + children + "]";
}

// Runs the pane inside a real frame with the updater running, and reads the results back through
// the tree's text and selection.
class JobGroupsPaneTest : public FramedWindowTest {
protected:
    // Starts the updater and opens the pane in a frame of its own, as the main frame does.
    void OpenPane() {
        data.StartUpdaterThread(0);
        // Kept as a raw pointer that this fixture never deletes.
        pane = new CJobGroupsDockPane(commands);
        ASSERT_TRUE(ShowInFrame(pane));
    }

    // The pane's own tree type, which also reports the selected job or group id.
    wxTreeCtrl& Tree() { return *pane->GetTree(); }
    wxString Shown() { return Outline(Tree(), Tree().GetRootItem()); }
    bool Shows(const wxString& outline) {
        // Pumps events until the tree matches or PumpUntil gives up, in which case it returns
        // false. The root is checked first because the tree can be empty while it is being
        // rebuilt.
        return GuiSession::PumpUntil([&] { return Tree().GetRootItem().IsOk() && Shown() == outline; });
    }
    // Selects in code by item text, so the text must be unique in the tree.
    void Select(const wxString& text) { Tree().SelectItem(FindTreeItem(Tree(), Tree().GetRootItem(), text)); }
    // Sends an update-UI event straight to the pane's handler and reads back whether the handler
    // enabled the command, with no menu or toolbar involved.
    bool Enabled(int command) {
        wxUpdateUIEvent event(command);
        pane->UpdateJobCommand(event);
        return event.GetEnabled();
    }

    DialogDriver dialogs;
    CJobGroupsDockPane* pane = nullptr;
};

TEST_F(JobGroupsPaneTest, AnEmptyDatabaseShowsTheBoldRootAlone) {
    OpenPane();
    // Streaming Shown() prints the actual outline if the wait fails.
    ASSERT_TRUE(Shows("Job Groups")) << Shown();
    EXPECT_TRUE(Tree().IsBold(Tree().GetRootItem()));
}

TEST_F(JobGroupsPaneTest, JobsFollowTheirGroupsSubgroupsAndUnreachableOnesHangOffTheRoot) {
    std::u16string reports = SaveGroup(u"Reports");
    std::u16string daily = SaveGroup(u"Daily", reports);
    SaveGroup(u"Backups");
    SaveJob(u"Weekly", reports);
    SaveJob(u"Nightly", daily);
    // A job with no group hangs off the root.
    SaveJob(u"Loose");
    // Two groups that are each other's parent (older data may hold such a loop) hang off the root,
    // the first of the loop standing for the other, so that the user can move them back.
    std::u16string loop = SaveGroup(u"Loop");
    std::u16string inner = SaveGroup(u"Inner", loop);
    // Raw SQL makes Loop and Inner each other's parent, which the data layer would refuse.
    mainDb->Execute(u"UPDATE JobGroups SET ParentJobGroupID = '" + inner + u"' WHERE JobGroupID = '" + loop +
                    u"'");
    SaveJob(u"In the loop", inner);

    OpenPane();
    // The order is subgroups before jobs within a group (Daily before Weekly), reachable groups
    // first, then the loop, then loose jobs. Loop stands first for the loop, with Inner below it.
    EXPECT_TRUE(Shows("Job Groups[Reports[Daily[Nightly],Weekly],Backups,Loop[Inner[In the loop]],Loose]"))
        << Shown();
    EXPECT_TRUE(Tree().IsExpanded(FindTreeItem(Tree(), Tree().GetRootItem(), "Reports")));
}

TEST_F(JobGroupsPaneTest, TheSelectedGroupStaysSelectedThroughAReloadUntilItIsGone) {
    std::u16string reports = SaveGroup(u"Reports");
    OpenPane();
    ASSERT_TRUE(Shows("Job Groups[Reports]"));
    Select("Reports");
    // Written by the fixture behind the pane's back; the pane rebuilds the tree in the background.
    SaveGroup(u"Arrived"); // another writer; the tree is rebuilt in the background
    ASSERT_TRUE(Shows("Job Groups[Reports,Arrived]")) << Shown();
    // The selection follows the group id across the rebuild, since the tree items are new.
    EXPECT_EQ(pane->GetTree()->GetSelectedJobGroupId(), reports);
    Scheduler::Db::JobGroup(reports, *mainDb).Remove(*mainDb);
    ASSERT_TRUE(Shows("Job Groups[Arrived]")) << Shown();
    // Once the group is gone, no group is selected.
    EXPECT_EQ(pane->GetTree()->GetSelectedJobGroupId(), u"");
}

// The user collapses one group with the keyboard, and rebuilds come (another client's new job):
// that group stays collapsed, the others stay expanded, and once opened again it stays open.
TEST_F(JobGroupsPaneTest, AGroupTheUserCollapsedStaysCollapsedThroughRebuilds) {
    std::u16string reports = SaveGroup(u"Reports");
    SaveGroup(u"Daily", reports);
    std::u16string backups = SaveGroup(u"Backups");
    SaveJob(u"Nightly", backups);
    OpenPane();
    // Placed and raised so that the real mouse click lands on the tree.
    frame->SetPosition(wxPoint(0, 0));
    frame->Raise();
    ASSERT_TRUE(Shows("Job Groups[Reports[Daily],Backups[Nightly]]")) << Shown();
    // Looks each item up again on every call, because a rebuild replaces the items.
    auto item = [&](const char* text) { return FindTreeItem(Tree(), Tree().GetRootItem(), text); };
    ASSERT_TRUE(Tree().IsExpanded(item("Reports")));
    ASSERT_TRUE(Tree().IsExpanded(item("Backups"))) << "a group holding only jobs opens too";
    wxRect rect;
    ASSERT_TRUE(Tree().GetBoundingRect(item("Reports"), rect, true));
    // A real click at the middle of the item's text rectangle (the true above asks for the text
    // part only).
    RealInput::ClickAt(Tree(), wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2));
    ASSERT_TRUE(GuiSession::PumpUntil([&] { return Tree().GetSelection() == item("Reports"); }));
    // With the item selected and expanded, Left collapses it.
    RealInput::PressKey(WXK_LEFT);
    ASSERT_TRUE(GuiSession::PumpUntil([&] { return !Tree().IsExpanded(item("Reports")); }));

    // A new job below Reports makes the pane rebuild.
    SaveJob(u"Weekly", reports);
    ASSERT_TRUE(Shows("Job Groups[Reports[Daily,Weekly],Backups[Nightly]]")) << Shown();
    EXPECT_FALSE(Tree().IsExpanded(item("Reports")));
    EXPECT_TRUE(Tree().IsExpanded(item("Backups")));
    // The root stays expanded as well.
    EXPECT_TRUE(Tree().IsExpanded(Tree().GetRootItem()));

    ASSERT_TRUE(Tree().GetBoundingRect(item("Reports"), rect, true));
    RealInput::ClickAt(Tree(), wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2));
    // Right opens the collapsed group again; the test then checks that it stays open through the
    // next rebuild.
    RealInput::PressKey(WXK_RIGHT);
    ASSERT_TRUE(GuiSession::PumpUntil([&] { return Tree().IsExpanded(item("Reports")); }));
    SaveJob(u"Monthly", reports);
    ASSERT_TRUE(Shows("Job Groups[Reports[Daily,Weekly,Monthly],Backups[Nightly]]")) << Shown();
    EXPECT_TRUE(Tree().IsExpanded(item("Reports")));
}

TEST_F(JobGroupsPaneTest, ChangesOfTheDatabaseReachTheTreeThroughTheUpdater) {
    OpenPane();
    ASSERT_TRUE(Shows("Job Groups"));
    SaveGroup(u"Arrived");
    // Within the limit only the change events can bring it: both intervals are 30 s.
    EXPECT_TRUE(GuiSession::PumpUntil([&] { return Shown() == "Job Groups[Arrived]"; }, 8000ms)) << Shown();
}

TEST_F(JobGroupsPaneTest, CommandsActOnTheSelectedJobOrGroup) {
    std::u16string reports = SaveGroup(u"Reports");
    std::u16string nightly = SaveJob(u"Nightly", reports);
    OpenPane();
    ASSERT_TRUE(Shows("Job Groups[Reports[Nightly]]"));

    // The root means no group: Properties and Delete are off, but New Job is on.
    Select("Job Groups");
    EXPECT_EQ(pane->GetTree()->GetSelectedJobGroupId(), u"");
    EXPECT_FALSE(Enabled(CommandIds::kProperties));
    EXPECT_FALSE(Enabled(CommandIds::kDelete));
    EXPECT_TRUE(Enabled(CommandIds::kNewJob));

    Select("Nightly");
    EXPECT_EQ(pane->GetTree()->GetSelectedJobId(), nightly);
    EXPECT_TRUE(Enabled(CommandIds::kEditJobSyntax));
    // The fixture records the id of each job whose script is opened.
    pane->RunJobCommand(CommandIds::kEditJobSyntax);
    EXPECT_EQ(openedScripts, std::vector<std::u16string>{nightly});

    Select("Reports");
    EXPECT_EQ(pane->GetTree()->GetSelectedJobGroupId(), reports);
    EXPECT_TRUE(Enabled(CommandIds::kProperties));
    EXPECT_FALSE(Enabled(CommandIds::kEditJobSyntax));
    // The expectations are queued in order: the first answers the group dialog opened by
    // Properties, the second the job sheet opened by New Job.
    dialogs.Expect([](wxDialog& dialog) {
        EXPECT_EQ(dynamic_cast<CJobGroupDlg&>(dialog).GetNameEdit()->GetValue(), "Reports");
        return wxID_CANCEL;
    });
    pane->RunJobCommand(CommandIds::kProperties);
    dialogs.Expect([](wxDialog& dialog) {
        auto& sheet = dynamic_cast<CJobProperties&>(dialog);
        EXPECT_EQ(sheet.GetJobPage().GetGroupEdit()->GetValue(), "/Reports") << "a new job goes to the group";
        return wxID_CANCEL;
    });
    pane->RunJobCommand(CommandIds::kNewJob);
    // Both queued dialogs were opened.
    EXPECT_TRUE(dialogs.AllHandled());

    Select("Nightly");
    // The next confirmation box is answered Yes, so the delete goes ahead.
    boxes.Answer(Platform::IDYES);
    pane->RunJobCommand(CommandIds::kDelete);
    EXPECT_EQ(boxes.Texts(),
              std::vector<std::u16string>{u"Are you sure you want to delete the Job 'Nightly'?"});
    // The deleted job leaves Reports empty in the rebuilt tree.
    EXPECT_TRUE(Shows("Job Groups[Reports]")) << Shown();
}

TEST_F(JobGroupsPaneTest, AHiddenPaneActsAtTheTopLevelOrNotAtAll) {
    SaveGroup(u"Reports");
    OpenPane();
    ASSERT_TRUE(Shows("Job Groups[Reports]"));
    Select("Reports");
    // Reports is still selected in the tree, but the pane is hidden.
    pane->Hide();
    EXPECT_FALSE(Enabled(CommandIds::kProperties));
    pane->RunJobCommand(CommandIds::kProperties);
    // No dialog was opened when none was expected.
    EXPECT_TRUE(dialogs.unexpected.empty()) << "Properties does nothing while the pane is hidden";
    dialogs.Expect([](wxDialog& dialog) {
        EXPECT_EQ(dynamic_cast<CJobGroupDlg&>(dialog).GetParentEdit()->GetValue(), "/");
        return wxID_CANCEL;
    });
    // New Job Group from a hidden pane ignores the selection and starts at the top level.
    pane->RunJobCommand(CommandIds::kNewJobGroup);
    EXPECT_TRUE(dialogs.AllHandled());
}

TEST_F(JobGroupsPaneTest, RefreshRequestReloadsWithoutAnyChange) {
    OpenPane();
    ASSERT_TRUE(Shows("Job Groups"));
    // Adds an item straight to the tree that no data stands behind.
    Tree().AppendItem(Tree().GetRootItem(), "stale");
    pane->GetTree()->RequestRefresh();
    // The refresh rebuilds from the database even though nothing changed there, so the stray item
    // is gone.
    EXPECT_TRUE(Shows("Job Groups")) << Shown();
}

} // namespace
