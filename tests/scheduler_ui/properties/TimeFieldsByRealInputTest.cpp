// Every hour and minute field of the Job Scheduler wizard typed into with real keys: a number the
// field can show is taken, one it cannot show is refused and the field keeps the value it had
// before the typing, whatever page the field is on; so is a number with more digits than the field
// holds (24 in the one-digit hour step, whose first digit alone would fit).
#include "scheduler_ui/fixtures/FrontEndFixture.h"
#include "scheduler_ui/fixtures/RealInput.h"
#include "scheduler_ui/fixtures/WidgetActions.h"
#include "scheduler_ui/properties/JobProperties.h"
#include "scheduler_ui/properties/JobSchedulingSheet.h"
#include "wx_common/Pickers.h"

#include <wx/textctrl.h>

#include <functional>

namespace {

class TimeFieldsByRealInput : public FrontEndTest {
protected:
    DialogDriver dialogs;
};

// A field of the wizard, reached by the choices before it; for an hour field also the time picker
// it is the hour of (the half of the day counts too).
struct OpenedField {
    TwoDigitField* number;
    TimePicker* clock = nullptr;
};
struct TimeField {
    const char* name;
    std::function<OpenedField(CJobSchedulingSheet&)> open;
};

void ChooseKind(CJobSchedulingSheet& wizard, int kind) {
    ClickRadio(wizard.GetFirstPage().GetChoice().Button(kind));
    wizard.PressNext();
}

CJobScheduleDailyPage& ChooseDaily(CJobSchedulingSheet& wizard, int choice) {
    ChooseKind(wizard, CJobSchedulePage1::kDailyKind);
    CJobScheduleDailyPage& daily = wizard.GetFirstPage().GetDailyPage();
    ClickRadio(daily.GetChoice().Button(choice));
    return daily;
}

TimePicker* OneOffClock(CJobSchedulingSheet& wizard) {
    ChooseKind(wizard, CJobSchedulePage1::kOneOffKind);
    return wizard.GetFirstPage().GetOneOffPage().GetTimePicker();
}

TimePicker* DailyClock(CJobSchedulingSheet& wizard) {
    return ChooseDaily(wizard, CJobScheduleDailyPage::kOnce).GetTimePicker();
}

TimePicker* MonthlyClock(CJobSchedulingSheet& wizard) {
    ChooseKind(wizard, CJobSchedulePage1::kMonthlyKind);
    return wizard.GetFirstPage().GetMonthlyPage().GetTimePicker();
}

TimePicker* YearlyClock(CJobSchedulingSheet& wizard) {
    ChooseKind(wizard, CJobSchedulePage1::kYearlyKind);
    return wizard.GetFirstPage().GetYearlyPage().GetTimePicker();
}

CJobScheduleDaily2Page& Daily2Choice(CJobSchedulingSheet& wizard, int choice) {
    CJobScheduleDailyPage& daily = ChooseDaily(wizard, CJobScheduleDailyPage::kTimesADay);
    wizard.PressNext();
    ClickRadio(daily.GetDaily2Page().GetChoice().Button(choice));
    return daily.GetDaily2Page();
}

CJobScheduleDaily3Page& Daily3Each(CJobSchedulingSheet& wizard) {
    CJobScheduleDailyPage& daily = ChooseDaily(wizard, CJobScheduleDailyPage::kTimesAnHour);
    wizard.PressNext();
    ClickRadio(daily.GetDaily3Page().GetChoice().Button(CJobScheduleDaily3Page::kEveryNMinutes));
    return daily.GetDaily3Page();
}

TimeField HourOf(const char* name, TimePicker* (*clock)(CJobSchedulingSheet&)) {
    return {name, [clock](CJobSchedulingSheet& w) {
                TimePicker* picker = clock(w);
                return OpenedField{picker->GetHourField(), picker};
            }};
}

TimeField MinuteOf(const char* name, TimePicker* (*clock)(CJobSchedulingSheet&)) {
    return {name, [clock](CJobSchedulingSheet& w) { return OpenedField{clock(w)->GetMinuteField()}; }};
}

// The page's hour field starts at 10 PM: an hour that it refuses leaves 22, never 2 PM.
// Minute fields start at 30, the hour step at 3 and the minute step at 10.
TEST_F(TimeFieldsByRealInput, EveryTimeFieldTakesWhatItCanShowAndRefusesTheRest) {
    const TimeField hours[] = {HourOf("one-off hour", OneOffClock), HourOf("once-a-day hour", DailyClock),
                               HourOf("monthly hour", MonthlyClock), HourOf("yearly hour", YearlyClock)};
    const TimeField minutes[] = {
        MinuteOf("one-off minute", OneOffClock),
        MinuteOf("once-a-day minute", DailyClock),
        MinuteOf("monthly minute", MonthlyClock),
        MinuteOf("yearly minute", YearlyClock),
        {"each-hour minute",
         [](CJobSchedulingSheet& w) {
             return OpenedField{Daily2Choice(w, CJobScheduleDaily2Page::kHourly).GetHourlyMinutePicker()};
         }},
        {"hour-range minute",
         [](CJobSchedulingSheet& w) {
             return OpenedField{Daily2Choice(w, CJobScheduleDaily2Page::kEveryNHours).GetRangeMinutePicker()};
         }},
    };
    const TimeField hourSteps[] = {
        {"hour step", [](CJobSchedulingSheet& w) {
             return OpenedField{Daily2Choice(w, CJobScheduleDaily2Page::kEveryNHours).GetStepPicker()};
         }}};
    const TimeField minuteSteps[] = {
        {"minute step", [](CJobSchedulingSheet& w) { return OpenedField{Daily3Each(w).GetStepPicker()}; }}};

    struct Typing {
        const char* typed;
        int value; // the hour from 0 to 23 for an hour field, else the field's value
        const char* shown;
    };
    const struct Kind {
        const TimeField* fields;
        size_t count;
        int start;
        std::vector<Typing> typings;
    } kinds[] = {
        {hours,
         std::size(hours),
         22,
         {{"24", 22, "10"}, {"99", 22, "10"}, {"17", 17, "05"}, {"00", 0, "12"}, {"123", 22, "10"}}},
        {minutes,
         std::size(minutes),
         30,
         {{"60", 30, "30"}, {"75", 30, "30"}, {"45", 45, "45"}, {"7", 7, "7"}, {"456", 30, "30"}}},
        {hourSteps,
         std::size(hourSteps),
         3,
         {{"7", 3, "3"}, {"0", 3, "3"}, {"5", 5, "5"}, {"24", 3, "3"}, {"13", 3, "3"}}},
        {minuteSteps,
         std::size(minuteSteps),
         10,
         {{"16", 10, "10"}, {"20", 10, "10"}, {"00", 10, "10"}, {"12", 12, "12"}, {"150", 10, "10"}}},
    };

    for (const Kind& kind : kinds) {
        for (size_t f = 0; f < kind.count; ++f) {
            const TimeField& field = kind.fields[f];
            for (const Typing& typing : kind.typings) {
                const std::string what = std::string(field.name) + " typed " + typing.typed;
                CJobProperties sheet(data, u"", u"", u"", nullptr);
                ASSERT_TRUE(sheet.Initialize());
                sheet.SetActivePage(1);
                dialogs.Expect([&](wxDialog& dialog) {
                    auto& wizard = dynamic_cast<CJobSchedulingSheet&>(dialog);
                    const OpenedField opened = field.open(wizard);
                    TwoDigitField* number = opened.number;
                    TimePicker* clock = opened.clock;
                    if (clock != nullptr) {
                        clock->SetTime(kind.start, 0);
                    } else {
                        number->SetValue(kind.start);
                    }
                    auto value = [&] { return clock != nullptr ? clock->GetHour() : number->GetValue(); };
                    wizard.Show();
                    wxTextCtrl* text = number->GetTextCtrl();
                    EXPECT_TRUE(GuiSession::PumpUntil([&] {
                        return text->IsShownOnScreen() && text->IsEnabled();
                    })) << what;
                    RealInput::ClickAt(*text, wxPoint(text->GetSize().x / 2, text->GetSize().y / 2));
                    EXPECT_TRUE(GuiSession::PumpUntil([&] { return wxWindow::FindFocus() == text; })) << what;
                    RealInput::PressKey(WXK_END);
                    for (int i = 0; i < 3; ++i) {
                        RealInput::PressKey(WXK_BACK);
                    }
                    // Emptied first, so that the end looked for is never the state before the typing.
                    EXPECT_TRUE(GuiSession::PumpUntil([&] { return text->IsEmpty(); })) << what;
                    RealInput::Type(typing.typed);
                    EXPECT_TRUE(GuiSession::PumpUntil([&] {
                        return text->GetValue() == typing.shown && value() == typing.value;
                    })) << what
                        << ": shows " << text->GetValue() << ", value " << value();
                    wizard.Hide();
                    return wxID_CANCEL;
                });
                sheet.GetSchedulePage().PressAdd();
                ASSERT_TRUE(dialogs.AllHandled()) << what;
            }
        }
    }
}

} // namespace
