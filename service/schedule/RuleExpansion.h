#pragma once

#include "service/schedule/ScheduleRule.h"
#include "service/schedule/TimeZone.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace SchedulerService {

// The largest change of the clock read as a daylight-saving change (below); larger ones are
// corrections of the clock.
constexpr std::int64_t kLargestDaylightShift = 3 * 3600;

// Whether the rule leaves its hour or its minute free (every hour, every few minutes): such a rule
// runs on the clock as it is, where a rule at fixed times runs a time once across clock changes of
// less than kLargestDaylightShift.
bool FollowsTheClock(const ScheduleRule& rule);

// The next `count` occurrences of `rule` strictly after the instant `after`, earliest first, as
// seconds since 1970 UTC. The rule is read in the local calendar time of `zone`:
//
// - Each unit's values run from start to end by step (step 0: every value); -1, -1 means every
//   value of the unit. Values outside the unit (month 1-12, day 1-31, hour 0-23, minute 0-59,
//   year 1-9999) and negative steps give none. An hour range whose start is after its end wraps
//   past midnight (22 to 2 by 2 is 22, 0, 2); in the other units such a range is empty.
// - A day exists only in the months that have it (the 31st, 29 February in leap years), and only
//   days whose weekday flag is set count.
// - Changes of the clock of less than three hours (daylight-saving time) follow Debian's cron: a
//   rule at fixed times (a single minute within a fixed hour or hour range) runs a time skipped by
//   the change once, at the instant of the change, and a time shown twice once, the first time.
//   A rule that leaves its hour or its minute free (every hour, every few minutes) runs on the
//   clock as it is: skipped times do not run and times shown twice run twice. Larger changes are
//   corrections of the clock: their new time counts at once, like the second kind.
//
// Fewer occurrences come back when the rule has no more: the search stops after 401 years that
// the rule allows, a full cycle of the calendar's dates and weekdays.
std::vector<std::int64_t> NextOccurrences(const ScheduleRule& rule, std::int64_t after, std::size_t count,
                                          const TimeZone& zone);

} // namespace SchedulerService
