#include "app/frame/MainFrame.h"

#include "app/application/SchedulerUIApp.h"
#include "app/dialogs/BrowseSamplesDlg.h"
#include "app/dialogs/OptionsSheet.h"
#include "app/editor/SyntaxDoc.h"
#include "app/editor/SyntaxEditCtrl.h"
#include "app/editor/SyntaxEditView.h"
#include "app/fixtures/AppFixture.h"
#include "app/fixtures/ScopedEnvironment.h"
#include "app/frame/FrameMessages.h"
#include "app/frame/WindowsDlg.h"
#include "app/resources/ResourceIds.h"
#include "data/PublishedDataFolder.h"
#include "data/db/Setting.h"
#include "helpers/TextConversion.h"
#include "scheduler_ui/context/JobAndGroups.h"
#include "scheduler_ui/context/UiDataContext.h"
#include "scheduler_ui/panes/LogsPane.h"
#include "scheduler_ui/panes/SimpleLogListAll.h"
#include "scheduler_ui/panes/SimpleLogListFilter.h"
#include "scheduler_ui/views/ScheduledJobsView.h"
#include "scheduler_ui/views/ScheduledJobsViewList.h"
#include "wx_common/LiveWindows.h"
#include "wx_common/WxText.h"

#include <wx/aui/tabmdi.h>
#include <wx/listbox.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using Larkwheel::Helper::Utf8ToWide;
using Larkwheel::Helper::WideToUtf8;

class MainFrame : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        if (IsSkipped()) {
            return;
        }
        ASSERT_TRUE(StartApp());
        ASSERT_TRUE(WaitUntil([&] { return StartUpLoadsShown(); }));
    }

    // The loads of the start-up are over and shown, before the test posts loads of its own: the
    // updater's, the Scheduled Jobs view's, and the Logs pane's of the service's first entry ("The
    // scheduler started.") in its three lists. Until data changes, no other load comes; a queue that
    // is merely empty may come before them.
    bool StartUpLoadsShown() {
        const auto updater = UiDataContext::Instance().GetUpdater();
        const CScheduledJobsView* scheduled = App().GetScheduledJobsView();
        const COutputWnd* logs = Frame()->GetLogsPane();
        return updater && updater->GetJobsVersion() >= 0 && updater->GetJobGroupsVersion() >= 0 &&
               scheduled != nullptr && scheduled->GetList()->GetSelectionChanges() > 0 && logs != nullptr &&
               logs->GetAllList()->GetItemCount() > 0 && logs->GetErrorList()->GetSelectionChanges() > 0 &&
               logs->GetWarningList()->GetSelectionChanges() > 0 && !Frame()->GetLoadingQueue().Loading();
    }

    // Posts as a background thread does.
    void PostFromThread(int message, int wParam) {
        WindowHandle frame = Frame()->GetWindowHandle();
        std::thread([=] { LiveWindows::PostWindowMessage(frame, message, wParam, 0); }).join();
    }

    std::u16string LoadingText() { return FromWx(Frame()->GetStatusBar()->GetStatusText(1)); }
};

TEST_F(MainFrame, LoadsReportedByOtherThreadsTakeTurnsInTheStatusBar) {
    PostFromThread(WindowMessages::kLoadingData, 1);
    ASSERT_TRUE(WaitUntil([&] { return Frame()->IsProgressShown(); }));
    EXPECT_EQ(LoadingText(), u"Loading Scheduled Jobs...");

    PostFromThread(FrameMessages::kLoadingJobs, 1);
    ASSERT_TRUE(WaitUntil([&] { return Frame()->GetLoadingQueue().Count() == 2; }));
    EXPECT_EQ(LoadingText(), u"Loading Scheduled Jobs..."); // the first load stays in front
    // The bar's ticks turn the texts: every 2.2 seconds the next load shows.
    EXPECT_TRUE(WaitUntil([&] { return LoadingText() == u"Loading Jobs..."; }));

    PostFromThread(WindowMessages::kLoadingData, 0);
    ASSERT_TRUE(WaitUntil([&] { return Frame()->GetLoadingQueue().Count() == 1; }));
    EXPECT_TRUE(Frame()->IsProgressShown());
    EXPECT_TRUE(WaitUntil([&] { return LoadingText() == u"Loading Jobs..."; }));

    PostFromThread(FrameMessages::kLoadingJobs, 0);
    ASSERT_TRUE(WaitUntil([&] { return !Frame()->IsProgressShown(); }));
    EXPECT_EQ(LoadingText(), u"");
}

TEST_F(MainFrame, OptionsShowTheDefaultsAndStoreCheckedNumbers) {
    COptionsSheet sheet(Frame(), UiDataContext::Instance(), {});
    ASSERT_TRUE(sheet.Initialize());
    COptionsPage1& page = sheet.GetGeneralPage();
    ASSERT_NE(page.Field(COptionsPage1::kPastDaysId), nullptr);
    EXPECT_EQ(page.Field(COptionsPage1::kPastDaysId)->GetValue(), "1"); // a fresh database has no rows
    EXPECT_EQ(page.Field(COptionsPage1::kFutureDaysId)->GetValue(), "365");
    EXPECT_EQ(page.Field(COptionsPage1::kEventsId)->GetValue(), "10");
    EXPECT_EQ(page.Field(COptionsPage1::kMainDatabaseId)->GetValue(),
              wxString::FromUTF8(folder / "data/Larkwheel/Larkwheel.sqlite"));
    EXPECT_TRUE(boxes.empty());

    page.Field(COptionsPage1::kPastDaysId)->SetValue("");          // empty counts as 0: accepted
    page.Field(COptionsPage1::kFutureDaysId)->SetValue("3650abc"); // a pasted text that is no number
    page.Field(COptionsPage1::kEventsId)->SetValue("0");
    EXPECT_FALSE(page.ApplyPage());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, u"Number of future days must be between 0 and 3650.");
    EXPECT_EQ(wxWindow::FindFocus(), page.Field(COptionsPage1::kFutureDaysId));

    page.Field(COptionsPage1::kFutureDaysId)
        ->SetValue(wxString::FromUTF8("\uFF13\uFF16\uFF15")); // full-width digits
    EXPECT_FALSE(page.ApplyPage());
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, u"Number of future days must be between 0 and 3650.");

    page.Field(COptionsPage1::kFutureDaysId)->SetValue("3650");
    EXPECT_FALSE(page.ApplyPage());
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[2].text, u"Number of events to forecast must be between 1 and 50.");
    EXPECT_EQ(wxWindow::FindFocus(), page.Field(COptionsPage1::kEventsId));

    page.Field(COptionsPage1::kEventsId)->SetValue("50");
    EXPECT_TRUE(page.ApplyPage());
    DataManager::Database& database = *UiDataContext::Instance().GetMainDb();
    EXPECT_EQ(Scheduler::Db::Setting::GetSettingByName(u"NumberOfPastDays", database).GetSettingValue(),
              u"0");
    EXPECT_EQ(Scheduler::Db::Setting::GetSettingByName(u"NumberOfFutureDays", database).GetSettingValue(),
              u"3650");
    EXPECT_EQ(
        Scheduler::Db::Setting::GetSettingByName(u"NumberOfEventsToForecast", database).GetSettingValue(),
        u"50");

    page.Field(COptionsPage1::kFutureDaysId)->SetValue("3651");
    EXPECT_FALSE(page.ApplyPage());
    EXPECT_EQ(boxes.back().text, u"Number of future days must be between 0 and 3650.");
}

// Stored texts the service does not take (it reads them as their defaults) show as those defaults,
// not as the number their first characters make.
TEST_F(MainFrame, OptionsShowTheDefaultsTheServiceUsesForStoredTextsItDoesNotTake) {
    DataManager::Database& database = *UiDataContext::Instance().GetMainDb();
    const std::pair<const char16_t*, const char16_t*> stored[] = {{u"NumberOfPastDays", u"7days"},
                                                                  {u"NumberOfFutureDays", u"-3"},
                                                                  {u"NumberOfEventsToForecast", u"abc"}};
    for (const auto& [name, text] : stored) {
        Scheduler::Db::Setting setting = Scheduler::Db::Setting::GetSettingByName(name, database);
        setting.SetField(u"SettingValue", text);
        setting.Save(database);
    }
    COptionsSheet sheet(Frame(), UiDataContext::Instance(), {});
    ASSERT_TRUE(sheet.Initialize());
    COptionsPage1& page = sheet.GetGeneralPage();
    EXPECT_EQ(page.Field(COptionsPage1::kPastDaysId)->GetValue(), "1");
    EXPECT_EQ(page.Field(COptionsPage1::kFutureDaysId)->GetValue(), "365");
    EXPECT_EQ(page.Field(COptionsPage1::kEventsId)->GetValue(), "10");
}

TEST_F(MainFrame, TheWindowsDialogActivatesAndClosesWindows) {
    CLarkwheelSyntaxEditView* first = NewScript(u"$a = 1");
    CLarkwheelSyntaxEditView* second = NewScript(u"$b = 2");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    wxString firstTitle = dynamic_cast<wxAuiMDIChildFrame*>(first->GetFrame())->GetTitle();
    wxString secondTitle = dynamic_cast<wxAuiMDIChildFrame*>(second->GetFrame())->GetTitle();
    CLarkwheelSyntaxDoc* secondDocument = static_cast<CLarkwheelSyntaxDoc*>(second->GetDocument());

    CWindowsDlg dialog(Frame());
    wxListBox* list = dialog.GetList();
    ASSERT_NE(list->FindString(firstTitle), wxNOT_FOUND);
    ASSERT_NE(list->FindString(secondTitle), wxNOT_FOUND);
    EXPECT_TRUE(list->IsSelected(list->FindString(secondTitle))) << "the active window starts chosen";

    list->DeselectAll();
    list->SetSelection(list->FindString(firstTitle));
    dialog.CloseSelected();
    ProcessEvents();
    EXPECT_EQ(ScriptDocuments(), std::vector<CLarkwheelSyntaxDoc*>{secondDocument});
    EXPECT_EQ(list->FindString(firstTitle), wxNOT_FOUND) << "the list shows the windows still open";
    EXPECT_NE(list->FindString(secondTitle), wxNOT_FOUND);

    // A window whose close question is answered with Cancel stays open and listed.
    second->GetEditCtrl()->AppendText("\n$c = 3");
    unsigned listed = list->GetCount();
    answers.push_back(Platform::IDCANCEL);
    list->DeselectAll();
    list->SetSelection(list->FindString(secondTitle));
    dialog.CloseSelected();
    ProcessEvents();
    EXPECT_EQ(ScriptDocuments().size(), 1u);
    EXPECT_EQ(list->GetCount(), listed);

    // Activating another window brings it to the front.
    CLarkwheelSyntaxEditView* third = NewScript(u"$d = 4");
    ASSERT_NE(third, nullptr);
    dialog.FillList();
    ASSERT_NE(Frame()->GetActiveChild(), second->GetFrame());
    list->DeselectAll();
    for (unsigned i = 0; i < list->GetCount(); ++i) {
        if (list->GetString(i).StartsWith(secondTitle)) {
            list->SetSelection(i);
        }
    }
    dialog.ActivateSelected();
    ProcessEvents();
    EXPECT_EQ(Frame()->GetActiveChild(), second->GetFrame());
}

// The service runs on a data folder of its own choosing (not the default one, and no DataFolder
// set): Options finds its Settings.xml through what the service published at its start.
class MainFrameOnAnotherDataFolder : public MainFrame {
protected:
    std::string ServiceDataFolder() override { return folder / "elsewhere"; }
};

TEST_F(MainFrameOnAnotherDataFolder, OptionsShowTheRunningServicesDatabasePaths) {
    COptionsSheet sheet(Frame(), UiDataContext::Instance(), {});
    ASSERT_TRUE(sheet.Initialize());
    COptionsPage1& page = sheet.GetGeneralPage();
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : WideToUtf8(boxes[0].text));
    EXPECT_EQ(page.Field(COptionsPage1::kMainDatabaseId)->GetValue(),
              wxString::FromUTF8(folder / "elsewhere/Larkwheel.sqlite"));
    EXPECT_EQ(page.Field(COptionsPage1::kLogDatabaseId)->GetValue(),
              wxString::FromUTF8(folder / "elsewhere/LarkwheelLog.sqlite"));
}

// su, runuser, cron and some remote logins start the service and the program without
// XDG_RUNTIME_DIR: Options and the samples browser find the service's data folder all the same.
class MainFrameWithoutRuntimeFolder : public MainFrame {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        if (IsSkipped()) {
            return;
        }
        folder.Write("elsewhere/Samples/LarkwheelFiles/Found.larkwheel", "$found = 1");
        std::filesystem::permissions(folder / "elsewhere", std::filesystem::perms::owner_all);
        // The fixture's service went by the variable: once it is up (it has published its data
        // folder), it makes way for one that, like the program, does without it.
        const std::u16string instance = Utf8ToWide(std::getenv("LARKWHEEL_SCHEDULER_INSTANCE"));
        const auto deadline = std::chrono::steady_clock::now() + WithTimeFactor(std::chrono::seconds(60));
        while (!Scheduler::ReadPublishedDataFolder(instance) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        environment_.Unset("XDG_RUNTIME_DIR");
        RestartService(0);
        ASSERT_TRUE(StartApp());
        ASSERT_TRUE(WaitUntil([&] { return StartUpLoadsShown(); }));
    }
    std::string ServiceDataFolder() override { return folder / "elsewhere"; }

    ScopedEnvironment environment_;
};

TEST_F(MainFrameWithoutRuntimeFolder, OptionsAndTheSamplesBrowserFindTheServicesDataFolder) {
    COptionsSheet sheet(Frame(), UiDataContext::Instance(), {});
    ASSERT_TRUE(sheet.Initialize());
    COptionsPage1& page = sheet.GetGeneralPage();
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : WideToUtf8(boxes[0].text));
    EXPECT_EQ(page.Field(COptionsPage1::kMainDatabaseId)->GetValue(),
              wxString::FromUTF8(folder / "elsewhere/Larkwheel.sqlite"));
    EXPECT_EQ(CBrowseSamplesDlg::SamplesFolder(), Utf8ToWide(folder / "elsewhere/Samples/LarkwheelFiles"));
}

} // namespace
