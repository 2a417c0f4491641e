// The job commands against a real scheduler service.
#include "data/SchedulerException.h"
#include "data/db/DataObjectVersion.h"
#include "data/db/Job.h"
#include "data/db/JobGroup.h"
#include "scheduler_ui/fixtures/FrontEndFixture.h"
#include "scheduler_ui/groups/JobGroupDlg.h"

#include <wx/textctrl.h>

namespace {

using Platform::MessageBoxAnswer;

// FrontEndTest's recorded message boxes (boxes) and the commands under test are used directly; the
// helpers here read what the service stored through the test's own main connection.
class JobCommandsTest : public FrontEndTest {
protected:
    // Number of rows the default job query answers on the test's connection; the tests compare it
    // before and after a command.
    size_t JobCount() {
        Scheduler::Db::Search::QueryJobs query;
        return DataManager::Search::RunQuery(*mainDb, query).size();
    }
    size_t GroupCount() {
        Scheduler::Db::Search::QueryJobGroups query;
        return DataManager::Search::RunQuery(*mainDb, query).size();
    }
    // The stored change version of a table; tests read it before a delete and expect it to have
    // grown afterwards.
    int32_t Version(const std::u16string& table) {
        return Scheduler::Db::DataObjectVersion::GetVersion(*mainDb, table);
    }

    // Answers each modal dialog a command shows with the callback given to Expect, in place of a
    // user.
    DialogDriver dialogs;
};

TEST_F(JobCommandsTest, DeleteJobAsksWithTheStoredNameAndDeletesOnlyOnYes) {
    std::u16string id = SaveJob(u"O'Brien's job");
    // The queued answer for the next box is No, so this first delete must leave the job stored.
    boxes.Answer(Platform::IDNO);
    commands.DeleteJob(id);
    EXPECT_EQ(JobCount(), 1u);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    const MessageBoxRecorder::Box& box = boxes.boxes[0];
    // The apostrophes in the stored name appear as they are inside the quoted name.
    EXPECT_EQ(box.text, u"Are you sure you want to delete the Job 'O'Brien's job'?");
    EXPECT_EQ(box.caption, u"Larkwheel")
        << "a question is captioned with the program's name, never \"Error\"";
    EXPECT_EQ(box.icon, Platform::MessageBoxIcon::Warning);
    EXPECT_EQ(box.buttons, (std::vector<MessageBoxAnswer>{Platform::IDYES, Platform::IDNO}));

    // Read before the confirmed delete so the test can show that deleting raises the Jobs version.
    int32_t jobsVersion = Version(u"Jobs");
    boxes.Answer(Platform::IDYES);
    commands.DeleteJob(id);
    EXPECT_EQ(JobCount(), 0u);
    EXPECT_GT(Version(u"Jobs"), jobsVersion);
}

// An unknown id must raise code 201 before any question, so no box is recorded.
TEST_F(JobCommandsTest, DeletingAJobThatIsGoneFailsBeforeAnyQuestion) {
    try {
        commands.DeleteJob(u"00000000-0000-0000-0000-000000000000");
        FAIL() << "no exception";
    } catch (const Scheduler::Exception& error) {
        EXPECT_EQ(error.code, 201);
        EXPECT_EQ(error.message, u"The job was not found: it has been deleted.");
    }
    EXPECT_TRUE(boxes.boxes.empty());
}

// Daily sits under Reports and holds Nightly; deleting Reports removes both groups and Nightly,
// while Elsewhere, in no group, stays: one job is left.
TEST_F(JobCommandsTest, DeleteGroupTakesItsGroupsAndJobsAlong) {
    std::u16string reports = SaveGroup(u"Reports");
    std::u16string daily = SaveGroup(u"Daily", reports);
    SaveJob(u"Nightly", daily);
    SaveJob(u"Elsewhere");
    boxes.Answer(Platform::IDYES);
    commands.DeleteJobGroup(reports);
    EXPECT_EQ(boxes.Texts(),
              std::vector<std::u16string>{
                  u"Are you sure you want to delete the Group 'Reports' and all of its contained "
                  u"Groups and Jobs?"});
    EXPECT_EQ(GroupCount(), 0u);
    EXPECT_EQ(JobCount(), 1u);
}

// Jobs First and Third and groups Reports and Archive are selected; Second is not and remains, so
// one job is left, and no box is recorded.
TEST_F(JobCommandsTest, DeleteJobsAndGroupsDeletesEverySelectedRowWithoutAsking) {
    std::u16string reports = SaveGroup(u"Reports");
    std::u16string archive = SaveGroup(u"Archive");
    std::u16string first = SaveJob(u"First");
    SaveJob(u"Second");
    std::u16string third = SaveJob(u"Third", archive);
    int32_t groupsVersion = Version(u"JobGroups");
    commands.DeleteJobsAndGroups({first, third}, {reports, archive});
    EXPECT_EQ(GroupCount(), 0u);
    EXPECT_EQ(JobCount(), 1u);
    EXPECT_GT(Version(u"JobGroups"), groupsVersion);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(JobCommandsTest, NewJobGroupOpensTheDialogUnderTheParent) {
    std::u16string reports = SaveGroup(u"Reports");
    // The callback plays the user: it checks the parent path shown, types a name, presses OK and
    // returns the dialog's result as its modal answer.
    dialogs.Expect([](wxDialog& dialog) {
        auto& groupDialog = dynamic_cast<CJobGroupDlg&>(dialog);
        EXPECT_EQ(groupDialog.GetParentEdit()->GetValue(), "/Reports");
        groupDialog.GetNameEdit()->SetValue("Weekly");
        groupDialog.PressOk();
        return groupDialog.GetEndResult();
    });
    commands.NewJobGroup(reports);
    EXPECT_TRUE(dialogs.AllHandled());
    EXPECT_EQ(GroupCount(), 2u);
    // Reports keeps its own path; the new group is the second stored row.
    EXPECT_EQ(Scheduler::Db::JobGroup::GetFullPath(reports, *mainDb), u"/Reports");
}

TEST_F(JobCommandsTest, EditJobGroupLoadsTheStoredGroup) {
    std::u16string reports = SaveGroup(u"Reports");
    dialogs.Expect([](wxDialog& dialog) {
        auto& groupDialog = dynamic_cast<CJobGroupDlg&>(dialog);
        EXPECT_EQ(groupDialog.GetNameEdit()->GetValue(), "Reports");
        groupDialog.GetNameEdit()->SetValue("Renamed");
        groupDialog.PressOk();
        return groupDialog.GetEndResult();
    });
    commands.EditJobGroup(reports);
    // Reloads the group by id from the service to show that the rename was stored.
    EXPECT_EQ(Scheduler::Db::JobGroup(reports, *mainDb).GetJobGroupName(), u"Renamed");
}

} // namespace
