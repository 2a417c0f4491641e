#pragma once

#include "data/db/SettingNumbers.h"
#include "service/core/SqliteConnection.h"

#include <map>
#include <string>

namespace SchedulerService {

class ServiceLog;

// The rows of Settings that steer the scheduler, read each time they are needed, so that a change
// on the Options page counts from the scheduler's next look. A stored text that is no whole number
// in a setting's range is read as its default, as the program reads it, and the log says so once
// for each text found. The scheduler's thread only.
class SchedulerSettings {
public:
    SchedulerSettings(SqliteConnection& mainDatabase, ServiceLog& log);

    // How many coming occurrences each active rule keeps: NumberOfEventsToForecast (10 without the
    // row), from 1 to 50, the range the Options page accepts.
    int ForecastCount();

    // How many days occurrences and runs are kept: NumberOfPastDays (1 without the row), but never
    // fewer than 30.
    int HistoryDays();

    // How many job programs may run at once: MaxConcurrentJobs, held at most 1024; without the row
    // (or at 0 or less) twice the number of processors the computer has, since scheduled jobs
    // mostly wait (on the network, on files, on the programs they start) rather than compute.
    int ConcurrentJobLimit();

private:
    int Read(const Scheduler::Db::SettingNumbers::Number& number);

    SqliteConnection& mainDatabase_;
    ServiceLog& log_;
    // By setting, the stored text last refused and told in the log.
    std::map<std::u16string, std::u16string> refused_;
};

} // namespace SchedulerService
