#pragma once

#include <array>

namespace SchedulerService {

// One calendar unit of a schedule rule, as stored: -1, -1 leaves the unit free; a start equal to
// its end with step 0 fixes it; otherwise the values from start to end, every step-th (every one
// for step 0).
struct RuleUnit {
    int start = -1;
    int end = -1;
    int step = 0;
};

// A recurrence rule of a job in local calendar time: the fifteen numbers of its five units and its
// seven weekday flags, Monday first.
struct ScheduleRule {
    RuleUnit year;
    RuleUnit month;
    RuleUnit day;
    RuleUnit hour;
    RuleUnit minute;
    std::array<bool, 7> weekdays{true, true, true, true, true, true, true};
};

} // namespace SchedulerService
