// The job commands of the UI data context.
#include "data/db/Job.h"
#include "data/db/JobGroup.h"
#include "scheduler_ui/JobGroupDlg.h"
#include "scheduler_ui/JobInstanceStatus.h"
#include "scheduler_ui/JobProperties.h"
#include "scheduler_ui/MessageBoxes.h"
#include "scheduler_ui/OneTransaction.h"
#include "scheduler_ui/UiDataContext.h"

namespace {

// The plain question of a deletion: Yes and No, the warning icon, the program's name as caption.
bool ConfirmDeletion(const std::u16string& question) {
    // Only IDYES confirms; any other result declines.
    return ShowPlainMessage(question, Platform::MB_YESNO | Platform::MB_ICONWARNING) == Platform::IDYES;
}

} // namespace

// Opens the property sheet for a new job in the given group, filled with the script. Returns ""
// when the sheet is not closed with OK, otherwise the new job's id, after opening its syntax when
// that was asked for and an application is set.
std::u16string UiDataContext::NewJob(const std::u16string& groupId, const std::u16string& script) {
    CJobProperties sheet(script, u"", groupId, mainFrame_);
    if (sheet.DoModal() != wxID_OK) {
        return u"";
    }
    if (sheet.GetEditAfterSaving() && application_ != nullptr) {
        application_->OpenJobSyntax(sheet.GetJobID());
    }
    return sheet.GetJobID();
}

void UiDataContext::ShowJobProperties(const std::u16string& jobId) {
    // The same sheet for an existing job: empty script and group, and the id given.
    CJobProperties sheet(u"", jobId, u"", mainFrame_);
    if (sheet.DoModal() == wxID_OK && sheet.GetEditAfterSaving() && application_ != nullptr) {
        application_->OpenJobSyntax(sheet.GetJobID());
    }
}

void UiDataContext::NewJobGroup(const std::u16string& parentId) {
    // The dialog gets a parent id and no group id here; EditJobGroup passes the reverse.
    CJobGroupDlg dialog(u"", parentId, mainFrame_);
    dialog.DoModal();
}

void UiDataContext::EditJobGroup(const std::u16string& groupId) {
    CJobGroupDlg dialog(groupId, u"", mainFrame_);
    dialog.DoModal();
}

void UiDataContext::DeleteJob(const std::u16string& jobId) {
    // The job is loaded before the question so that its name can appear in it.
    Scheduler::Db::Job job(jobId, *mainDb_);
    if (!ConfirmDeletion(u"Are you sure you want to delete the Job '" + job.GetJobName() + u"'?")) {
        return;
    }
    RunInOneTransaction(*mainDb_, [&] { job.Remove(*mainDb_); });
}

void UiDataContext::DeleteJobGroup(const std::u16string& groupId) {
    Scheduler::Db::JobGroup group(groupId, *mainDb_);
    if (!ConfirmDeletion(u"Are you sure you want to delete the Group '" + group.GetJobGroupName() +
                         u"' and all of its contained Groups and Jobs?")) {
        return;
    }
    RunInOneTransaction(*mainDb_, [&] { group.Remove(*mainDb_); });
}

void UiDataContext::DeleteJobsAndGroups(const std::vector<std::u16string>& jobIds,
                                        const std::vector<std::u16string>& groupIds) {
    // No question is asked here. Groups are deleted before jobs, both in the same transaction.
    RunInOneTransaction(*mainDb_, [&] {
        Scheduler::Db::JobGroup::DeleteMany(groupIds, *mainDb_);
        Scheduler::Db::Job::DeleteMany(jobIds, *mainDb_);
    });
}

void UiDataContext::ShowJobInstanceStatus(const std::u16string& jobInstanceId,
                                          const std::u16string& expandedScheduledItemId) {
    // The sheet takes the scheduled item id first and the instance id second, the reverse of this
    // method's parameters.
    CJobInstanceStatus sheet(expandedScheduledItemId, jobInstanceId, mainFrame_);
    sheet.DoModal();
}
