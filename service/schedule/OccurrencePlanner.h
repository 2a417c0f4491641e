#pragma once

#include "service/core/SqliteConnection.h"
#include "service/schedule/SchedulerSettings.h"
#include "service/schedule/TableVersions.h"
#include "service/schedule/TimeZone.h"

#include <cstdint>
#include <set>
#include <string>

namespace SchedulerService {

// Keeps the occurrences (ExpandedScheduledItems) in step with the rules:
//
// - every active rule of an active job has its next `ForecastCount` occurrences after `now` as
//   pending rows (Status 0), each with a new id and the key "<rule id>|<UTC seconds>". A time whose
//   key already belongs to a row that is no longer pending (cancelled, for one) is never made
//   again; the rule's next time takes its place. Pending rows after `now` that the rule no longer
//   gives (the rule, the forecast or the time zone changed) go.
// - the pending and queued occurrences of inactive rules and jobs go.
//
// Occurrences due by `now` are left to the dispatcher.
class OccurrencePlanner {
public:
    OccurrencePlanner(SqliteConnection& mainDatabase, SchedulerSettings& settings, const TimeZone& zone,
                      TableVersions& versions);

    // One transaction; answers whether it changed anything.
    bool Plan(std::int64_t now);
    // As Plan, for the rules named only: after some of their occurrences started or were missed.
    bool PlanSome(std::int64_t now, const std::set<std::string>& ruleIds);
    // After the clock was set back by `seconds` to `now`: the occurrences after `now` that ran, were
    // missed or were cancelled belong to the time the clock left, and their keys get their row's id,
    // so that they no longer hold their times and the next Plan plans from the new time. So a rule
    // that follows the clock (every few minutes, every hour) runs those times again, as cron runs
    // its jobs of every minute; a rule at fixed times does so only after a setback of at least
    // kLargestDaylightShift (a correction of the clock), and within less, as cron, runs no time
    // twice. One transaction.
    void ReleaseTimesOfTheLeftClock(std::int64_t now, std::int64_t seconds);

private:
    // The writes of Plan inside its transaction; answers whether any row changed.
    bool PlanRules(std::int64_t now);

    SqliteConnection& db_;
    SchedulerSettings& settings_;
    const TimeZone& zone_;
    TableVersions& versions_;
};

} // namespace SchedulerService
