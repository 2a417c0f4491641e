// Every dialog, sheet and wizard page of the front end at its default and its minimum size: no
// control gets less than what its content needs and no label reaches past its parent. Set
// LARKWHEEL_SCREENSHOTS to a folder to keep a picture of each for a look by eye.
#include "scheduler_ui/context/JobInstanceStatus.h"
#include "scheduler_ui/fixtures/FrontEndFixture.h"
#include "scheduler_ui/fixtures/WidgetActions.h"
#include "scheduler_ui/groups/JobGroupBrowserDlg.h"
#include "scheduler_ui/groups/JobGroupDlg.h"
#include "scheduler_ui/properties/JobProperties.h"
#include "scheduler_ui/properties/JobSchedulingSheet.h"
#include "support/LayoutCheck.h"
#include "wx_common/Pickers.h"

#include <wx/frame.h>
#include <wx/textctrl.h>

namespace {

class DialogLayoutTest : public FrontEndTest {
protected:
    static void Settle() { GuiSession::Pump(std::chrono::milliseconds(300)); }

    static void ExpectWhole(wxTopLevelWindow& window, const std::string& name) {
        LayoutCheck::ExpectWholeAtDefaultAndMinimumSize(window, name, Settle);
        window.Hide();
    }
};

TEST_F(DialogLayoutTest, JobGroupDialogs) {
    std::u16string reports = SaveGroup(u"Reports");
    CJobGroupDlg group(*data.GetMainDb(), u"", reports, nullptr);
    ASSERT_TRUE(group.Initialize());
    ExpectWhole(group, "job-group");
    CJobGroupBrowserDlg browser(*data.GetMainDb(), reports, nullptr);
    ASSERT_TRUE(browser.Initialize());
    ExpectWhole(browser, "job-group-browser");
}

TEST_F(DialogLayoutTest, JobPropertiesOpensWithTheFocusInJobName) {
    CJobProperties sheet(data, u"", u"", u"", nullptr);
    ASSERT_TRUE(sheet.Initialize());
    sheet.Show();
    EXPECT_TRUE(GuiSession::PumpUntil([&] {
        return wxWindow::FindFocus() == sheet.GetJobPage().GetNameEdit();
    })) << "what the user types first goes into Job Name";
    ExpectWhole(sheet, "job-properties");
    sheet.SetActivePage(1);
    ExpectWhole(sheet, "job-properties-schedule");
}

TEST_F(DialogLayoutTest, JobInstanceStatus) {
    std::u16string rule = SaveRule(SaveJob(u"Job"));
    CJobInstanceStatus sheet(*data.GetMainDb(), SaveOccurrence(rule, 1362493800, 0), u"", nullptr);
    ASSERT_TRUE(sheet.Initialize());
    ExpectWhole(sheet, "job-instance-status");
}

// Each page of every path through the wizard, with the choices that enable its pickers.
TEST_F(DialogLayoutTest, EveryPageOfTheSchedulingWizard) {
    CJobProperties properties(data, u"", u"", u"", nullptr);
    ASSERT_TRUE(properties.Initialize());
    auto item = std::make_unique<Scheduler::Complex::JobScheduledItemCpx>(&properties.GetJob());
    CJobSchedulingSheet wizard(CJobSchedulingSheet::kAdd, *item, nullptr);
    ASSERT_TRUE(wizard.Initialize());
    CJobSchedulePage1& first = wizard.GetFirstPage();
    ExpectWhole(wizard, "wizard-kind");

    auto choose = [&](int kind) {
        wizard.SetActivePage(0);
        ClickRadio(first.GetChoice().Button(kind));
        wizard.PressNext();
    };
    choose(CJobSchedulePage1::kOneOffKind);
    ExpectWhole(wizard, "wizard-one-off");
    choose(CJobSchedulePage1::kMonthlyKind);
    ExpectWhole(wizard, "wizard-monthly");
    choose(CJobSchedulePage1::kYearlyKind);
    ExpectWhole(wizard, "wizard-yearly");

    choose(CJobSchedulePage1::kDailyKind);
    CJobScheduleDailyPage& daily = first.GetDailyPage();
    ClickRadio(daily.GetChoice().Button(CJobScheduleDailyPage::kOnce));
    ExpectWhole(wizard, "wizard-daily");
    wizard.PressNext();
    ExpectWhole(wizard, "wizard-weekdays");

    wizard.SetActivePage(1);
    ClickRadio(daily.GetChoice().Button(CJobScheduleDailyPage::kTimesADay));
    wizard.PressNext();
    ClickRadio(daily.GetDaily2Page().GetChoice().Button(CJobScheduleDaily2Page::kEveryNHours));
    ExpectWhole(wizard, "wizard-times-a-day");

    wizard.SetActivePage(1);
    ClickRadio(daily.GetChoice().Button(CJobScheduleDailyPage::kTimesAnHour));
    wizard.PressNext();
    ClickRadio(daily.GetDaily3Page().GetChoice().Button(CJobScheduleDaily3Page::kEveryNMinutes));
    ExpectWhole(wizard, "wizard-times-an-hour");
}

// The two-digit fields of the pickers: typed numbers outside the range are not taken, the arrows
// and keys wrap round, and the value always shows with two digits.
TEST_F(DialogLayoutTest, TwoDigitFieldsWrapAndKeepTheirRange) {
    wxFrame frame(nullptr, wxID_ANY, "fields");
    TwoDigitField minute(&frame, wxID_ANY, 0, 59, 59);
    EXPECT_EQ(minute.GetTextCtrl()->GetValue(), "59");
    minute.GetTextCtrl()->SetValue("75"); // out of range: the value stays
    EXPECT_EQ(minute.GetValue(), 59);
    minute.GetTextCtrl()->SetValue("7");
    EXPECT_EQ(minute.GetValue(), 7);
    minute.SetValue(59);
    wxKeyEvent up(wxEVT_KEY_DOWN);
    up.m_keyCode = WXK_UP;
    minute.GetTextCtrl()->ProcessWindowEvent(up);
    EXPECT_EQ(minute.GetValue(), 0);
    EXPECT_EQ(minute.GetTextCtrl()->GetValue(), "00");
    wxKeyEvent down(wxEVT_KEY_DOWN);
    down.m_keyCode = WXK_DOWN;
    minute.GetTextCtrl()->ProcessWindowEvent(down);
    EXPECT_EQ(minute.GetTextCtrl()->GetValue(), "59");
    minute.SetRange(1, 12);
    EXPECT_EQ(minute.GetValue(), 12) << "a value outside the new range moves to its nearest end";
}

} // namespace
