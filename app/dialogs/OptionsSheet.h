#pragma once

#include "scheduler_ui/BasePropertySheet.h"

#include <cstdint>
#include <optional>
#include <string>

class wxTextCtrl;

// The "General" page of the Options: the three settings of the Scheduled Jobs view's date window
// and forecast (rows of the main database's Settings table), and the paths of the scheduler
// service's two databases from its "Settings.xml", shown read-only.
class COptionsPage1 : public CBasePropertyPage {
public:
    static constexpr int kPastDaysId = 1117;
    static constexpr int kFutureDaysId = 1118;
    static constexpr int kEventsId = 1119;
    static constexpr int kMainDatabaseId = 1077;
    static constexpr int kLogDatabaseId = 1079;

    COptionsPage1();

    // Checks the three numbers in order and saves them, each row on its own; false (nothing saved)
    // at the first number out of its range, with its field focused and the range told.
    bool ApplyPage() override;

    wxTextCtrl* Field(int id) const;

protected:
    void CreateControls(wxPanel* window) override;
    bool OnInitDialog() override;

private:
    void LoadNumbers();
    void LoadDatabasePaths();
};

// Tools > Options: a sheet in the list look with the "General" page.
class COptionsSheet : public CBasePropertySheet {
public:
    explicit COptionsSheet(wxWindow* parent);
    COptionsPage1& GetGeneralPage() { return general_; }

private:
    COptionsPage1 general_;
};
