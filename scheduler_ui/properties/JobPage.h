#pragma once

#include "scheduler_ui/properties/BasePropertyPage.h"

namespace Scheduler::Complex {
class JobCpx;
}
class JobPropertiesHost;
class wxCheckBox;
class wxTextCtrl;

// The Job Details page of the Job Properties sheet: name, group, description, the active flag and
// whether the user wants to edit the script once the job is saved.
class CJobPage : public CBasePropertyPage {
public:
    enum ControlId {
        kName = 1000,
        kDescription = 1001,
        kActive = 1002,
        kBrowse = 1069,
        kGroup = 1072,
        kEditAfterSaving = 1127,
    };
    explicit CJobPage(JobPropertiesHost& sheet);

    // Refuses an empty name; otherwise stores the fields into the sheet's job.
    bool ApplyPage() override;
    void PressBrowse();
    bool GetEditAfterSaving() const { return editAfterSaving_; }

    wxTextCtrl* GetNameEdit() const { return name_; }
    wxTextCtrl* GetGroupEdit() const { return group_; }
    wxTextCtrl* GetDescriptionEdit() const { return description_; }
    wxCheckBox* GetActiveBox() const { return active_; }
    wxCheckBox* GetEditAfterSavingBox() const { return editAfterSavingBox_; }

protected:
    void CreateControls(wxPanel* window) override;
    bool OnInitDialog() override;

private:
    Scheduler::Complex::JobCpx& Job() const;
    void ShowGroupPath(const std::u16string& groupId);

    JobPropertiesHost& sheet_;
    wxTextCtrl* name_ = nullptr;
    wxTextCtrl* group_ = nullptr;
    wxTextCtrl* description_ = nullptr;
    wxCheckBox* active_ = nullptr;
    wxCheckBox* editAfterSavingBox_ = nullptr;
    bool editAfterSaving_ = false;
};
