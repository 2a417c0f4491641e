#pragma once

#include "data/complex/JobCpx.h"
#include "scheduler_ui/properties/BasePropertySheet.h"
#include "scheduler_ui/properties/JobPage.h"
#include "scheduler_ui/properties/JobPropertiesHost.h"
#include "scheduler_ui/properties/JobSchedulePage.h"

#include <memory>
#include <optional>
#include <string>

class UiDataContext;

// "Job Properties": creates a job (empty job id) in a group, or edits a stored one, with its
// schedule. Both pages change the job in memory; OK and Apply save it with its schedule items in
// one transaction and log the outcome in the log database. Its pages know it as their
// JobPropertiesHost.
class CJobProperties : public CBasePropertySheet, public JobPropertiesHost {
public:
    // A script given here is stored as the job's script at every successful save.
    // It saves through the context's main-database connection and logs through its log one.
    CJobProperties(UiDataContext& data, const std::u16string& scriptText, const std::u16string& jobId,
                   const std::u16string& groupId, wxWindow* parent);

    // After a successful save: the saved job's id.
    std::u16string GetJobID() const { return jobId_; }
    // After a successful save: whether the user asked to edit the script.
    bool GetEditAfterSaving() const { return editAfterSaving_; }

    Scheduler::Complex::JobCpx& GetJob() const override { return *job_; }
    CJobPage& GetJobPage() { return jobPage_; }
    CJobSchedulePage& GetSchedulePage() { return schedulePage_; }
    DataManager::Database& GetMainDb() const override;

protected:
    bool OnInitDialog() override;
    bool CheckAllPages() override;
    void OnApplyFailed(const std::u16string& message) override;
    void OnApplied() override;

private:
    void LoadJob();

    UiDataContext& data_;
    std::u16string jobId_;
    std::u16string groupId_;
    std::u16string scriptText_;
    // The stored job's name as the sheet loaded it: the name a job deleted meanwhile is told by.
    std::optional<std::u16string> loadedName_;
    std::unique_ptr<Scheduler::Complex::JobCpx> job_;
    CJobPage jobPage_;
    CJobSchedulePage schedulePage_;
    bool editAfterSaving_ = false;
};
