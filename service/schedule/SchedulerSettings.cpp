#include "service/schedule/SchedulerSettings.h"

#include "helpers/TextConversion.h"
#include "service/schedule/ServiceLog.h"
#include "service/schedule/SqlStatement.h"

#include <algorithm>
#include <thread>

namespace SchedulerService {

namespace Numbers = Scheduler::Db::SettingNumbers;

SchedulerSettings::SchedulerSettings(SqliteConnection& mainDatabase, ServiceLog& log)
    : mainDatabase_(mainDatabase), log_(log) {}

// The setting's value; its default without the row and for a text that is not taken, which the
// log tells the first time it is found (again after another text was stored meanwhile).
int SchedulerSettings::Read(const Numbers::Number& number) {
    SqlStatement query(mainDatabase_, "SELECT SettingValue FROM Settings WHERE SettingName=?");
    if (!query.Bind(1, WideToUtf8(number.name)).Step()) {
        refused_.erase(number.name);
        return number.defaultValue;
    }
    const std::u16string stored = Utf8ToWide(query.Text(0));
    if (std::optional<int32_t> value = Numbers::Parse(number, stored)) {
        refused_.erase(number.name);
        return *value;
    }
    auto told = refused_.find(number.name);
    if (told == refused_.end() || told->second != stored) {
        refused_[number.name] = stored;
        log_.Warning(WideToUtf8(Numbers::RefusalText(number, stored)));
    }
    return number.defaultValue;
}

int SchedulerSettings::ForecastCount() {
    return Read(Numbers::kEventsToForecast);
}

int SchedulerSettings::HistoryDays() {
    return std::max(Read(Numbers::kPastDays), 30);
}

int SchedulerSettings::ConcurrentJobLimit() {
    constexpr int kSlotsPerProcessor = 2;
    constexpr int kMostSlots = 1024;
    const int processors = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    const int limit = Read(Numbers::kMaxConcurrentJobs);
    return std::min(limit <= 0 ? kSlotsPerProcessor * processors : limit, kMostSlots);
}

} // namespace SchedulerService
