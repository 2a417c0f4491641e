// The Schedule page of the job properties and the Job Scheduler wizard's paths.
#include "data/db/ScheduledItem.h"
#include "scheduler_ui/fixtures/FrontEndFixture.h"
#include "scheduler_ui/fixtures/WidgetActions.h"
#include "scheduler_ui/properties/JobProperties.h"
#include "scheduler_ui/properties/JobSchedulingSheet.h"
#include "scheduler_ui/properties/ScheduleRules.h"
#include "wx_common/Pickers.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using Scheduler::Db::ScheduledItem;

// Fixture for the schedule page of a fresh job sheet. Each test registers wizard steps with
// InWizard, then presses Add or Edit, and reads the result back through the list box and the job's
// items.
class SchedulingWizardTest : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        // When the base fixture skips the test, no sheet is built. TearDown still works because
        // resetting an empty unique_ptr does nothing.
        if (IsSkipped()) {
            return;
        }
        // The sheet is built over the fixture's data with empty strings and no parent window.
        // Initialize must succeed before any page accessor is used.
        sheet = std::make_unique<CJobProperties>(data, u"", u"", u"", nullptr);
        ASSERT_TRUE(sheet->Initialize());
        sheet->GetJobPage().GetNameEdit()->SetValue("Scheduled job");
        // Switches to page index 1 before any test presses the schedule page's buttons. The second
        // test file does the same before GetSchedulePage().PressAdd().
        sheet->SetActivePage(1);
    }
    void TearDown() override {
        // The sheet is destroyed before the base fixture tears down, because the sheet was built
        // over the fixture's data.
        sheet.reset();
        FrontEndTest::TearDown();
    }

    CJobSchedulePage& Page() { return sheet->GetSchedulePage(); }

    // Runs the next wizard with the steps; the wizard's answer is its end result (Cancel when the
    // steps did not end it).
    void InWizard(std::function<void(CJobSchedulingSheet&)> steps) {
        // The reference dynamic_cast throws std::bad_cast if the next dialog is not the scheduling
        // wizard. If the steps never press Finish, HasEnded stays false and the handler answers
        // Cancel, which is how CancelledWizardAddsNothing and the cancelled edit in
        // EditingOpensOnTheRulesKindAndItsPresets end.
        dialogs.Expect([steps](wxDialog& dialog) {
            auto& wizard = dynamic_cast<CJobSchedulingSheet&>(dialog);
            steps(wizard);
            return wizard.HasEnded() ? wizard.GetEndResult() : wxID_CANCEL;
        });
    }

    // Collects the list box strings in display order, so tests can compare the whole list at once,
    // including its sort order.
    std::vector<wxString> Lines() {
        std::vector<wxString> lines;
        for (unsigned i = 0; i < Page().GetList()->GetCount(); ++i) {
            lines.push_back(Page().GetList()->GetString(i));
        }
        return lines;
    }

    // Only reports a wrong item count rather than stopping the test, then returns the first item's
    // scheduled item.
    const ScheduledItem& OnlyItem() {
        EXPECT_EQ(sheet->GetJob().GetItems().size(), 1u);
        return *sheet->GetJob().GetItems().front()->GetScheduledItem();
    }

    // SetStringSelection picks the first line equal to the text. With two identical descriptions
    // that is always the first one, which is why TwoRulesWithOneDescriptionAreEditedByTheirOwnItem
    // selects by index instead.
    void SelectLine(const wxString& text) { Page().GetList()->SetStringSelection(text); }

    // Adds a rule with the wizard steps.
    void AddRule(std::function<void(CJobSchedulingSheet&)> steps) {
        // The handler must be registered before PressAdd, because PressAdd shows the wizard and
        // the dialog driver answers it with the next expected handler.
        InWizard(std::move(steps));
        Page().PressAdd();
    }

    // Clicks the kind's radio button on the first page, then Next, which moves to that kind's own
    // page.
    static void Choose(CJobSchedulingSheet& wizard, int kind) {
        ClickRadio(wizard.GetFirstPage().GetChoice().Button(kind));
        wizard.PressNext();
    }

    // Goes through the daily kind with the once choice and the given time. After the final Next
    // the wizard is on the weekdays page, as the next test asserts.
    static void OnceADayAt(CJobSchedulingSheet& wizard, int hour, int minute) {
        Choose(wizard, CJobSchedulePage1::kDailyKind);
        CJobScheduleDailyPage& daily = wizard.GetFirstPage().GetDailyPage();
        ClickRadio(daily.GetChoice().Button(CJobScheduleDailyPage::kOnce));
        daily.GetTimePicker()->SetTime(hour, minute);
        wizard.PressNext();
    }

    std::unique_ptr<CJobProperties> sheet;
    // Holds the handlers for the dialogs that tests expect, answered in order as each dialog is
    // shown.
    DialogDriver dialogs;
};

TEST_F(SchedulingWizardTest, OneOffRuleIsAddedListedAndSavedWithTheJob) {
    AddRule([](CJobSchedulingSheet& wizard) {
        // Before a kind is chosen, the first page enables no wizard buttons.
        EXPECT_EQ(wizard.GetWizardButtons(), 0) << "no kind chosen yet";
        Choose(wizard, CJobSchedulePage1::kOneOffKind);
        CJobScheduleOneOffPage& page = wizard.GetFirstPage().GetOneOffPage();
        EXPECT_EQ(wizard.GetActivePage(), &page);
        // The one-off page offers Back and Finish but no Next, because no page follows it.
        EXPECT_EQ(wizard.GetWizardButtons(), CBasePropertySheet::kBack | CBasePropertySheet::kFinish);
        page.GetDatePicker()->SetDate(wxDateTime(5, wxDateTime::Mar, 2013));
        page.GetTimePicker()->SetTime(14, 30);
        wizard.PressFinish();
    });
    EXPECT_EQ(Lines(), std::vector<wxString>{"Only once at 2013-03-05 14:30"});
    EXPECT_TRUE(Page().IsModified());
    EXPECT_TRUE(OnlyItem().IsOneOff());

    // Pressing OK saves the job. The query built with a null argument then finds exactly the one
    // scheduled item, tied to this job's ID and carrying the listed description.
    sheet->PressOk();
    ASSERT_EQ(sheet->GetEndResult(), wxID_OK);
    Scheduler::Db::Search::QueryScheduledItems query(nullptr);
    auto stored = DataManager::Search::RunQuery(*mainDb, query);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]->GetJobID(), sheet->GetJobID());
    EXPECT_EQ(stored[0]->GetDescription(), u"Only once at 2013-03-05 14:30");
}

// What the user types into a field, as its handlers see it.
void TypeInto(TwoDigitField* field, const wxString& text) {
    // wxTextCtrl::SetValue emits wxEVT_TEXT, unlike ChangeValue, so the field's text handlers run
    // just as they would for typing.
    field->GetTextCtrl()->SetValue(text);
}

// The time picker shows hours and minutes on a 12-hour clock and holds nothing else: the rule gets
// exactly the minute on display. The date is typed as the schedule's line writes it, and text that
// is no date leaves the last date.
TEST_F(SchedulingWizardTest, TheRuleGetsTheTimeOnDisplayAndNoHiddenSeconds) {
    AddRule([](CJobSchedulingSheet& wizard) {
        Choose(wizard, CJobSchedulePage1::kOneOffKind);
        CJobScheduleOneOffPage& page = wizard.GetFirstPage().GetOneOffPage();
        TimePicker& time = *page.GetTimePicker();
        // Hour 12 with PM selected is noon, so GetHour returns 12 and the field still shows 12.
        TypeInto(time.GetHourField(), "12");
        TypeInto(time.GetMinuteField(), "39");
        time.GetHalfChoice()->SetSelection(1); // PM
        EXPECT_EQ(time.GetHourField()->GetTextCtrl()->GetValue(), "12");
        EXPECT_EQ(time.GetHour(), 12);
        EXPECT_EQ(time.GetMinute(), 39);
        DateField& date = *page.GetDatePicker();
        date.SetValue("2013-03-05"); // typed
        // The half-typed text parses as no date, so GetDate keeps 5 March 2013 from the previous
        // call.
        date.SetValue("2013-03-0");  // half typed: no date
        EXPECT_EQ(date.GetDate(), wxDateTime(5, wxDateTime::Mar, 2013));
        wizard.PressFinish();
    });
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0], "Only once at 2013-03-05 12:39");
    EXPECT_EQ(OnlyItem().GetHourStart(), 12);
    EXPECT_EQ(OnlyItem().GetMinuteStart(), 39);
    // Start and end minute are both 39, so the rule carries only the displayed minute.
    EXPECT_EQ(OnlyItem().GetMinuteEnd(), 39);

    // Selecting the line first makes the later PressEdit open the wizard on this rule. The steps
    // are registered before PressEdit for the same reason as in AddRule.
    SelectLine(Lines()[0]);
    InWizard([](CJobSchedulingSheet& wizard) {
        // In edit mode the wizard opens on the first page with the rule's kind already checked, so
        // Next alone reaches the one-off page.
        wizard.PressNext();
        TimePicker& time = *wizard.GetFirstPage().GetOneOffPage().GetTimePicker();
        EXPECT_EQ(time.GetHourField()->GetTextCtrl()->GetValue(), "12"); // preset from the rule
        EXPECT_EQ(time.GetMinuteField()->GetTextCtrl()->GetValue(), "39");
        EXPECT_EQ(time.GetHalfChoice()->GetStringSelection(), "PM");
        // Switching 12 to AM gives hour 0. Together with the single digit 5 for the minute, the
        // line becomes 00:05.
        time.GetHalfChoice()->SetSelection(0); // 12 AM is midnight
        TypeInto(time.GetMinuteField(), "5");  // a single digit is a minute too
        wizard.PressFinish();
    });
    Page().PressEdit();
    EXPECT_EQ(OnlyItem().GetHourStart(), 0);
    EXPECT_EQ(OnlyItem().GetMinuteStart(), 5);
    EXPECT_EQ(Lines()[0], "Only once at 2013-03-05 00:05");
}

TEST_F(SchedulingWizardTest, CancelledWizardAddsNothing) {
    // The steps stop after Choose and never press Finish, so the wizard answers Cancel. No line or
    // item is added, and the page is not marked modified.
    AddRule([](CJobSchedulingSheet& wizard) { Choose(wizard, CJobSchedulePage1::kMonthlyKind); });
    EXPECT_TRUE(Lines().empty());
    EXPECT_TRUE(sheet->GetJob().GetItems().empty());
    EXPECT_FALSE(Page().IsModified());
}

TEST_F(SchedulingWizardTest, OnceADayOnWeekdaysWritesTheRuleAndTheDays) {
    AddRule([](CJobSchedulingSheet& wizard) {
        OnceADayAt(wizard, 7, 45);
        CJobScheduleDaily4Page& weekdays = wizard.GetFirstPage().GetDailyPage().GetWeekdaysPage();
        ASSERT_EQ(wizard.GetActivePage(), &weekdays);
        EXPECT_EQ(wizard.GetWizardButtons(), 7);
        // The day boxes start checked, so clicking boxes 5 and 6 clears them. The stored weekdays
        // then read five trues followed by two falses.
        ClickCheckBox(weekdays.GetDayBox(5));
        ClickCheckBox(weekdays.GetDayBox(6));
        wizard.PressFinish();
    });
    EXPECT_EQ(Lines(), std::vector<wxString>{"Once a day at 07:45"});
    const ScheduledItem& item = OnlyItem();
    EXPECT_TRUE(item.IsDailyAt());
    EXPECT_EQ(item.GetHourStart(), 7);
    EXPECT_EQ(item.GetMinuteStart(), 45);
    EXPECT_EQ(ScheduleRules::ReadWeekdays(item),
              (ScheduleRules::Weekdays{true, true, true, true, true, false, false}));
}

TEST_F(SchedulingWizardTest, EveryFewHoursAndEveryFewMinutesTakeTheirBranchPages) {
    AddRule([](CJobSchedulingSheet& wizard) {
        Choose(wizard, CJobSchedulePage1::kDailyKind);
        CJobScheduleDailyPage& daily = wizard.GetFirstPage().GetDailyPage();
        ClickRadio(daily.GetChoice().Button(CJobScheduleDailyPage::kTimesADay));
        wizard.PressNext();
        CJobScheduleDaily2Page& branch = daily.GetDaily2Page();
        ASSERT_EQ(wizard.GetActivePage(), &branch);
        ClickRadio(branch.GetChoice().Button(CJobScheduleDaily2Page::kEveryNHours));
        // Choosing every-N-hours disables the hourly minute picker and enables the step picker.
        EXPECT_FALSE(branch.GetHourlyMinutePicker()->IsEnabled());
        EXPECT_TRUE(branch.GetStepPicker()->IsEnabled());
        branch.GetStepPicker()->SetValue(2);
        // A step of 2, from 8 to 18, at minute 30 becomes "Each 02 hour(s) between 08 and 18 hours
        // at 30 minute" in the list.
        branch.GetFromPicker()->SetSelection(8);
        branch.GetToPicker()->SetSelection(18);
        branch.GetRangeMinutePicker()->SetValue(30);
        wizard.PressNext();
        // By this point the wizard has four pages: the first page, the daily page, the branch page
        // and the page Next moved to.
        EXPECT_EQ(wizard.GetPageCount(), 4);
        wizard.PressFinish();
    });
    AddRule([](CJobSchedulingSheet& wizard) {
        Choose(wizard, CJobSchedulePage1::kDailyKind);
        CJobScheduleDailyPage& daily = wizard.GetFirstPage().GetDailyPage();
        ClickRadio(daily.GetChoice().Button(CJobScheduleDailyPage::kTimesAnHour));
        wizard.PressNext();
        CJobScheduleDaily3Page& branch = daily.GetDaily3Page();
        ClickRadio(branch.GetChoice().Button(CJobScheduleDaily3Page::kEveryNMinutes));
        branch.GetStepPicker()->SetValue(15);
        wizard.PressNext();
        wizard.PressFinish();
    });
    EXPECT_EQ(Lines(), (std::vector<wxString>{"Each 02 hour(s) between 08 and 18 hours at 30 minute",
                                              "Each 15 minute(s)"}));
}

// The help book's table of the wizard's kinds gives each description under the kind whose pages
// make it.
TEST_F(SchedulingWizardTest, TheHelpBookNamesEachDailyDescriptionUnderTheKindThatMakesIt) {
    AddRule([](CJobSchedulingSheet& wizard) {
        Choose(wizard, CJobSchedulePage1::kDailyKind);
        CJobScheduleDailyPage& daily = wizard.GetFirstPage().GetDailyPage();
        ClickRadio(daily.GetChoice().Button(CJobScheduleDailyPage::kTimesADay));
        wizard.PressNext();
        CJobScheduleDaily2Page& branch = daily.GetDaily2Page();
        ClickRadio(branch.GetChoice().Button(CJobScheduleDaily2Page::kHourly));
        // A single typed 5 becomes minute 5, shown in the description as "05 minute".
        TypeInto(branch.GetHourlyMinutePicker(), "5");
        wizard.PressNext();
        wizard.PressFinish();
    });
    AddRule([](CJobSchedulingSheet& wizard) {
        Choose(wizard, CJobSchedulePage1::kDailyKind);
        CJobScheduleDailyPage& daily = wizard.GetFirstPage().GetDailyPage();
        ClickRadio(daily.GetChoice().Button(CJobScheduleDailyPage::kTimesAnHour));
        wizard.PressNext();
        ClickRadio(daily.GetDaily3Page().GetChoice().Button(CJobScheduleDaily3Page::kEveryFiveMinutes));
        wizard.PressNext();
        wizard.PressFinish();
    });
    // The list shows the rules in the order of their descriptions.
    ASSERT_EQ(Lines(), (std::vector<wxString>{"Each 5 minutes", "Each hour at 05 minute"}));

    // The help page is found two directories above the test data directory, under resources/help.
    std::ifstream file(std::filesystem::path(LARKWHEEL_TEST_DATA_DIR).parent_path().parent_path() /
                       "resources" / "help" / "Scheduler.htm");
    // Reads the whole file into a string. If the file cannot be opened the string is empty, every
    // row lookup returns empty, and the two EXPECT_NE checks fail.
    const std::string page((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const auto rowOf = [&page](const std::string& kind) {
        // A row is taken from its exact opening markup up to its "</tr>". If no "</tr>" follows,
        // substr clamps the length and takes the rest of the page. A missing row yields an empty
        // string.
        const size_t start = page.find("<tr><td>Daily event, " + kind + "</td>");
        return start == std::string::npos ? std::string()
                                          : page.substr(start, page.find("</tr>", start) - start);
    };
    EXPECT_NE(rowOf("Multiple times a Day").find("\"Each hour at 05 minute\""), std::string::npos);
    EXPECT_NE(rowOf("Multiple times an hour").find("\"Each 5 minutes\""), std::string::npos);
    // The times-an-hour row must not contain the "Each hour" description, which belongs to the
    // times-a-day row.
    EXPECT_EQ(rowOf("Multiple times an hour").find("Each hour"), std::string::npos);
}

TEST_F(SchedulingWizardTest, ChangingTheDailyChoiceSwapsThePagesBehindIt) {
    AddRule([](CJobSchedulingSheet& wizard) {
        Choose(wizard, CJobSchedulePage1::kDailyKind);
        CJobScheduleDailyPage& daily = wizard.GetFirstPage().GetDailyPage();
        // On the daily page, until a daily choice is made, only Back is enabled.
        EXPECT_EQ(wizard.GetWizardButtons(), CBasePropertySheet::kBack);
        ClickRadio(daily.GetChoice().Button(CJobScheduleDailyPage::kOnce));
        // Choosing once puts its weekdays page at index 2. Choosing times-an-hour replaces index 2
        // with the Daily3 page, and choosing a Daily3 option then appends that page's weekdays
        // page as the fourth page.
        ASSERT_EQ(wizard.GetPageCount(), 3);
        EXPECT_EQ(wizard.GetPage(2), &daily.GetWeekdaysPage());
        ClickRadio(daily.GetChoice().Button(CJobScheduleDailyPage::kTimesAnHour));
        ASSERT_EQ(wizard.GetPageCount(), 3);
        EXPECT_EQ(wizard.GetPage(2), &daily.GetDaily3Page());
        wizard.PressNext();
        ClickRadio(daily.GetDaily3Page().GetChoice().Button(CJobScheduleDaily3Page::kEveryFiveMinutes));
        EXPECT_EQ(wizard.GetPageCount(), 4);
        EXPECT_EQ(wizard.GetPage(3), &daily.GetDaily3Page().GetWeekdaysPage());
    });
}

TEST_F(SchedulingWizardTest, GoingBackKeepsTheOnceADayWeekdaysButRebuildsABranchsWeekdays) {
    AddRule([](CJobSchedulingSheet& wizard) {
        OnceADayAt(wizard, 6, 0);
        CJobScheduleDailyPage& daily = wizard.GetFirstPage().GetDailyPage();
        // Clicking box 6 clears it, since the boxes start checked.
        ClickCheckBox(daily.GetWeekdaysPage().GetDayBox(6));
        wizard.PressBack();
        wizard.PressNext();
        // Going Back and then Next keeps the once-a-day weekdays page as it was, so box 6 is still
        // cleared.
        EXPECT_FALSE(daily.GetWeekdaysPage().GetDayBox(6)->GetValue());

        wizard.PressBack();
        ClickRadio(daily.GetChoice().Button(CJobScheduleDailyPage::kTimesADay));
        wizard.PressNext();
        CJobScheduleDaily2Page& branch = daily.GetDaily2Page();
        ClickRadio(branch.GetChoice().Button(CJobScheduleDaily2Page::kHourly));
        wizard.PressNext();
        ClickCheckBox(branch.GetWeekdaysPage().GetDayBox(6));
        wizard.PressBack();
        wizard.PressNext();
        // The branch's weekdays page is rebuilt when Next is pressed again, so box 6 is checked
        // once more and the earlier click is lost.
        EXPECT_TRUE(branch.GetWeekdaysPage().GetDayBox(6)->GetValue());
    });
}

TEST_F(SchedulingWizardTest, EditingOpensOnTheRulesKindAndItsPresets) {
    AddRule([](CJobSchedulingSheet& wizard) {
        Choose(wizard, CJobSchedulePage1::kDailyKind);
        CJobScheduleDailyPage& daily = wizard.GetFirstPage().GetDailyPage();
        ClickRadio(daily.GetChoice().Button(CJobScheduleDailyPage::kTimesAnHour));
        wizard.PressNext();
        ClickRadio(daily.GetDaily3Page().GetChoice().Button(CJobScheduleDaily3Page::kEveryNMinutes));
        daily.GetDaily3Page().GetStepPicker()->SetValue(10);
        wizard.PressNext();
        // Clears box 0 (Monday) on the rule being added, so the edit below can check that it opens
        // with Monday cleared.
        ClickCheckBox(daily.GetDaily3Page().GetWeekdaysPage().GetDayBox(0));
        wizard.PressFinish();
    });
    SelectLine("Each 10 minute(s)");
    // The modified flag is cleared here, so the final check shows that a cancelled edit does not
    // set it again.
    Page().SetModified(false);
    InWizard([](CJobSchedulingSheet& wizard) {
        EXPECT_EQ(wizard.GetMode(), CJobSchedulingSheet::kEdit);
        EXPECT_EQ(wizard.GetFirstPage().GetChoice().Checked(), CJobSchedulePage1::kDailyKind);
        // In edit mode the kind is already chosen, so the first page enables Next only.
        EXPECT_EQ(wizard.GetWizardButtons(), CBasePropertySheet::kNext);
        wizard.PressNext();
        CJobScheduleDailyPage& daily = wizard.GetFirstPage().GetDailyPage();
        EXPECT_EQ(daily.GetChoice().Checked(), CJobScheduleDailyPage::kTimesAnHour);
        wizard.PressNext();
        CJobScheduleDaily3Page& branch = daily.GetDaily3Page();
        EXPECT_EQ(branch.GetChoice().Checked(), CJobScheduleDaily3Page::kEveryNMinutes);
        EXPECT_EQ(branch.GetStepPicker()->GetValue(), 10);
        wizard.PressNext();
        EXPECT_FALSE(branch.GetWeekdaysPage().GetDayBox(0)->GetValue()) << "Monday was cleared";
        EXPECT_TRUE(branch.GetWeekdaysPage().GetDayBox(1)->GetValue());
        // Cancelled on the weekdays page: the rule stays as it was.
        ClickCheckBox(branch.GetWeekdaysPage().GetDayBox(1));
    });
    // The edit steps end without Finish, so the wizard answers Cancel and the rule keeps its step
    // of 10 and its Tuesday.
    Page().PressEdit();
    EXPECT_EQ(OnlyItem().GetMinuteRecurrenceStep(), 10);
    EXPECT_TRUE(OnlyItem().GetFieldBool(u"Tuesday"));
    EXPECT_FALSE(Page().IsModified());
}

// What a user's choice in a drop-down list does: its new selection and the event its handlers see.
void ChooseItem(wxChoice* choice, int index) {
    // wxChoice::SetSelection sends no event, so a wxEVT_CHOICE carrying the index is built and
    // processed on the control itself. This lets the page's handlers react as they would to a
    // user's choice.
    choice->SetSelection(index);
    wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
    event.SetEventObject(choice);
    event.SetInt(index);
    choice->ProcessWindowEvent(event);
}

// A day typed past the month's end is the month's last day, not a value the user did not type:
// 31 in February is the 29th on the yearly page (whose rule occurs in leap years), and the one-off
// page's 2026-02-31 is 2026-02-28, that year's last day of February. Typed one key at a time.
TEST_F(SchedulingWizardTest, ADayTypedPastTheMonthsEndIsItsLastDay) {
    AddRule([](CJobSchedulingSheet& wizard) {
        Choose(wizard, CJobSchedulePage1::kYearlyKind);
        CJobScheduleYearlyPage& yearly = wizard.GetFirstPage().GetYearlyPage();
        // Index 1 is the month that the finished rule lists as Feb.
        ChooseItem(yearly.GetMonthPicker(), 1);
        TypeInto(yearly.GetDayPicker(), "3");
        // "3" and then "31" mimic typing one key at a time. 31 is past February's end, so the
        // field shows and keeps 29.
        TypeInto(yearly.GetDayPicker(), "31");
        EXPECT_EQ(yearly.GetDayPicker()->GetTextCtrl()->GetValue(), "29") << "shown as taken";
        yearly.GetTimePicker()->SetTime(8, 0);
        wizard.PressFinish();
    });
    AddRule([](CJobSchedulingSheet& wizard) {
        Choose(wizard, CJobSchedulePage1::kOneOffKind);
        CJobScheduleOneOffPage& page = wizard.GetFirstPage().GetOneOffPage();
        DateField& date = *page.GetDatePicker();
        date.SetValue("2026-02-3");
        // 2026 is not a leap year, so day 31 becomes 28. The later 2028 date becomes 29, and the
        // rule keeps that last date.
        date.SetValue("2026-02-31");
        EXPECT_EQ(date.GetValue(), "2026-02-28") << "shown as taken";
        EXPECT_EQ(date.GetDate(), wxDateTime(28, wxDateTime::Feb, 2026));
        date.SetValue("2028-02-31");
        EXPECT_EQ(date.GetDate(), wxDateTime(29, wxDateTime::Feb, 2028)) << "a leap year's February";
        page.GetTimePicker()->SetTime(9, 0);
        wizard.PressFinish();
    });
    EXPECT_EQ(Lines(),
              (std::vector<wxString>{"Each year Feb 29th at 08:00", "Only once at 2028-02-29 09:00"}));
}

TEST_F(SchedulingWizardTest, EditingIntoAnotherKindReplacesTheWholeRule) {
    AddRule([](CJobSchedulingSheet& wizard) {
        OnceADayAt(wizard, 7, 0);
        // Clears box 2, the Wednesday box, which the yearly rule below sets again.
        ClickCheckBox(wizard.GetFirstPage().GetDailyPage().GetWeekdaysPage().GetDayBox(2));
        wizard.PressFinish();
    });
    SelectLine("Once a day at 07:00");
    InWizard([](CJobSchedulingSheet& wizard) {
        Choose(wizard, CJobSchedulePage1::kYearlyKind);
        CJobScheduleYearlyPage& yearly = wizard.GetFirstPage().GetYearlyPage();
        // This SetSelection sends no choice event, unlike ChooseItem.
        yearly.GetMonthPicker()->SetSelection(1);
        yearly.GetDayPicker()->SetValue(29);
        yearly.GetTimePicker()->SetTime(18, 0);
        wizard.PressFinish();
    });
    Page().PressEdit();
    EXPECT_EQ(Lines(), std::vector<wxString>{"Each year Feb 29th at 18:00"});
    EXPECT_TRUE(OnlyItem().IsYearly());
    EXPECT_TRUE(OnlyItem().GetFieldBool(u"Wednesday")) << "a yearly rule occurs on every weekday";
    // Replacing the rule's kind marks the page as modified.
    EXPECT_TRUE(Page().IsModified());
}

TEST_F(SchedulingWizardTest, EditAndDeleteNeedASelectionAndDeleteAsksFirst) {
    // With no line selected, both Edit and Delete show "No item selected." and open no wizard, so
    // no expected dialog is left unhandled.
    Page().PressEdit();
    Page().PressDelete();
    EXPECT_EQ(boxes.Texts(), (std::vector<std::u16string>{u"No item selected.", u"No item selected."}));
    EXPECT_TRUE(dialogs.AllHandled());

    AddRule([](CJobSchedulingSheet& wizard) {
        Choose(wizard, CJobSchedulePage1::kMonthlyKind);
        wizard.GetFirstPage().GetMonthlyPage().GetDayPicker()->SetValue(22);
        wizard.GetFirstPage().GetMonthlyPage().GetTimePicker()->SetTime(9, 5);
        wizard.PressFinish();
    });
    SelectLine("Each 22nd of the month at 09:05");
    // The delete question is answered No, so the line stays. The second press, answered Yes,
    // removes it.
    boxes.Answer(Platform::IDNO);
    Page().PressDelete();
    EXPECT_EQ(Lines().size(), 1u);
    boxes.Answer(Platform::IDYES);
    Page().PressDelete();
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(boxes.boxes.back().text, u"Are you sure you want to delete the selected item?");
    EXPECT_EQ(boxes.boxes.back().icon, Platform::MessageBoxIcon::Question);
    // The deleted item moves to the job's removed items.
    EXPECT_EQ(sheet->GetJob().GetRemovedItems().size(), 1u);
}

TEST_F(SchedulingWizardTest, TwoRulesWithOneDescriptionAreEditedByTheirOwnItem) {
    for (int i = 0; i < 2; ++i) {
        AddRule([](CJobSchedulingSheet& wizard) {
            Choose(wizard, CJobSchedulePage1::kMonthlyKind);
            wizard.GetFirstPage().GetMonthlyPage().GetDayPicker()->SetValue(1);
            wizard.GetFirstPage().GetMonthlyPage().GetTimePicker()->SetTime(0, 0);
            wizard.PressFinish();
        });
    }
    ASSERT_EQ(Lines().size(), 2u);
    // Selects the second line by index, because both lines have the same text and
    // SetStringSelection would always pick the first.
    Page().GetList()->SetSelection(1);
    InWizard([](CJobSchedulingSheet& wizard) {
        wizard.PressNext();
        wizard.GetFirstPage().GetMonthlyPage().GetDayPicker()->SetValue(2);
        wizard.PressFinish();
    });
    Page().PressEdit();
    std::vector<std::u16string> descriptions;
    for (const auto& item : sheet->GetJob().GetItems()) {
        descriptions.push_back(item->GetScheduledItem()->GetDescription());
    }
    EXPECT_EQ(descriptions.size(), 2u);
    // Only the selected item was edited, so the two descriptions now differ, and the list shows
    // the changed rule after the unchanged one.
    EXPECT_NE(descriptions[0], descriptions[1]);
    EXPECT_EQ(Lines(),
              (std::vector<wxString>{"Each 1st of the month at 00:00", "Each 2nd of the month at 00:00"}));
}

} // namespace
