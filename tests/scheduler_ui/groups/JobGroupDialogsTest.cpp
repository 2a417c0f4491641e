// The job group dialog and the group browser against a real scheduler service.
#include "data/db/JobGroup.h"
#include "scheduler_ui/controls/TreeItemValue.h"
#include "scheduler_ui/fixtures/FrontEndFixture.h"
#include "scheduler_ui/groups/JobGroupBrowserDlg.h"
#include "scheduler_ui/groups/JobGroupDlg.h"
#include "support/TreeItems.h"
#include "wx_common/WxText.h"

#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include <algorithm>

namespace {

class JobGroupDialogsTest : public FrontEndTest {
protected:
    std::vector<std::unique_ptr<Scheduler::Db::JobGroup>> StoredGroups() {
        Scheduler::Db::Search::QueryJobGroups query;
        return DataManager::Search::RunQuery(*mainDb, query);
    }

    // Chooses the group named `name` in the next browser that opens.
    void ChooseInBrowser(const wxString& name) {
        // The handler runs only once the next dialog opens, so it must be queued before the press
        // that opens the browser. The item is found by its text from the root down, and whatever
        // the handler returns becomes that dialog's end result.
        dialogs.Expect([name](wxDialog& dialog) {
            auto& browser = dynamic_cast<CJobGroupBrowserDlg&>(dialog);
            wxTreeCtrl& tree = *browser.GetTree();
            tree.SelectItem(FindTreeItem(tree, tree.GetRootItem(), name));
            browser.PressSelect();
            return browser.GetEndResult();
        });
    }

    // Answers each dialog opened during a test with the handler queued for it by Expect.
    DialogDriver dialogs;
};

TEST_F(JobGroupDialogsTest, NewTopLevelGroupIsSavedTrimmedWithNoParent) {
    // An empty group id and an empty parent id make a new group at the top level, which the parent
    // edit shows as "/".
    CJobGroupDlg dialog(*data.GetMainDb(), u"", u"", nullptr);
    ASSERT_TRUE(dialog.Initialize());
    EXPECT_EQ(dialog.GetParentEdit()->GetValue(), "/");
    // Leading space and tab and trailing spaces surround the name; they are stripped only from
    // what is stored, as the checks below show.
    dialog.GetNameEdit()->SetValue(" \tReports  ");
    dialog.GetDescriptionEdit()->SetValue("first line\nsecond line");
    dialog.PressOk();
    EXPECT_EQ(dialog.GetEndResult(), wxID_OK);
    EXPECT_EQ(dialog.GetNameEdit()->GetValue(), " \tReports  ") << "the edit keeps what was typed";
    auto groups = StoredGroups();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0]->GetJobGroupName(), u"Reports");
    // An empty parent id is how a top-level group is stored.
    EXPECT_EQ(groups[0]->GetParentJobGroupID(), u"");
    EXPECT_EQ(groups[0]->GetJobGroupDescription(), u"first line\nsecond line");
    // A successful save shows no message box at all.
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(JobGroupDialogsTest, BlankNameIsRefusedAndNothingIsSaved) {
    CJobGroupDlg dialog(*data.GetMainDb(), u"", u"", nullptr);
    ASSERT_TRUE(dialog.Initialize());
    // U+3000 is an ideographic space: it counts as blank like the tab and the spaces, so the
    // trimmed name is empty.
    dialog.GetNameEdit()->SetValue(" \t \u3000");
    dialog.PressOk();
    // A refused Ok leaves the dialog open for another try.
    EXPECT_FALSE(dialog.HasEnded());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, u"Job Group is empty.");
    EXPECT_EQ(boxes.boxes[0].caption, u"Larkwheel");
    EXPECT_EQ(boxes.boxes[0].icon, Platform::MessageBoxIcon::Information);
    EXPECT_TRUE(StoredGroups().empty());
}

// The database keeps the names of sibling groups unique. A name taken beside the group, new or
// renamed, is refused in a sentence that names the group and where it is; the dialog stays open
// for another name and nothing is stored.
TEST_F(JobGroupDialogsTest, ATakenNameIsRefusedInASentenceNamingTheGroup) {
    // Reports sits at the top level, with Daily and Weekly below it.
    std::u16string reports = SaveGroup(u"Reports");
    SaveGroup(u"Daily", reports);
    std::u16string weekly = SaveGroup(u"Weekly", reports);
    struct Case {
        std::u16string groupId;
        std::u16string parentId;
        const char* typed;
        std::u16string told;
    };
    // The cases are: a new top-level group reusing "Reports"; a new group below Reports typed as "
    // Daily ", whose spaces trim away to a taken name; and Weekly itself renamed to "Daily". In
    // the last case the parent id is passed empty, yet the message places the group in /Reports,
    // so an edited group is checked against its stored parent.
    const Case cases[] = {
        {u"", u"", "Reports",
         u"A Job Group named 'Reports' already exists in /. Please choose another name."},
        {u"", reports, " Daily ",
         u"A Job Group named 'Daily' already exists in /Reports. Please choose another name."},
        {weekly, u"", "Daily",
         u"A Job Group named 'Daily' already exists in /Reports. Please choose another name."},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that the single box expected below belongs to this case alone.
        boxes.boxes.clear();
        CJobGroupDlg dialog(*data.GetMainDb(), c.groupId, c.parentId, nullptr);
        ASSERT_TRUE(dialog.Initialize());
        dialog.GetNameEdit()->SetValue(c.typed);
        dialog.PressOk();
        EXPECT_FALSE(dialog.HasEnded()) << c.typed;
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.typed;
        EXPECT_EQ(boxes.boxes[0].text, c.told);
        EXPECT_EQ(boxes.boxes[0].caption, u"Larkwheel");
        EXPECT_EQ(boxes.boxes[0].icon, Platform::MessageBoxIcon::Information);
    }
    auto groups = StoredGroups();
    std::vector<std::u16string> names;
    for (const auto& group : groups) {
        names.push_back(group->GetJobGroupName());
    }
    // Sorted so the check does not depend on the order the query returns.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Daily", u"Reports", u"Weekly"}));
}

TEST_F(JobGroupDialogsTest, EditingShowsTheStoredGroupAndMovesItWithTheBrowser) {
    std::u16string reports = SaveGroup(u"Reports");
    std::u16string daily = SaveGroup(u"Daily", reports, u"every day");
    SaveGroup(u"Archive");
    // Editing with an empty parent id: the parent edit is filled from the stored group, not from
    // this argument.
    CJobGroupDlg dialog(*data.GetMainDb(), daily, u"", nullptr);
    ASSERT_TRUE(dialog.Initialize());
    EXPECT_EQ(dialog.GetNameEdit()->GetValue(), "Daily");
    EXPECT_EQ(dialog.GetDescriptionEdit()->GetValue(), "every day");
    EXPECT_EQ(dialog.GetParentEdit()->GetValue(), "/Reports");

    // Queued before PressBrowse, which opens the browser and takes its answer.
    ChooseInBrowser("Archive");
    dialog.PressBrowse();
    EXPECT_EQ(dialog.GetParentEdit()->GetValue(), "/Archive");
    dialog.PressOk();
    ASSERT_EQ(dialog.GetEndResult(), wxID_OK);
    // Read back from the database rather than from the dialog.
    Scheduler::Db::JobGroup stored(daily, *mainDb);
    // GetFullPath turns a parent id into the slash path that the parent edit shows.
    EXPECT_EQ(Scheduler::Db::JobGroup::GetFullPath(stored.GetParentJobGroupID(), *mainDb), u"/Archive");
    EXPECT_EQ(stored.GetJobGroupName(), u"Daily");
    EXPECT_EQ(StoredGroups().size(), 3u) << "an edit updates, it adds nothing";
}

TEST_F(JobGroupDialogsTest, TheBrowserDoesNotOfferTheEditedGroupNorTheGroupsBelowIt) {
    // Reports holds Daily, which holds Morning; Archive stands alone; Year holds Old.
    std::u16string reports = SaveGroup(u"Reports");
    std::u16string daily = SaveGroup(u"Daily", reports);
    SaveGroup(u"Morning", daily);
    SaveGroup(u"Archive");
    SaveGroup(u"Old", SaveGroup(u"Year"));
    CJobGroupDlg dialog(*data.GetMainDb(), daily, u"", nullptr);
    ASSERT_TRUE(dialog.Initialize());
    std::vector<wxString> offered;
    // Walks the whole tree with a stack and records the text of every item, the root included,
    // then cancels so that nothing is chosen.
    dialogs.Expect([&offered](wxDialog& shown) {
        wxTreeCtrl& tree = *dynamic_cast<CJobGroupBrowserDlg&>(shown).GetTree();
        std::vector<wxTreeItemId> pending = {tree.GetRootItem()};
        while (!pending.empty()) {
            wxTreeItemId item = pending.back();
            pending.pop_back();
            offered.push_back(tree.GetItemText(item));
            wxTreeItemIdValue cookie;
            for (wxTreeItemId child = tree.GetFirstChild(item, cookie); child.IsOk();
                 child = tree.GetNextChild(item, cookie)) {
                pending.push_back(child);
            }
        }
        return wxID_CANCEL;
    });
    dialog.PressBrowse();
    std::sort(offered.begin(), offered.end());
    // Daily, the group being edited, and Morning below it are left out, since either as parent
    // would close a loop; "Job Groups" is the root's text.
    EXPECT_EQ(offered, (std::vector<wxString>{"Archive", "Job Groups", "Old", "Reports", "Year"}));
    // A cancelled browser leaves the parent as it was.
    EXPECT_EQ(dialog.GetParentEdit()->GetValue(), "/Reports");
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(JobGroupDialogsTest, OkChecksTheParentAgainstTheGroupsAsTheyAreThen) {
    std::u16string daily = SaveGroup(u"Daily");
    std::u16string weekly = SaveGroup(u"Weekly");
    CJobGroupDlg dialog(*data.GetMainDb(), daily, u"", nullptr);
    ASSERT_TRUE(dialog.Initialize());
    ChooseInBrowser("Weekly");
    dialog.PressBrowse();
    ASSERT_EQ(dialog.GetParentEdit()->GetValue(), "/Weekly");
    // Meanwhile another writer puts Weekly below Daily: Daily below Weekly would close a loop.
    Scheduler::Db::JobGroup moved(weekly, *mainDb);
    moved.SetField(u"ParentJobGroupID", daily);
    moved.Save(*mainDb);

    // Ok checks the parent against the database as it is now, not as it was when Browse ran:
    // Weekly now sits below Daily, so Daily below Weekly is refused.
    dialog.PressOk();
    EXPECT_FALSE(dialog.HasEnded());
    EXPECT_EQ(boxes.Texts(), std::vector<std::u16string>{
                                 u"A Job Group cannot be placed inside itself or one of its own Groups."});
    // Daily is still stored at the top level.
    EXPECT_EQ(Scheduler::Db::JobGroup(daily, *mainDb).GetParentJobGroupID(), u"");
}

TEST_F(JobGroupDialogsTest, AGroupThatIsGoneFailsToLoadAndToSave) {
    CJobGroupDlg dialog(*data.GetMainDb(), u"00000000-0000-0000-0000-000000000000", u"", nullptr);
    ASSERT_TRUE(dialog.Initialize());
    dialog.GetNameEdit()->SetValue("Anything");
    dialog.PressOk();
    EXPECT_FALSE(dialog.HasEnded());
    // The same text comes twice, once from the load in Initialize and once from the save on Ok.
    // Initialize still returned true, and the dialog stays open.
    EXPECT_EQ(boxes.Texts(), (std::vector<std::u16string>{u"JobGroup not found.", u"JobGroup not found."}));
    // A missing group is shown as an error, while the name checks above use the information icon.
    EXPECT_EQ(boxes.boxes[0].icon, Platform::MessageBoxIcon::Error);
    EXPECT_TRUE(StoredGroups().empty());
}

TEST_F(JobGroupDialogsTest, BrowserPreselectsExpandsAndRefusesTheRoot) {
    std::u16string reports = SaveGroup(u"Reports");
    std::u16string daily = SaveGroup(u"Daily", reports);
    // Two groups that are each other's parent never reach the top level.
    std::u16string loop = SaveGroup(u"Loop");
    std::u16string inner = SaveGroup(u"Inner", loop);
    // Only older data holds such a loop: the data layer refuses to store one.
    mainDb->Execute(u"UPDATE JobGroups SET ParentJobGroupID = '" + inner + u"' WHERE JobGroupID = '" + loop +
                    u"'");
    // Daily is passed as the current parent, so the browser opens with it selected and with the
    // groups above it expanded.
    CJobGroupBrowserDlg browser(*data.GetMainDb(), daily, nullptr);
    ASSERT_TRUE(browser.Initialize());
    wxTreeCtrl& tree = *browser.GetTree();
    EXPECT_EQ(tree.GetItemText(tree.GetSelection()), "Daily");
    EXPECT_TRUE(tree.IsExpanded(FindTreeItem(tree, tree.GetRootItem(), "Reports")));
    // Loop and Inner are left out, since no chain of parents leads from them to the root.
    EXPECT_EQ(tree.GetCount(), 3u) << "root, Reports and Daily; the loop is not reachable";
    EXPECT_TRUE(tree.IsBold(tree.GetRootItem()));

    // The root stands for no group, so choosing it is refused with a message and the browser stays
    // open.
    tree.SelectItem(tree.GetRootItem());
    browser.PressSelect();
    EXPECT_FALSE(browser.HasEnded());
    EXPECT_EQ(boxes.Texts(), std::vector<std::u16string>{u"No Job Group selected."});
    // After the refusal, the id chosen before is still the one held.
    EXPECT_EQ(browser.GetSelectedId(), daily);

    tree.SelectItem(FindTreeItem(tree, tree.GetRootItem(), "Reports"));
    browser.PressSelect();
    EXPECT_EQ(browser.GetEndResult(), wxID_OK);
    EXPECT_EQ(browser.GetSelectedId(), reports);
}

TEST_F(JobGroupDialogsTest, BrowserWithoutCurrentParentSelectsNoGroup) {
    SaveGroup(u"Reports");
    CJobGroupBrowserDlg browser(*data.GetMainDb(), u"", nullptr);
    ASSERT_TRUE(browser.Initialize());
    // The tree keeps its root selected when nothing else is: no group is chosen.
    wxTreeCtrl& tree = *browser.GetTree();
    // The root's item value is 0, which stands for no group.
    EXPECT_EQ(GetTreeItemValue(tree, tree.GetSelection()), 0);
}

} // namespace
