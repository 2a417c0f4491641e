// The job properties sheet, the commands that open it and the run status sheet, against a real
// scheduler service.
#include "scheduler_ui/properties/JobProperties.h"

#include "data/db/Job.h"
#include "data/db/SimpleLog.h"
#include "scheduler_ui/context/JobInstanceStatus.h"
#include "scheduler_ui/fixtures/FrontEndFixture.h"
#include "scheduler_ui/fixtures/TimeZone.h"
#include "scheduler_ui/fixtures/WidgetActions.h"

#include <wx/checkbox.h>
#include <wx/textctrl.h>

namespace {

using Scheduler::Db::Job;

// Notes the scripts the program was asked to open.
class JobPropertiesTest : public FrontEndTest {
protected:
    // Every stored job, from a default QueryJobs run on the main database; the tests compare its
    // size with the number of jobs they expect to exist.
    std::vector<std::unique_ptr<Job>> StoredJobs() {
        Scheduler::Db::Search::QueryJobs query;
        return DataManager::Search::RunQuery(*mainDb, query);
    }

    // The log entries as "type/group/text", oldest first.
    std::vector<std::u16string> LogEntries() {
        Scheduler::Db::Search::QuerySimpleLog query(nullptr);
        std::vector<std::u16string> entries;
        for (const auto& entry : DataManager::Search::RunQuery(*logDb, query)) {
            entries.push_back(entry->GetSimpleLogType() + u"/" + entry->GetSimpleLogGroup() + u"/" +
                              entry->GetSimpleLogEntry());
        }
        return entries;
    }

    // Queues handlers for the dialogs the commands open: each Expect takes a function that gets
    // the dialog and returns its end result, and AllHandled tells whether every queued handler was
    // used.
    DialogDriver dialogs;
};

TEST_F(JobPropertiesTest, NewJobIsSavedTrimmedWithItsScriptAndLogged) {
    std::u16string reports = SaveGroup(u"Reports");
    // The arguments after data are the script for a new job, the job id (empty here, so a new
    // job), the group id and the parent; the group saved above is shown as the path "/Reports".
    CJobProperties sheet(data, u"MsgBox(\"hi\")", u"", reports, nullptr);
    ASSERT_TRUE(sheet.Initialize());
    CJobPage& page = sheet.GetJobPage();
    EXPECT_EQ(page.GetGroupEdit()->GetValue(), "/Reports");
    EXPECT_TRUE(page.GetEditAfterSavingBox()->GetValue()) << "a job without a script yet";
    // The name and description are set with leading and trailing spaces, tabs and newlines, which
    // the save strips.
    page.GetNameEdit()->SetValue("  Nightly\t");
    page.GetDescriptionEdit()->SetValue("\n  the nightly run  \n");
    EXPECT_TRUE(page.GetActiveBox()->GetValue()) << "a new job is active";
    // Clicking the check box clears it and marks the page modified, so the saved job has IsActive
    // false.
    ClickCheckBox(page.GetActiveBox());
    EXPECT_TRUE(page.IsModified());
    sheet.PressOk();
    ASSERT_EQ(sheet.GetEndResult(), wxID_OK);

    auto jobs = StoredJobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(sheet.GetJobID(), jobs[0]->GetJobID());
    EXPECT_EQ(jobs[0]->GetJobName(), u"Nightly");
    EXPECT_EQ(jobs[0]->GetJobDescription(), u"the nightly run");
    EXPECT_EQ(jobs[0]->GetJobGroupID(), reports);
    EXPECT_FALSE(jobs[0]->GetFieldBool(u"IsActive"));
    EXPECT_EQ(jobs[0]->GetJobLarkwheelSource(), u"MsgBox(\"hi\")");
    EXPECT_TRUE(sheet.GetEditAfterSaving());
    // One save writes exactly one Info entry in the Jobs group naming the job.
    EXPECT_EQ(LogEntries(), std::vector<std::u16string>{u"Info/Jobs/Job 'Nightly' saved."});
}

TEST_F(JobPropertiesTest, ApplyThenOkSavesTheSameJobTwice) {
    // With no group id the group edit shows the root "/" and the job is stored with an empty group
    // id.
    CJobProperties sheet(data, u"", u"", u"", nullptr);
    ASSERT_TRUE(sheet.Initialize());
    EXPECT_EQ(sheet.GetJobPage().GetGroupEdit()->GetValue(), "/");
    sheet.GetJobPage().GetNameEdit()->SetValue("Hourly");
    // Apply saves and gives the sheet the new job's id but leaves the sheet open; the OK after it
    // saves that same job again rather than a second one, so one job is stored and two entries are
    // logged.
    sheet.PressApply();
    EXPECT_FALSE(sheet.HasEnded());
    std::u16string id = sheet.GetJobID();
    EXPECT_FALSE(id.empty());
    sheet.PressOk();
    EXPECT_EQ(sheet.GetJobID(), id);
    auto jobs = StoredJobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0]->GetJobGroupID(), u"");
    EXPECT_EQ(LogEntries(), (std::vector<std::u16string>{u"Info/Jobs/Job 'Hourly' saved.",
                                                         u"Info/Jobs/Job 'Hourly' saved."}));
}

TEST_F(JobPropertiesTest, BlankNameIsRefusedOnTheJobPage) {
    CJobProperties sheet(data, u"", u"", u"", nullptr);
    ASSERT_TRUE(sheet.Initialize());
    // The second page is made active first so the test can see OK switch back to the job page,
    // index 0, where the name is.
    sheet.SetActivePage(1);
    // Spaces, a carriage return and a newline trim to an empty name, which counts as blank.
    sheet.GetJobPage().GetNameEdit()->SetValue(" \r\n ");
    sheet.PressOk();
    EXPECT_FALSE(sheet.HasEnded());
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    EXPECT_EQ(boxes.Texts(), std::vector<std::u16string>{u"Job Name is required."});
    EXPECT_EQ(boxes.boxes[0].icon, Platform::MessageBoxIcon::Information);
    EXPECT_TRUE(StoredJobs().empty());
    EXPECT_TRUE(LogEntries().empty());
}

TEST_F(JobPropertiesTest, FailedSaveIsLoggedShownAndKeepsTheSheetOpen) {
    // A job with this name is stored already, so saving a second one under it fails.
    SaveJob(u"Taken");
    CJobProperties sheet(data, u"", u"", u"", nullptr);
    ASSERT_TRUE(sheet.Initialize());
    sheet.GetJobPage().GetNameEdit()->SetValue("Taken");
    sheet.PressOk();
    EXPECT_FALSE(sheet.HasEnded());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].icon, Platform::MessageBoxIcon::Error);
    std::vector<std::u16string> log = LogEntries();
    ASSERT_EQ(log.size(), 1u);
    // The logged error ends with exactly the text of the error box.
    EXPECT_EQ(log[0], u"Error/Jobs/Saving Job 'Taken' failed with error: " + boxes.boxes[0].text);
    EXPECT_EQ(StoredJobs().size(), 1u);
}

TEST_F(JobPropertiesTest, ExistingJobShowsItsFieldsAndAJobThatIsGoneClosesTheSheet) {
    // Stored inactive with a description; the script is added by a second save on the same Job
    // object.
    std::u16string id = SaveJob(u"Stored", u"", u"its text", false);
    Job job(id, *mainDb);
    job.SetJobLarkwheelSource(u"$a = 1");
    job.Save(*mainDb);
    CJobProperties sheet(data, u"", id, u"", nullptr);
    ASSERT_TRUE(sheet.Initialize());
    CJobPage& page = sheet.GetJobPage();
    EXPECT_EQ(page.GetNameEdit()->GetValue(), "Stored");
    EXPECT_EQ(page.GetDescriptionEdit()->GetValue(), "its text");
    EXPECT_FALSE(page.GetActiveBox()->GetValue());
    EXPECT_FALSE(page.GetEditAfterSavingBox()->GetValue()) << "the job has a script";
    EXPECT_FALSE(page.IsModified()) << "loading the fields is no change";

    // Initialize fails for this id: the sheet ends as cancelled after one box says the job was
    // deleted.
    CJobProperties gone(data, u"", u"00000000-0000-0000-0000-000000000000", u"", nullptr);
    EXPECT_FALSE(gone.Initialize());
    EXPECT_EQ(gone.GetEndResult(), wxID_CANCEL);
    EXPECT_EQ(boxes.Texts(), std::vector<std::u16string>{u"The job was not found: it has been deleted."});
}

TEST_F(JobPropertiesTest, SavingAStoredJobKeepsTheScriptStoredMeanwhile) {
    std::u16string id = SaveJob(u"Stored");
    Job job(id, *mainDb);
    job.SetJobLarkwheelSource(u"$a = 1");
    job.Save(*mainDb);
    CJobProperties sheet(data, u"", id, u"", nullptr);
    ASSERT_TRUE(sheet.Initialize());
    // A script window, or another program on the same service, saves the script meanwhile.
    job.SetJobLarkwheelSource(u"$theirs = 1");
    job.Save(*mainDb);
    // Only the description is changed on the sheet; the saved job has the new description and the
    // script from the later save, "$theirs = 1", not the "$a = 1" present when the sheet was
    // loaded.
    sheet.GetJobPage().GetDescriptionEdit()->SetValue("changed");
    sheet.PressOk();
    ASSERT_EQ(sheet.GetEndResult(), wxID_OK);
    Job saved(id, *mainDb);
    EXPECT_EQ(saved.GetJobDescription(), u"changed");
    EXPECT_EQ(saved.GetJobLarkwheelSource(), u"$theirs = 1");
}

// A job that another program deleted while its sheet was open is named at OK, and nothing is saved.
TEST_F(JobPropertiesTest, OkOnAJobDeletedMeanwhileNamesTheJob) {
    std::u16string id = SaveJob(u"Stored");
    CJobProperties sheet(data, u"", id, u"", nullptr);
    ASSERT_TRUE(sheet.Initialize());
    // Answer sets the reply for the next message box, ready before DeleteJob runs.
    boxes.Answer(Platform::IDYES); // another window deletes it
    commands.DeleteJob(id);
    sheet.GetJobPage().GetDescriptionEdit()->SetValue("changed");
    sheet.PressOk();
    // The sheet does not end with OK, since nothing was saved.
    EXPECT_NE(sheet.GetEndResult(), wxID_OK);
    ASSERT_FALSE(boxes.Texts().empty());
    EXPECT_EQ(boxes.Texts().back(), u"The job 'Stored' was not found: it has been deleted.");
    // Building a Job from the id throws when no such job is stored, which shows OK did not store
    // the deleted job again.
    EXPECT_THROW(Job(id, *mainDb), Scheduler::Exception) << "the deleted job was saved again";
}

TEST_F(JobPropertiesTest, NewJobCommandAnswersTheIdAndOpensTheScriptOnlyWhenAsked) {
    // This handler presses nothing and returns the end result of a sheet that was never ended, and
    // NewJob then answers an empty id.
    dialogs.Expect([](wxDialog& dialog) { return dynamic_cast<CJobProperties&>(dialog).GetEndResult(); });
    EXPECT_EQ(commands.NewJob(u"", u""), u"");

    // Builds a handler that names the job, sets the edit-after-saving box and presses OK,
    // returning the sheet's end result.
    auto saveAs = [](const wxString& name, bool editAfterwards) {
        return [name, editAfterwards](wxDialog& dialog) {
            auto& sheet = dynamic_cast<CJobProperties&>(dialog);
            sheet.GetJobPage().GetNameEdit()->SetValue(name);
            sheet.GetJobPage().GetEditAfterSavingBox()->SetValue(editAfterwards);
            sheet.PressOk();
            return sheet.GetEndResult();
        };
    };
    dialogs.Expect(saveAs("Quiet", false));
    std::u16string quiet = commands.NewJob(u"", u"");
    EXPECT_FALSE(quiet.empty());
    // With edit-after-saving cleared, NewJob answers the new id but opens no script.
    EXPECT_TRUE(openedScripts.empty());

    dialogs.Expect(saveAs("Edited", true));
    std::u16string edited = commands.NewJob(u"", u"");
    // With the box set, the new job's id is the only script opened.
    EXPECT_EQ(openedScripts, std::vector<std::u16string>{edited});
    EXPECT_TRUE(dialogs.AllHandled());
    EXPECT_EQ(StoredJobs().size(), 2u);
}

class JobInstanceStatusTest : public FrontEndTest {
protected:
    // Each test gets one stored job and one rule for it; when the base SetUp skips the test,
    // nothing is saved.
    void SetUp() override {
        FrontEndTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        jobIdOfRule = SaveJob(u"Job");
        ruleId = SaveRule(jobIdOfRule);
    }
    // The text of one field of the sheet's page, by control id.
    static wxString Field(CJobInstanceStatus& sheet, CJobInstanceStatusPage::ControlId id) {
        return sheet.GetPage().GetField(id)->GetValue();
    }

    // The expected texts below are UTC times: 1362493800 seconds is 2013-03-05 14:30:00 UTC, shown
    // as "03/05/2013 02:30:00 PM".
    TimeZone utc{"UTC0"};
    std::u16string ruleId;
    std::u16string jobIdOfRule;
};

TEST_F(JobInstanceStatusTest, OccurrenceWithoutARunShowsItsOwnStatus) {
    // An occurrence of the rule with status 0 and no run; status 0 is shown as "Scheduled" and the
    // start, finish and details fields stay empty.
    std::u16string occurrence = SaveOccurrence(ruleId, 1362493800, 0);
    CJobInstanceStatus sheet(*data.GetMainDb(), occurrence, u"", nullptr);
    ASSERT_TRUE(sheet.Initialize());
    EXPECT_EQ(Field(sheet, CJobInstanceStatusPage::kStatus), "Scheduled");
    EXPECT_EQ(Field(sheet, CJobInstanceStatusPage::kScheduledFor), "03/05/2013 02:30:00 PM");
    EXPECT_EQ(Field(sheet, CJobInstanceStatusPage::kStartedAt), "");
    EXPECT_EQ(Field(sheet, CJobInstanceStatusPage::kFinishedAt), "");
    EXPECT_EQ(Field(sheet, CJobInstanceStatusPage::kDetails), "");

    // One and two minutes later, statuses 7 and 11 are shown as "Cancelled" and "Unknown".
    CJobInstanceStatus cancelled(*data.GetMainDb(), SaveOccurrence(ruleId, 1362493860, 7), u"", nullptr);
    ASSERT_TRUE(cancelled.Initialize());
    EXPECT_EQ(Field(cancelled, CJobInstanceStatusPage::kStatus), "Cancelled");
    CJobInstanceStatus unknown(*data.GetMainDb(), SaveOccurrence(ruleId, 1362493920, 11), u"", nullptr);
    ASSERT_TRUE(unknown.Initialize());
    EXPECT_EQ(Field(unknown, CJobInstanceStatusPage::kStatus), "Unknown");
}

TEST_F(JobInstanceStatusTest, TheRunsStatusWinsWhenThereIsARun) {
    // A run of the job with status 9, started five seconds after the scheduled time, with finish
    // time 0 and two-line details.
    std::u16string run = SaveRun(jobIdOfRule, 9, 1362493805, 0, u"abort asked\nby the user");
    // The occurrence's own status 6 is linked to the run, yet the sheet shows the run's status 9
    // as "Abort initiated".
    std::u16string occurrence = SaveOccurrence(ruleId, 1362493800, 6, run);
    CJobInstanceStatus sheet(*data.GetMainDb(), occurrence, run, nullptr);
    ASSERT_TRUE(sheet.Initialize());
    EXPECT_EQ(Field(sheet, CJobInstanceStatusPage::kStatus), "Abort initiated");
    EXPECT_EQ(Field(sheet, CJobInstanceStatusPage::kStartedAt), "03/05/2013 02:30:05 PM");
    // A finish time of 0 is shown as the Unix epoch, not left empty.
    EXPECT_EQ(Field(sheet, CJobInstanceStatusPage::kFinishedAt), "01/01/1970 12:00:00 AM");
    EXPECT_EQ(Field(sheet, CJobInstanceStatusPage::kDetails), "abort asked\nby the user");
}

TEST_F(JobInstanceStatusTest, AnOccurrenceThatIsGoneClosesTheSheet) {
    // Initialize fails for this occurrence id: the sheet ends as cancelled after one not-found
    // box.
    CJobInstanceStatus sheet(*data.GetMainDb(), u"00000000-0000-0000-0000-000000000000", u"", nullptr);
    EXPECT_FALSE(sheet.Initialize());
    EXPECT_EQ(sheet.GetEndResult(), wxID_CANCEL);
    EXPECT_EQ(boxes.Texts(), std::vector<std::u16string>{u"Expanded Scheduled Item not found."});
}

} // namespace
