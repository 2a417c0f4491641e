#pragma once

#include "service/core/SqliteConnection.h"

namespace SchedulerService {

// The rows of Settings that steer the scheduler, read each time they are needed, so that a change
// on the Options page counts from the scheduler's next look.

// How many coming occurrences each active rule keeps: NumberOfEventsToForecast (10 without the
// row), held within 1 to 50, the range the Options page accepts.
int ForecastCount(SqliteConnection& mainDatabase);

// How many days occurrences and runs are kept: NumberOfPastDays (1 without the row), but never
// fewer than 30.
int HistoryDays(SqliteConnection& mainDatabase);

// How many job programs may run at once: MaxConcurrentJobs, held within 1 to 1024; without the row
// (or at 0 or less) twice the number of processors the computer has, since scheduled jobs mostly
// wait (on the network, on files, on the programs they start) rather than compute.
int ConcurrentJobLimit(SqliteConnection& mainDatabase);

} // namespace SchedulerService
