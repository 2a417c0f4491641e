/*
 * Checks the stored text of a numeric setting against its Number and words the message for a
 * refused text. Parse keeps a value only when the text is a signed or unsigned whole number within
 * the bounds; RefusalText builds the message.
 */
#include "data/db/SettingNumbers.h"

#include "helpers/LeadingInteger.h"
#include "helpers/TextConversion.h"

#include <algorithm>

namespace Scheduler::Db::SettingNumbers {

namespace {

bool IsBlank(char16_t c) {
    // Space, and the control characters tab, line feed, vertical tab, form feed and carriage
    // return.
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// The number a text holds when it is nothing but one, blanks around it allowed.
std::optional<int64_t> WholeNumber(std::u16string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    std::u16string_view digits = text;
    if (!digits.empty() && (digits.front() == u'+' || digits.front() == u'-')) {
        digits.remove_prefix(1);
    }
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), IsDigit)) {
        return std::nullopt;
    }
    // The sign stays in text, so ReadLeadingInteger sees it: "  -5 " trims to "-5" and reads -5,
    // while "+", "1e3" or "" return nullopt above.
    return Larkwheel::Helper::ReadLeadingInteger<int64_t>(text);
}

bool TakesAnyNumber(const Number& number) {
    return number.minimum == INT32_MIN && number.maximum == INT32_MAX;
}

} // namespace

std::optional<int32_t> Parse(const Number& number, std::u16string_view stored) {
    std::optional<int64_t> value = WholeNumber(stored);
    // Comparing in 64 bits before narrowing means the cast below cannot lose digits: for
    // kPastDays, "3651" is refused and "12" gives 12.
    if (!value || *value < number.minimum || *value > number.maximum) {
        return std::nullopt;
    }
    return static_cast<int32_t>(*value);
}

std::u16string RefusalText(const Number& number, const std::u16string& stored) {
    using Larkwheel::Helper::IntToWString;
    // For kMaxConcurrentJobs, which takes any int32, the range clause is left out: "holds 'abc',
    // which is not a whole number: 0 is used instead."
    const std::u16string range = TakesAnyNumber(number) ? std::u16string()
                                                        : u" from " + IntToWString(number.minimum) + u" to " +
                                                              IntToWString(number.maximum);
    return u"The setting " + std::u16string(number.name) + u" holds '" + stored +
           u"', which is not a whole number" + range + u": " + IntToWString(number.defaultValue) +
           u" is used instead.";
}

} // namespace Scheduler::Db::SettingNumbers
