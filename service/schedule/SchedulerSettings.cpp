#include "service/schedule/SchedulerSettings.h"

#include "service/schedule/SqlStatement.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <thread>

namespace SchedulerService {

namespace {

// The value of a numeric setting as the front end reads it: leading blanks skipped, then a signed
// decimal number; text that starts with no number reads as 0. `fallback` when the row is missing.
int NumberSetting(SqliteConnection& mainDatabase, const char* name, int fallback) {
    SqlStatement query(mainDatabase, "SELECT SettingValue FROM Settings WHERE SettingName=?");
    if (!query.Bind(1, std::string(name)).Step()) {
        return fallback;
    }
    std::string text = query.Text(0);
    size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string::npos) {
        return 0;
    }
    std::int64_t value = 0;
    std::from_chars(text.data() + start, text.data() + text.size(), value);
    return static_cast<int>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

} // namespace

int ForecastCount(SqliteConnection& mainDatabase) {
    return std::clamp(NumberSetting(mainDatabase, "NumberOfEventsToForecast", 10), 1, 50);
}

int HistoryDays(SqliteConnection& mainDatabase) {
    return std::max(NumberSetting(mainDatabase, "NumberOfPastDays", 1), 30);
}

int ConcurrentJobLimit(SqliteConnection& mainDatabase) {
    constexpr int kSlotsPerProcessor = 2;
    constexpr int kMostSlots = 1024;
    const int processors = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    const int limit = NumberSetting(mainDatabase, "MaxConcurrentJobs", 0);
    return std::min(limit <= 0 ? kSlotsPerProcessor * processors : limit, kMostSlots);
}

} // namespace SchedulerService
