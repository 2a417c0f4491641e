/*
 * Reads one numeric view setting. It falls back to the number's default when the row is missing or
 * its text does not parse, and in the second case it also returns the refused text.
 */
#include "scheduler_ui/context/ViewSettings.h"

#include "data/db/Setting.h"

namespace ViewSettings {

Reading Read(DataManager::Database& database, const Number& number) {
    Scheduler::Db::Setting setting = Scheduler::Db::Setting::GetSettingByName(number.name, database);
    if (!setting.Exists(database)) {
        return {number.defaultValue, std::nullopt};
    }
    std::u16string stored = setting.GetSettingValue();
    if (std::optional<int32_t> value = Scheduler::Db::SettingNumbers::Parse(number, stored)) {
        return {*value, std::nullopt};
    }
    return {number.defaultValue, std::move(stored)};
}

} // namespace ViewSettings
