// The Job Properties sheet and the Job Scheduler wizard as a user works them: real clicks and keys
// (X events) on the windows the sheets build, through every kind of rule and back, to a job saved
// with its schedule. Against a real scheduler service.
#include "data/db/Job.h"
#include "data/db/ScheduledItem.h"
#include "scheduler_ui/fixtures/FrontEndFixture.h"
#include "scheduler_ui/fixtures/RealInput.h"
#include "scheduler_ui/properties/JobProperties.h"
#include "scheduler_ui/properties/JobSchedulingSheet.h"
#include "scheduler_ui/properties/ScheduleRules.h"
#include "scheduler_ui/properties/SheetHeader.h"

#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

using Scheduler::Db::ScheduledItem;

class SchedulingByRealInput : public FrontEndTest {
protected:
    // A real click on the control once it is on the screen, enabled and no longer moving (a page
    // that becomes active may resize its sheet); false when it never is.
    static bool Click(wxWindow* control) {
        if (control == nullptr) {
            return false;
        }
        wxPoint last = control->GetScreenPosition();
        const bool settled = GuiSession::PumpUntil([&] {
            GuiSession::Pump(std::chrono::milliseconds(30));
            const wxPoint now = control->GetScreenPosition();
            const bool still = now == last;
            last = now;
            return still && control->IsShownOnScreen() && control->IsEnabled();
        });
        if (!settled) {
            return false;
        }
        // Near the left end: a radio button's or check box's indicator, a button's face.
        const wxSize size = control->GetSize();
        RealInput::ClickAt(*control, wxPoint(std::min(10, size.x / 2), size.y / 2));
        return true;
    }

    // A real click on the list's line with the text, where the list shows it now.
    static bool ClickLine(wxListBox& list, const wxString& text) {
        const int line = list.FindString(text);
        for (int y = 1; line != wxNOT_FOUND && y < list.GetClientSize().y; y += 2) {
            if (list.HitTest(wxPoint(10, y)) == line) {
                RealInput::ClickAt(list, wxPoint(10, y));
                return true;
            }
        }
        return false;
    }

    // The sheet's navigation list: the list box among the sheet's own children.
    static wxListBox* NavigationOf(wxWindow& sheet) {
        for (wxWindow* child : sheet.GetChildren()) {
            if (auto* list = dynamic_cast<wxListBox*>(child)) {
                return list;
            }
        }
        return nullptr;
    }

    // Waits until the page is the sheet's active page, on the screen, with its subtitle in the header.
    static bool Shows(CBasePropertySheet& sheet, CBasePropertyPage& page) {
        return GuiSession::PumpUntil([&] {
            return sheet.GetActivePage() == &page && page.GetWindow() != nullptr &&
                   page.GetWindow()->IsShownOnScreen() &&
                   sheet.GetHeader().GetSubtitle() == page.GetHeaderSubtitle();
        });
    }

    static void ShowOnScreen(wxDialog& dialog) {
        dialog.Show();
        dialog.Raise();
        ASSERT_TRUE(GuiSession::PumpUntil([&] { return dialog.IsShownOnScreen(); }));
    }

    // In the wizard: each of the one-off, monthly and yearly kinds is chosen, its final page reached
    // with Next (Finish offered, Next not) and left with Back; then the once-a-day path is walked to
    // its weekdays page, Sunday cleared, Back and Next (the path keeps its weekdays page) and Finish.
    static void WalkEveryKindThenFinishOnceADay(CJobSchedulingSheet& wizard) {
        ShowOnScreen(wizard);
        CJobSchedulePage1& first = wizard.GetFirstPage();
        ASSERT_TRUE(Shows(wizard, first));
        wxWindow* next = wizard.FindWindow(wxID_FORWARD);
        wxWindow* back = wizard.FindWindow(wxID_BACKWARD);
        wxWindow* finish = wizard.FindWindow(CBasePropertySheet::kIdWizardFinish);
        ASSERT_FALSE(next->IsEnabled()) << "no kind chosen yet";

        struct Kind {
            int kind;
            CBasePropertyPage& page;
        };
        for (Kind kind : {Kind{CJobSchedulePage1::kOneOffKind, first.GetOneOffPage()},
                          Kind{CJobSchedulePage1::kMonthlyKind, first.GetMonthlyPage()},
                          Kind{CJobSchedulePage1::kYearlyKind, first.GetYearlyPage()}}) {
            ASSERT_TRUE(Click(first.GetChoice().Button(kind.kind))) << kind.kind;
            ASSERT_TRUE(Click(next)) << kind.kind;
            ASSERT_TRUE(Shows(wizard, kind.page)) << kind.kind;
            ASSERT_TRUE(finish->IsEnabled() && !next->IsEnabled()) << kind.kind;
            ASSERT_TRUE(Click(back)) << kind.kind;
            ASSERT_TRUE(Shows(wizard, first)) << kind.kind;
        }

        ASSERT_TRUE(Click(first.GetChoice().Button(CJobSchedulePage1::kDailyKind)));
        ASSERT_TRUE(Click(next));
        CJobScheduleDailyPage& daily = first.GetDailyPage();
        ASSERT_TRUE(Shows(wizard, daily));
        ASSERT_TRUE(Click(daily.GetChoice().Button(CJobScheduleDailyPage::kOnce)));
        ASSERT_TRUE(Click(next));
        CJobScheduleDaily4Page& weekdays = daily.GetWeekdaysPage();
        ASSERT_TRUE(Shows(wizard, weekdays));
        wxCheckBox* sunday = weekdays.GetDayBox(6);
        ASSERT_TRUE(Click(sunday));
        ASSERT_TRUE(GuiSession::PumpUntil([&] { return !sunday->GetValue(); }));
        ASSERT_TRUE(Click(back));
        ASSERT_TRUE(Shows(wizard, daily));
        ASSERT_TRUE(Click(next));
        ASSERT_TRUE(Shows(wizard, weekdays));
        ASSERT_FALSE(sunday->GetValue()) << "the once-a-day path keeps its weekdays page";
        ASSERT_TRUE(Click(finish));
        ASSERT_TRUE(GuiSession::PumpUntil([&] { return wizard.HasEnded(); }));
    }

    DialogDriver dialogs;
};

// The name typed, the Schedule page chosen in the navigation list, Add, the wizard walked through
// every kind of rule (WalkEveryKindThenFinishOnceADay), OK: the job is saved with the chosen rule.
TEST_F(SchedulingByRealInput, TheWizardWalksEveryKindAndTheSheetSavesTheJobWithTheChosenRule) {
    CJobProperties sheet(data, u"", u"", u"", nullptr);
    ASSERT_TRUE(sheet.Initialize());
    ShowOnScreen(sheet);
    ASSERT_TRUE(Click(sheet.GetJobPage().GetNameEdit()));
    RealInput::Type("Nightly");
    ASSERT_TRUE(
        GuiSession::PumpUntil([&] { return sheet.GetJobPage().GetNameEdit()->GetValue() == "Nightly"; }));

    wxListBox* navigation = NavigationOf(sheet);
    ASSERT_NE(navigation, nullptr);
    ASSERT_TRUE(ClickLine(*navigation, "Schedule"));
    CJobSchedulePage& schedule = sheet.GetSchedulePage();
    ASSERT_TRUE(Shows(sheet, schedule));

    dialogs.Expect([](wxDialog& dialog) {
        auto& wizard = dynamic_cast<CJobSchedulingSheet&>(dialog);
        WalkEveryKindThenFinishOnceADay(wizard);
        wizard.Hide();
        return wizard.HasEnded() ? wizard.GetEndResult() : wxID_CANCEL;
    });
    ASSERT_TRUE(Click(schedule.GetWindow()->FindWindow(CJobSchedulePage::kAdd)));
    ASSERT_TRUE(GuiSession::PumpUntil([&] { return dialogs.AllHandled(); }));
    ASSERT_EQ(schedule.GetList()->GetCount(), 1u) << "Finish ended the wizard and the rule was added";
    EXPECT_EQ(schedule.GetList()->GetString(0), "Once a day at 00:00");

    ASSERT_TRUE(Click(sheet.FindWindow(wxID_OK)));
    ASSERT_TRUE(GuiSession::PumpUntil([&] { return sheet.HasEnded(); }));
    EXPECT_EQ(sheet.GetEndResult(), wxID_OK);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(dialogs.unexpected.empty());

    Scheduler::Db::Search::QueryJobs jobs;
    auto stored = DataManager::Search::RunQuery(*mainDb, jobs);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]->GetJobName(), u"Nightly");
    Scheduler::Db::Search::QueryScheduledItems items(nullptr);
    auto rules = DataManager::Search::RunQuery(*mainDb, items);
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_EQ(rules[0]->GetJobID(), stored[0]->GetJobID());
    EXPECT_TRUE(rules[0]->IsDailyAt());
    EXPECT_EQ(rules[0]->GetDescription(), u"Once a day at 00:00");
    EXPECT_EQ(ScheduleRules::ReadWeekdays(*rules[0]),
              (ScheduleRules::Weekdays{true, true, true, true, true, true, false}));
}

} // namespace
