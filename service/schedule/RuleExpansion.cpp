/*
 * Turns a schedule rule into the UTC instants it names. UnitValues reads one rule unit (start,
 * end, step; -1,-1 free) against its bounds. Expansion lists the months, days, hours and minutes
 * once and tests years one at a time. Next walks year, month and day from the day before `after`,
 * and ResolveLocalTime resolves each local wall time into instants. Instants are gathered in order
 * until `count` are found.
 */
#include "service/schedule/RuleExpansion.h"

#include "service/schedule/CivilDate.h"
#include "service/schedule/LocalTimeResolution.h"

#include <algorithm>
#include <array>
#include <optional>

namespace SchedulerService {

namespace {

constexpr std::int64_t kSecondsPerDay = 24 * 3600;
constexpr int kLastYear = 9999;
constexpr int kYearsSearched = 401;

// The values one unit of a rule allows within the unit's own bounds.
class UnitValues {
public:
    UnitValues(const RuleUnit& unit, int lowest, int highest, bool wrapsAround)
        : unit_(unit), lowest_(lowest), highest_(highest), wrapsAround_(wrapsAround) {}

    bool Contains(int value) const {
        // A negative step empties the unit, and no value outside the unit's bounds is contained,
        // whatever the range says.
        if (value < lowest_ || value > highest_ || unit_.step < 0) {
            return false;
        }
        int step = unit_.step == 0 ? 1 : unit_.step;
        if (IsFree()) {
            // A free unit counts its steps from the lowest value: minutes -1,-1 step 15 give 0,
            // 15, 30, 45.
            return (value - lowest_) % step == 0;
        }
        if (unit_.start <= unit_.end) {
            return value >= unit_.start && value <= unit_.end && (value - unit_.start) % step == 0;
        }
        if (!wrapsAround_ || unit_.start > highest_ || unit_.end < lowest_) {
            return false;
        }
        // Count from the start across the top of the unit back to its end.
        int period = highest_ - lowest_ + 1;
        // Example: hours 22 to 2 by 2, period 24. Value 0 gives distance (0-22+24)%24 = 2, within
        // the limit 2-22+24 = 4 and even, so it counts. Value 3 gives distance 5, beyond 4, so it
        // does not. Value 22 gives 0.
        int distance = (value - unit_.start + period) % period;
        return distance <= unit_.end - unit_.start + period && distance % step == 0;
    }

    std::vector<int> All() const {
        std::vector<int> values;
        for (int value = lowest_; value <= highest_; ++value) {
            if (Contains(value)) {
                values.push_back(value);
            }
        }
        return values;
    }

    // Free or covering the whole unit: cron's "*" (with or without a step).
    bool CoversWholeUnit() const { return IsFree() || (unit_.start == lowest_ && unit_.end == highest_); }

private:
    bool IsFree() const { return unit_.start == -1 && unit_.end == -1; }

    RuleUnit unit_;
    int lowest_;
    int highest_;
    bool wrapsAround_;
};

class Expansion {
public:
    Expansion(const ScheduleRule& rule, const TimeZone& zone)
        : weekdays_(rule.weekdays), zone_(zone), years_(rule.year, 1, kLastYear, false) {
        UnitValues hours(rule.hour, 0, 23, true);
        UnitValues minutes(rule.minute, 0, 59, false);
        months_ = UnitValues(rule.month, 1, 12, false).All();
        days_ = UnitValues(rule.day, 1, 31, false).All();
        hours_ = hours.All();
        minutes_ = minutes.All();
        followsClock_ = FollowsTheClock(rule);
    }

    std::vector<std::int64_t> Next(std::int64_t after, std::size_t count) const {
        std::vector<std::int64_t> found;
        std::optional<std::int64_t> offset = zone_.UtcOffsetAt(after);
        if (count == 0 || !offset || !CanMatch()) {
            return found;
        }
        // A day early: a time skipped on the day before can come due just after `after`.
        std::int64_t firstDay = FloorDivide(after + *offset, kSecondsPerDay) - 1;
        int yearsSeen = 0;
        for (int year = CivilFromDays(firstDay).year; year <= kLastYear && yearsSeen < kYearsSearched;
             ++year) {
            if (!years_.Contains(year)) {
                continue;
            }
            ++yearsSeen;
            for (int month : months_) {
                for (int day : days_) {
                    // days_ ascends, so once one day exceeds the month's length every later one
                    // does too; break, not continue.
                    if (day > DaysInMonth(year, month)) {
                        break;
                    }
                    std::int64_t dayNumber = DaysFromCivil({year, month, day});
                    if (dayNumber < firstDay || !weekdays_[WeekdayFromDays(dayNumber)]) {
                        continue;
                    }
                    if (AddOccurrencesOfDay(dayNumber, after, count, found)) {
                        return found;
                    }
                }
            }
        }
        return found;
    }

private:
    bool CanMatch() const {
        bool anyWeekday = std::find(weekdays_.begin(), weekdays_.end(), true) != weekdays_.end();
        return anyWeekday && !months_.empty() && !days_.empty() && !hours_.empty() && !minutes_.empty();
    }

    // Appends the day's occurrences after `after` to `found`; true once `found` holds `count`.
    // Days come in order and a day's instants all lie at or after those of the days before, so
    // only equal instants (a skipped time of one day meeting a time of the next) need weeding.
    bool AddOccurrencesOfDay(std::int64_t dayNumber, std::int64_t after, std::size_t count,
                             std::vector<std::int64_t>& found) const {
        std::vector<std::int64_t> instants;
        for (int hour : hours_) {
            for (int minute : minutes_) {
                AddInstants(dayNumber * kSecondsPerDay + hour * 3600 + minute * 60, instants);
            }
        }
        // One wall time can resolve to two instants or to a moved one, so the day's instants are
        // sorted before being compared with `after` and the last found.
        std::sort(instants.begin(), instants.end());
        for (std::int64_t instant : instants) {
            if (instant > after && (found.empty() || instant > found.back())) {
                found.push_back(instant);
                if (found.size() == count) {
                    return true;
                }
            }
        }
        return false;
    }

    void AddInstants(std::int64_t wallSeconds, std::vector<std::int64_t>& instants) const {
        LocalTimeResolution local = ResolveLocalTime(wallSeconds, zone_);
        // daylightChange holds for a fixed-time rule facing a shift under kLargestDaylightShift.
        // Then a repeated time runs once, at local.first, and a skipped time runs at local.first.
        // Otherwise a repeated time runs at both instants and a skipped time not at all. Example:
        // in a one-hour spring-forward gap, a 02:30 rule runs once; an every-hour rule has no
        // 02:xx run.
        bool daylightChange = !followsClock_ && local.shift < kLargestDaylightShift;
        switch (local.kind) {
        case LocalTimeResolution::Kind::Unique:
            instants.push_back(local.first);
            break;
        case LocalTimeResolution::Kind::Repeated:
            instants.push_back(local.first);
            if (!daylightChange) {
                instants.push_back(local.second);
            }
            break;
        case LocalTimeResolution::Kind::Skipped:
            if (daylightChange) {
                instants.push_back(local.first);
            }
            break;
        case LocalTimeResolution::Kind::Unknown:
            break;
        }
    }

    std::array<bool, 7> weekdays_;
    const TimeZone& zone_;
    UnitValues years_;
    std::vector<int> months_;
    std::vector<int> days_;
    std::vector<int> hours_;
    std::vector<int> minutes_;
    bool followsClock_ = false;
};

} // namespace

// The step is not checked: hour 0 to 23 by 6 still covers the whole unit and so follows the clock.
bool FollowsTheClock(const ScheduleRule& rule) {
    return UnitValues(rule.hour, 0, 23, true).CoversWholeUnit() ||
           UnitValues(rule.minute, 0, 59, false).CoversWholeUnit();
}

std::vector<std::int64_t> NextOccurrences(const ScheduleRule& rule, std::int64_t after, std::size_t count,
                                          const TimeZone& zone) {
    return Expansion(rule, zone).Next(after, count);
}

} // namespace SchedulerService
