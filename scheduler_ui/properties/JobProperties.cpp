/*
 * Loads the job when the sheet opens. On OK or Apply, every page first writes into the in-memory
 * job; the sheet then settles the job's script, saves it and records the saved id and the user's
 * wish to edit afterwards. Success and failure are written to the log database under the Jobs
 * group. A load failure shows a message and cancels the sheet before the base initialisation runs.
 */
#include "scheduler_ui/properties/JobProperties.h"

#include "data/SchedulerException.h"
#include "data/db/Job.h"
#include "data/db/SimpleLog.h"
#include "scheduler_ui/context/MissingJob.h"
#include "scheduler_ui/context/UiDataContext.h"
#include "wx_common/MessageBoxes.h"

namespace {

constexpr int kHeaderHeight = 60;
const char16_t* const kLogGroup = u"Jobs";

} // namespace

CJobProperties::CJobProperties(UiDataContext& data, const std::u16string& scriptText,
                               const std::u16string& jobId, const std::u16string& groupId, wxWindow* parent)
    : CBasePropertySheet("Job Properties", parent, Look::List), data_(data), jobId_(jobId), groupId_(groupId),
      scriptText_(scriptText), jobPage_(*this), schedulePage_(*this) {
    SetHeaderHeight(kHeaderHeight);
    AddPage(&jobPage_);
    AddPage(&schedulePage_);
}

DataManager::Database& CJobProperties::GetMainDb() const {
    return *data_.GetMainDb();
}

bool CJobProperties::OnInitDialog() {
    try {
        LoadJob();
    } catch (const Scheduler::Exception& error) {
        ShowWindowMessage(error.message, Platform::MB_ICONERROR);
        // The base OnInitDialog, which activates the first page, is skipped when loading fails.
        EndDialog(wxID_CANCEL);
        return true;
    }
    return CBasePropertySheet::OnInitDialog();
}

void CJobProperties::LoadJob() {
    if (!jobId_.empty()) {
        // NamingAMissingJob is given a name to tell the job by, as it is given loadedName_ at save
        // time.
        job_ = NamingAMissingJob(LastKnownJobName(data_, jobId_), [&] {
            return std::make_unique<Scheduler::Complex::JobCpx>(jobId_, GetMainDb());
        });
        loadedName_ = job_->GetJob().GetJobName();
    } else {
        job_ = std::make_unique<Scheduler::Complex::JobCpx>();
        // A new job starts in the group the sheet was opened for.
        job_->GetJob().SetField(u"JobGroupID", groupId_);
    }
}

bool CJobProperties::CheckAllPages() {
    if (!CBasePropertySheet::CheckAllPages()) {
        return false;
    }
    // A given script replaces whatever the job holds at every save, so each Apply stores it again.
    if (!scriptText_.empty()) {
        job_->GetJob().SetJobLarkwheelSource(scriptText_);
    } else if (!jobId_.empty()) {
        // The sheet does not edit a stored job's script: the row keeps the script stored now, which
        // a script window or another program may have saved since the sheet loaded the job.
        const Scheduler::Db::Job stored =
            NamingAMissingJob(loadedName_, [&] { return Scheduler::Db::Job(jobId_, GetMainDb()); });
        job_->GetJob().SetField(u"JobLarkwheelSource", stored.GetField(u"JobLarkwheelSource"));
    }
    // jobId_ is updated from the saved job, so for a new job with no script given, every Apply
    // after the first takes the stored-job branch above.
    job_->Save(GetMainDb());
    jobId_ = job_->GetJob().GetJobID();
    editAfterSaving_ = jobPage_.GetEditAfterSaving();
    return true;
}

void CJobProperties::OnApplied() {
    Scheduler::Db::SimpleLog::WriteInfo(*data_.GetLogDb(), kLogGroup,
                                        u"Job '" + job_->GetJob().GetJobName() + u"' saved.");
}

void CJobProperties::OnApplyFailed(const std::u16string& message) {
    Scheduler::Db::SimpleLog::WriteError(*data_.GetLogDb(), kLogGroup,
                                         u"Saving Job '" + job_->GetJob().GetJobName() +
                                             u"' failed with error: " + message);
}
