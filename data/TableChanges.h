#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

// Which update counters (DataObjectVersions) and change events a change of one table of the main
// database raises, and which of them the Scheduled Jobs view reloads and wakes on. Both writers go
// by it: the program's row types when they register a change in a transaction, and the scheduler
// service when it commits a write of its own. So a reader learns of a change in the same way
// whichever process made it.
namespace Scheduler::TableChanges {

// A change of `table` also counts as a change of `counts`.
struct AlsoCounts {
    std::string_view table;
    std::string_view counts;
};

// A delete takes rows of other tables along: a group's its jobs, a job's its rules and runs, and a
// rule's or a run's their occurrences. The occurrences are also shown with their rule and their run,
// so any change of either counts for them.
inline constexpr std::array kAlsoCounts{
    AlsoCounts{"JobGroups", "Jobs"},
    AlsoCounts{"Jobs", "ScheduledItems"},
    AlsoCounts{"Jobs", "JobInstances"},
    AlsoCounts{"ScheduledItems", "ExpandedScheduledItems"},
    AlsoCounts{"JobInstances", "ExpandedScheduledItems"},
};

// Whether a change of `table` raises the counter of `other`: its own, and those its change counts
// for, through any number of steps.
constexpr bool Raises(std::string_view table, std::string_view other) {
    if (table == other) {
        return true;
    }
    for (const AlsoCounts& step : kAlsoCounts) {
        if (step.table == table && Raises(step.counts, other)) {
            return true;
        }
    }
    return false;
}

// The Scheduled Jobs view shows the rows of ExpandedJobsView, made of these tables. It reloads when
// the occurrences' counter moved, and wakes early on the change events of the tables below.
inline constexpr std::array kScheduledJobsShows{std::string_view("ExpandedScheduledItems"),
                                                std::string_view("ScheduledItems"), std::string_view("Jobs"),
                                                std::string_view("JobInstances")};
inline constexpr std::string_view kScheduledJobsCounter = "ExpandedScheduledItems";
inline constexpr std::array kScheduledJobsEvents{
    std::string_view("Jobs"), std::string_view("ExpandedScheduledItems"), std::string_view("JobInstances")};

// Whether a change of `table` makes the Scheduled Jobs view reload.
constexpr bool ReloadsScheduledJobs(std::string_view table) {
    return Raises(table, kScheduledJobsCounter);
}

namespace Detail {

template <class Char>
bool SameName(std::string_view name, std::basic_string_view<Char> other) {
    return std::equal(name.begin(), name.end(), other.begin(), other.end());
}

// Each table once, the changed one first.
template <class Char>
std::vector<std::basic_string<Char>> RaisedBy(std::basic_string_view<Char> table) {
    std::vector<std::basic_string<Char>> raised{std::basic_string<Char>(table)};
    for (size_t next = 0; next < raised.size(); ++next) {
        for (const AlsoCounts& step : kAlsoCounts) {
            if (!SameName<Char>(step.table, std::basic_string_view<Char>(raised[next]))) {
                continue;
            }
            std::basic_string<Char> counts(step.counts.begin(), step.counts.end());
            bool known = false;
            for (const auto& each : raised) {
                known = known || each == counts;
            }
            if (!known) {
                raised.push_back(counts);
            }
        }
    }
    return raised;
}

constexpr bool EachShownTableReloads() {
    for (std::string_view table : kScheduledJobsShows) {
        if (!ReloadsScheduledJobs(table)) {
            return false;
        }
    }
    return true;
}

constexpr bool CounterEventWakes() {
    for (std::string_view table : kScheduledJobsEvents) {
        if (table == kScheduledJobsCounter) {
            return true;
        }
    }
    return false;
}

static_assert(EachShownTableReloads(),
              "a change of every table the Scheduled Jobs view shows moves its counter");
static_assert(CounterEventWakes(),
              "every move of the Scheduled Jobs view's counter pulses an event it waits on");

} // namespace Detail

// The tables whose counters rise and whose events are pulsed when `table` changes: itself first,
// then each table its change counts for, once. Table names are ASCII, in narrow or wide text.
inline std::vector<std::string> RaisedBy(std::string_view table) {
    return Detail::RaisedBy<char>(table);
}
inline std::vector<std::u16string> RaisedBy(std::u16string_view table) {
    return Detail::RaisedBy<char16_t>(table);
}

// A table name in wide text.
inline std::u16string WideName(std::string_view table) {
    return std::u16string(table.begin(), table.end());
}

} // namespace Scheduler::TableChanges
