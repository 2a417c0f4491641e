#pragma once

#include "scheduler_ui/properties/BasePropertySheet.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace DataManager {
class Database;
}
class COptionsSheet;
class UiDataContext;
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
    COptionsSheet& Sheet() const;
    void LoadNumbers();
    void LoadDatabasePaths();
};

// Tools > Options: a sheet in the list look with the "General" page.
class COptionsSheet : public CBasePropertySheet {
public:
    // The settings are rows of the context's main database; `settingsSaved` runs after each save
    // (the application makes the Scheduled Jobs view reload, so the new date window shows at once).
    COptionsSheet(wxWindow* parent, const UiDataContext& data, std::function<void()> settingsSaved);
    COptionsPage1& GetGeneralPage() { return general_; }

    // The main database; throws Scheduler::Exception while it is not connected.
    DataManager::Database& MainDatabase() const;
    void SettingsSaved() const;

private:
    const UiDataContext& data_;
    std::function<void()> settingsSaved_;
    COptionsPage1 general_;
};
