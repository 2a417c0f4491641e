#pragma once

#include "scheduler_ui/properties/BasePropertyPage.h"

class JobInstanceStatusHost;
class wxTextCtrl;

// The page of the Job Instance Status sheet: what became of one occurrence and of its run, read
// once when the page opens.
class CJobInstanceStatusPage : public CBasePropertyPage {
public:
    enum ControlId {
        kStatus = 1123,
        kScheduledFor = 1126,
        kStartedAt = 1121,
        kFinishedAt = 1124,
        kDetails = 1119
    };
    explicit CJobInstanceStatusPage(JobInstanceStatusHost& sheet);

    wxTextCtrl* GetField(ControlId id) const;

protected:
    void CreateControls(wxPanel* window) override;
    bool OnInitDialog() override;

private:
    void LoadStatus();

    JobInstanceStatusHost& sheet_;
    wxTextCtrl* status_ = nullptr;
    wxTextCtrl* scheduledFor_ = nullptr;
    wxTextCtrl* startedAt_ = nullptr;
    wxTextCtrl* finishedAt_ = nullptr;
    wxTextCtrl* details_ = nullptr;
};
