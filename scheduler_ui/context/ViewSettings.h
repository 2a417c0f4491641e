#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace DataManager {
class Database;
}

// The numbers of the Settings table that the windows read and the Options sheet edits, with the
// default each has without its row and the range it must lie in. A stored text that is no whole
// number in that range (written by another program, or by hand) is read as the default, so that a
// setting the Options sheet would refuse never empties a view; the reading tells the stored text,
// so that the caller can say what it did not take.
namespace ViewSettings {

struct Number {
    const char16_t* name;
    int32_t defaultValue;
    int32_t minimum;
    int32_t maximum;
};

inline constexpr Number kPastDays{u"NumberOfPastDays", 1, 0, 3650};
inline constexpr Number kFutureDays{u"NumberOfFutureDays", 365, 0, 3650};
inline constexpr Number kEventsToForecast{u"NumberOfEventsToForecast", 10, 1, 50};

struct Reading {
    int32_t value;
    // The stored text when it was not taken.
    std::optional<std::u16string> refused;
};

Reading Read(DataManager::Database& database, const Number& number);

// What the log says of a refused text: "The setting NumberOfPastDays holds '-5', which is not a
// whole number from 0 to 3650: 1 is used instead."
std::u16string RefusalText(const Number& number, const std::u16string& stored);

} // namespace ViewSettings
