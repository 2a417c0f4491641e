#include "wx_common/TimeText.h"

#include "platform/system/LocalTime.h"

namespace {

// The last second the local-time conversion accepts: 23:59:59 on 31 December 3000 UTC.
constexpr int64_t kLatestConvertible = 32535215999;

void AppendTwoDigits(std::u16string& text, int value) {
    text += static_cast<char16_t>(u'0' + value / 10 % 10);
    text += static_cast<char16_t>(u'0' + value % 10);
}

} // namespace

std::u16string FormatTimeText(int64_t secondsSince1970) {
    Platform::LocalTime local;
    if (secondsSince1970 < 0 || secondsSince1970 > kLatestConvertible ||
        !Platform::ToLocalTime(secondsSince1970, local)) {
        return u"Invalid DateTime";
    }
    // Written by hand rather than with strftime: GTK sets the user's locale, and the designators
    // and digits must not follow it.
    int hour12 = local.hour % 12 == 0 ? 12 : local.hour % 12;
    std::u16string text;
    AppendTwoDigits(text, local.month);
    text += u'/';
    AppendTwoDigits(text, local.day);
    text += u'/';
    AppendTwoDigits(text, local.year / 100);
    AppendTwoDigits(text, local.year);
    text += u' ';
    AppendTwoDigits(text, hour12);
    text += u':';
    AppendTwoDigits(text, local.minute);
    text += u':';
    AppendTwoDigits(text, local.second);
    text += local.hour < 12 ? u" AM" : u" PM";
    return text;
}
