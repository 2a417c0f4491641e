/*
 * Carries out the job and group commands by opening modal sheets and dialogs owned by the main
 * frame, asking before a single deletion and writing each deletion through RunInOneTransaction on
 * the main database. Opening a script goes through the callback given at construction, which
 * NewJob and ShowJobProperties also use when the user asks to edit after saving.
 */
#include "scheduler_ui/commands/JobCommands.h"

#include "data/db/Job.h"
#include "data/db/JobGroup.h"
#include "scheduler_ui/context/JobInstanceStatus.h"
#include "scheduler_ui/context/MissingJob.h"
#include "scheduler_ui/context/OneTransaction.h"
#include "scheduler_ui/context/UiDataContext.h"
#include "scheduler_ui/groups/JobGroupDlg.h"
#include "scheduler_ui/properties/JobProperties.h"
#include "wx_common/MessageBoxes.h"

namespace {

// The plain question of a deletion: Yes and No, the warning icon, the program's name as caption.
bool ConfirmDeletion(const std::u16string& question) {
    // True only for Yes.
    return ShowPlainMessage(question, Platform::MB_YESNO | Platform::MB_ICONWARNING) == Platform::IDYES;
}

} // namespace

JobCommands::JobCommands(UiDataContext& data, wxWindow* dialogOwner, OpenJobScript openJobScript)
    : data_(data), dialogOwner_(dialogOwner), openJobScript_(std::move(openJobScript)) {}

std::u16string JobCommands::NewJob(const std::u16string& groupId, const std::u16string& script) {
    // No job id, in the place where ShowJobProperties passes one, with the script and group filled
    // in, makes the sheet a new job's.
    CJobProperties sheet(data_, script, u"", groupId, dialogOwner_);
    if (sheet.DoModal() != wxID_OK) {
        return u"";
    }
    // The editor opens only after the sheet was confirmed, and is given the id the sheet reports.
    if (sheet.GetEditAfterSaving()) {
        EditJobSyntax(sheet.GetJobID());
    }
    return sheet.GetJobID();
}

void JobCommands::ShowJobProperties(const std::u16string& jobId) {
    CJobProperties sheet(data_, u"", jobId, u"", dialogOwner_);
    if (sheet.DoModal() == wxID_OK && sheet.GetEditAfterSaving()) {
        EditJobSyntax(sheet.GetJobID());
    }
}

void JobCommands::NewJobGroup(const std::u16string& parentId) {
    // An empty group id with a parent asks for a new group; EditJobGroup passes the id and no
    // parent. The dialog's result is not used.
    CJobGroupDlg dialog(*data_.GetMainDb(), u"", parentId, dialogOwner_);
    dialog.DoModal();
}

void JobCommands::EditJobGroup(const std::u16string& groupId) {
    CJobGroupDlg dialog(*data_.GetMainDb(), groupId, u"", dialogOwner_);
    dialog.DoModal();
}

void JobCommands::DeleteJob(const std::u16string& jobId) {
    DataManager::Database& database = *data_.GetMainDb();
    // The job is loaded before the question so that its name can be shown; the snapshot's last
    // known name goes along with the loader.
    Scheduler::Db::Job job = NamingAMissingJob(LastKnownJobName(data_, jobId),
                                               [&] { return Scheduler::Db::Job(jobId, database); });
    if (!ConfirmDeletion(u"Are you sure you want to delete the Job '" + job.GetJobName() + u"'?")) {
        return;
    }
    RunInOneTransaction(database, [&] { job.Remove(database); });
}

void JobCommands::DeleteJobGroup(const std::u16string& groupId) {
    DataManager::Database& database = *data_.GetMainDb();
    Scheduler::Db::JobGroup group(groupId, database);
    if (!ConfirmDeletion(u"Are you sure you want to delete the Group '" + group.GetJobGroupName() +
                         u"' and all of its contained Groups and Jobs?")) {
        return;
    }
    RunInOneTransaction(database, [&] { group.Remove(database); });
}

void JobCommands::DeleteJobsAndGroups(const std::vector<std::u16string>& jobIds,
                                      const std::vector<std::u16string>& groupIds) {
    DataManager::Database& database = *data_.GetMainDb();
    // Groups are deleted before jobs, both inside the one call of RunInOneTransaction.
    RunInOneTransaction(database, [&] {
        Scheduler::Db::JobGroup::DeleteMany(groupIds, database);
        Scheduler::Db::Job::DeleteMany(jobIds, database);
    });
}

void JobCommands::ShowJobInstanceStatus(const std::u16string& jobInstanceId,
                                        const std::u16string& expandedScheduledItemId) {
    // The sheet takes the scheduled item id before the run id, the reverse of this method's
    // parameters.
    CJobInstanceStatus sheet(*data_.GetMainDb(), expandedScheduledItemId, jobInstanceId, dialogOwner_);
    sheet.DoModal();
}

void JobCommands::EditJobSyntax(const std::u16string& jobId) {
    // Without an opener the command does nothing, instead of calling an empty std::function, which
    // would throw.
    if (openJobScript_) {
        openJobScript_(jobId);
    }
}
