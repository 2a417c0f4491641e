// The time picker's hour field typed into as a user types, with real keys.
#include "wx_common/TimePicker.h"

#include "scheduler_ui/fixtures/GuiSession.h"
#include "scheduler_ui/fixtures/RealInput.h"
#include "wx_common/TwoDigitField.h"

#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

namespace {

class TimePickerTyping : public GuiTest {};

// A 24-hour hour is shown as the same hour of the 12-hour clock; a number that is no hour is refused
// and the picker keeps the hour it had before the typing (10, not the 2 typed on the way to 24).
// The field is emptied first, so the keys are done once the picker's hour, field, half and minute
// all show a case's end: no state on the way shows all four.
TEST_F(TimePickerTyping, AnHourTypedOnA24HourClockIsShownAsThatHourOrRefused) {
    const struct {
        const char* typed;
        int hour; // what the picker gives back afterwards
        const char* shown;
        const char* half;
    } cases[] = {
        {"17", 17, "05", "PM"}, {"00", 0, "12", "AM"},  {"23", 23, "11", "PM"}, {"13", 13, "01", "PM"},
        {"11", 11, "11", "AM"}, {"24", 10, "10", "AM"}, {"99", 10, "10", "AM"},
    };
    for (const auto& c : cases) {
        wxWeakRef<wxFrame> frame = new wxFrame(nullptr, wxID_ANY, "picker", wxPoint(0, 0), wxSize(300, 100));
        auto* picker = new TimePicker(frame, wxID_ANY, 10, 30); // 10:30 AM
        frame->Show();
        wxTextCtrl* hour = picker->GetHourField()->GetTextCtrl();
        RealInput::ClickAt(*hour, wxPoint(hour->GetSize().x / 2, hour->GetSize().y / 2));
        ASSERT_TRUE(GuiSession::PumpUntil([&] { return wxWindow::FindFocus() == hour; })) << c.typed;
        RealInput::PressKey(WXK_END);
        RealInput::PressKey(WXK_BACK);
        RealInput::PressKey(WXK_BACK);
        ASSERT_TRUE(GuiSession::PumpUntil([&] { return hour->IsEmpty(); })) << c.typed;
        RealInput::Type(c.typed);
        EXPECT_TRUE(GuiSession::PumpUntil(
            [&] {
                return picker->GetHour() == c.hour && hour->GetValue() == c.shown &&
                       picker->GetHalfChoice()->GetStringSelection() == c.half && picker->GetMinute() == 30;
            },
            std::chrono::seconds(5)))
            << c.typed << " gives hour " << picker->GetHour() << ", shown " << hour->GetValue() << " "
            << picker->GetHalfChoice()->GetStringSelection() << ", minute " << picker->GetMinute();
        // The next case's frame takes the same place: this one is gone first.
        frame->Destroy();
        ASSERT_TRUE(GuiSession::PumpUntil([&] { return !frame; }));
    }
}

} // namespace
