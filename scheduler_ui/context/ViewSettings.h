#pragma once

#include "data/db/SettingNumbers.h"

#include <cstdint>
#include <optional>
#include <string>

namespace DataManager {
class Database;
}

// The numbers of the Settings table that the windows read and the Options sheet edits, read over
// the data layer. A stored text that is not taken (SettingNumbers) is read as the default, so that
// a setting the Options sheet would refuse never empties a view; the reading tells the stored text,
// so that the caller can say what it did not take.
namespace ViewSettings {

using Scheduler::Db::SettingNumbers::Number;
using Scheduler::Db::SettingNumbers::RefusalText;
inline constexpr const Number& kPastDays = Scheduler::Db::SettingNumbers::kPastDays;
inline constexpr const Number& kFutureDays = Scheduler::Db::SettingNumbers::kFutureDays;
inline constexpr const Number& kEventsToForecast = Scheduler::Db::SettingNumbers::kEventsToForecast;

struct Reading {
    int32_t value;
    // The stored text when it was not taken.
    std::optional<std::u16string> refused;
};

Reading Read(DataManager::Database& database, const Number& number);

} // namespace ViewSettings
