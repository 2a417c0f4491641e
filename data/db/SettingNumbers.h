#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The numbers of the Settings table, as the scheduler service and the program both read them: the
// default each has without its row and the range it must lie in. A stored text that is no whole
// number in that range (written by another program, or by hand) is read as the default by both, so
// that what the Options sheet shows is what the service uses; the reader says once what it did not
// take.
namespace Scheduler::Db::SettingNumbers {

struct Number {
    const char16_t* name;
    int32_t defaultValue;
    int32_t minimum;
    int32_t maximum;
};

inline constexpr Number kPastDays{u"NumberOfPastDays", 1, 0, 3650};
inline constexpr Number kFutureDays{u"NumberOfFutureDays", 365, 0, 3650};
inline constexpr Number kEventsToForecast{u"NumberOfEventsToForecast", 10, 1, 50};
// 0 or less: as many as the computer suits; the service holds a larger one at its own cap.
inline constexpr Number kMaxConcurrentJobs{u"MaxConcurrentJobs", 0, INT32_MIN, INT32_MAX};

// The number a stored text holds when it is nothing but a whole number in the range, blanks around
// it allowed; nullopt otherwise.
std::optional<int32_t> Parse(const Number& number, std::u16string_view stored);

// What the reader says of a refused text: "The setting NumberOfPastDays holds '-5', which is not a
// whole number from 0 to 3650: 1 is used instead."
std::u16string RefusalText(const Number& number, const std::u16string& stored);

} // namespace Scheduler::Db::SettingNumbers
