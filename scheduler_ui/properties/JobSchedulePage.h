#pragma once

#include "scheduler_ui/properties/BasePropertyPage.h"

namespace Scheduler::Complex {
class JobCpx;
}
class JobPropertiesHost;
class wxListBox;

// The Schedule page of the Job Properties sheet: the job's schedule items by their descriptions,
// sorted, and Add, Edit and Delete through the Job Scheduler wizard. Changes stay in the sheet's
// job until the sheet saves it.
class CJobSchedulePage : public CBasePropertyPage {
public:
    enum ControlId { kList = 1047, kAdd = 1048, kEdit = 1049, kDelete = 1050 };
    explicit CJobSchedulePage(JobPropertiesHost& sheet);

    void FillScheduleList();
    void PressAdd();
    void PressEdit();
    void PressDelete();
    wxListBox* GetList() const { return list_; }

protected:
    void CreateControls(wxPanel* window) override;
    bool OnInitDialog() override;

private:
    Scheduler::Complex::JobCpx& Job() const;
    // The serial number of the selected line's item; 0 after telling the user that none is.
    int SelectedSerial() const;

    JobPropertiesHost& sheet_;
    wxListBox* list_ = nullptr;
};
