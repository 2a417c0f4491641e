/*
 * Keeps each schedule rule's expanded occurrence rows in step with the rule. Rules come from
 * ScheduledItems joined with their Jobs, and ReadOccurrences groups by rule the rows that may be
 * touched. PlanRule compares a rule's next forecast times with those rows and hands inserts and
 * deletions to an OccurrenceWriter, whose change flag decides whether the transaction commits and
 * reports the table changed. Plan does this for every rule and PlanSome for named rules only.
 * ReleaseTimesOfTheLeftClock renames the keys of taken future rows so that their times can be
 * planned again.
 */
#include "service/schedule/OccurrencePlanner.h"

#include "data/RunStatus.h"
#include "service/schedule/RowId.h"
#include "service/schedule/RuleExpansion.h"
#include "service/schedule/SchedulerSettings.h"
#include "service/schedule/SqlStatement.h"
#include "service/schedule/WriteTransaction.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace SchedulerService {

namespace RunStatus = Scheduler::RunStatus;

namespace {

struct StoredRule {
    std::string id;
    bool active = false; // the rule and its job
    ScheduleRule rule;
};

// The occurrences of one rule that the planner may touch or must respect.
struct RuleOccurrences {
    std::vector<std::string> waiting;            // pending or queued, at any time
    std::map<std::int64_t, std::string> pending; // pending after now: time -> id
    std::set<std::int64_t> taken;                // after now, no longer pending
};

// The key that a newly planned row takes, for example "r7|1700000000" for rule "r7".
// ReadOccurrences and kReleaseLeftTimes compare stored keys with it to tell a row that still holds
// its time from one that was renamed.
std::string OccurrenceKey(const std::string& ruleId, std::int64_t time) {
    return ruleId + "|" + std::to_string(time);
}

// Reads a unit's three consecutive columns as start, end and step, in the order kRuleColumns lists
// them.
RuleUnit ReadUnit(const SqlStatement& row, int firstColumn) {
    return {row.Int(firstColumn), row.Int(firstColumn + 1), row.Int(firstColumn + 2)};
}

// ReadRules depends on these column positions: 0 is the id, 1 and 2 are the two active flags, 3 to
// 17 are five units of three columns, and 18 to 24 are the weekdays from Monday to Sunday.
const char* const kRuleColumns =
    "SELECT s.ScheduledItemID,s.IsActive,j.IsActive,"
    "s.YearStart,s.YearEnd,s.YearRecurrenceStep,s.MonthStart,s.MonthEnd,"
    "s.MonthRecurrenceStep,s.DayStart,s.DayEnd,s.DayRecurrenceStep,s.HourStart,s.HourEnd,"
    "s.HourRecurrenceStep,s.MinuteStart,s.MinuteEnd,s.MinuteRecurrenceStep,s.Monday,"
    "s.Tuesday,s.Wednesday,s.Thursday,s.Friday,s.Saturday,s.Sunday "
    "FROM ScheduledItems s JOIN Jobs j ON j.JobID=s.JobID";

std::vector<StoredRule> ReadRules(SqlStatement& query) {
    std::vector<StoredRule> rules;
    while (query.Step()) {
        StoredRule stored;
        stored.id = query.Text(0);
        // A rule counts as active only when both the rule and its job are. Otherwise PlanRule
        // removes its waiting rows.
        stored.active = query.Flag(1) && query.Flag(2);
        stored.rule.year = ReadUnit(query, 3);
        stored.rule.month = ReadUnit(query, 6);
        stored.rule.day = ReadUnit(query, 9);
        stored.rule.hour = ReadUnit(query, 12);
        stored.rule.minute = ReadUnit(query, 15);
        // Following the column order, weekdays[0] is Monday and weekdays[6] is Sunday.
        for (int day = 0; day < 7; ++day) {
            stored.rule.weekdays[day] = query.Flag(18 + day);
        }
        rules.push_back(stored);
    }
    return rules;
}

// The single parameter is now, so waiting rows are read whatever their time and other rows only
// when they lie in the future. PlanSome appends further conditions after the parenthesized OR.
const std::string kOccurrenceColumns =
    "SELECT ExpandedScheduledItemID,ScheduledItemID,OccurrenceDateTime,Status,ExpandedKey "
    "FROM ExpandedScheduledItems WHERE (Status IN (" +
    RunStatus::SqlList(RunStatus::kWaiting) + ") OR OccurrenceDateTime>?)";

std::map<std::string, RuleOccurrences> ReadOccurrences(SqlStatement& query, std::int64_t now) {
    std::map<std::string, RuleOccurrences> byRule;
    while (query.Step()) {
        // operator[] creates an entry for each rule that has rows. PlanRules and PlanSome create
        // empty entries the same way for rules that have none.
        RuleOccurrences& occurrences = byRule[query.Text(1)];
        std::int64_t time = query.Int64(2);
        int status = query.Int(3);
        bool waiting = RunStatus::IsOneOf(RunStatus::kWaiting, status);
        if (waiting) {
            occurrences.waiting.push_back(query.Text(0));
        }
        // Rows at or before now never enter pending or taken, so active planning leaves a due or
        // past occurrence for dispatch. A non-scheduled future row reserves its time only while
        // its key is still the rule's plain key for that time.
        if (time > now) {
            if (status == RunStatus::kScheduled) {
                occurrences.pending.emplace(time, query.Text(0));
            } else if (query.Text(4) == OccurrenceKey(query.Text(1), time)) {
                // Not one of a time the clock was set back from (ReleaseTimesOfTheLeftClock).
                occurrences.taken.insert(time);
            }
        }
    }
    return byRule;
}

// The rule's next `count` times after `now` that no other row holds.
std::vector<std::int64_t> WantedTimes(const ScheduleRule& rule, const RuleOccurrences& occurrences,
                                      std::int64_t now, size_t count, const TimeZone& zone) {
    std::vector<std::int64_t> wanted;
    // Asks for one extra time per taken time, since each taken time may swallow one. With count 3
    // and taken {t2}, t1 to t4 come back, t2 is skipped, and wanted is t1, t3, t4.
    for (std::int64_t time : NextOccurrences(rule, now, count + occurrences.taken.size(), zone)) {
        if (wanted.size() < count && occurrences.taken.count(time) == 0) {
            wanted.push_back(time);
        }
    }
    return wanted;
}

// Applies the planned inserts and deletions; answers whether any row changed.
class OccurrenceWriter {
public:
    // Inserted rows start as scheduled, with no job instance and an invoked time of 0. Under OR
    // IGNORE a conflicting insert passes silently, and changed_ becomes true only when Run reports
    // a row.
    explicit OccurrenceWriter(SqliteConnection& db)
        : insert_(db, "INSERT OR IGNORE INTO ExpandedScheduledItems(ExpandedScheduledItemID,JobInstanceID,"
                      "ExpandedKey,ScheduledItemID,OccurrenceDateTime,InvokedDateTime,Status) "
                      "VALUES (?,NULL,?,?,?,0," +
                          std::to_string(RunStatus::kScheduled) + ")"),
          remove_(db, "DELETE FROM ExpandedScheduledItems WHERE ExpandedScheduledItemID=? AND Status IN (" +
                          RunStatus::SqlList(RunStatus::kWaiting) + ")") {}

    void Insert(const std::string& ruleId, std::int64_t time) {
        insert_.Rewind();
        changed_ |= insert_.Bind(1, NewRowId())
                        .Bind(2, OccurrenceKey(ruleId, time))
                        .Bind(3, ruleId)
                        .Bind(4, time)
                        .Run() > 0;
    }
    void Remove(const std::string& id) {
        remove_.Rewind();
        // The delete takes the row only while it is still pending or queued, so a row that started
        // in the meantime stays.
        changed_ |= remove_.Bind(1, id).Run() > 0;
    }
    bool Changed() const { return changed_; }

private:
    SqlStatement insert_;
    SqlStatement remove_;
    bool changed_ = false;
};

// Brings one rule's occurrences in step with it.
void PlanRule(const StoredRule& stored, const RuleOccurrences& occurrences, std::int64_t now, size_t forecast,
              const TimeZone& zone, OccurrenceWriter& writer) {
    // An inactive rule loses all its waiting rows, past and future alike, while its taken rows
    // remain.
    if (!stored.active) {
        for (const std::string& id : occurrences.waiting) {
            writer.Remove(id);
        }
        return;
    }
    std::vector<std::int64_t> wanted = WantedTimes(stored.rule, occurrences, now, forecast, zone);
    for (std::int64_t time : wanted) {
        // Only missing times are inserted, so a time that is already pending keeps its existing
        // row and id.
        if (occurrences.pending.count(time) == 0) {
            writer.Insert(stored.id, time);
        }
    }
    std::set<std::int64_t> wantedSet(wanted.begin(), wanted.end());
    // Deletes a pending time that is no longer wanted, for example after the rule or the forecast
    // count changed.
    for (const auto& [time, id] : occurrences.pending) {
        if (wantedSet.count(time) == 0) {
            writer.Remove(id);
        }
    }
}

// The key a row of the time the clock left takes: its own id makes it unique, and no longer the
// rule's key of its time. A key renamed before is not renamed again.
const std::string kReleaseLeftTimes =
    "UPDATE ExpandedScheduledItems SET ExpandedKey=ExpandedKey||'|'||ExpandedScheduledItemID "
    "WHERE ScheduledItemID=? AND OccurrenceDateTime>? AND Status NOT IN (" +
    RunStatus::SqlList(RunStatus::kWaiting) + ") AND ExpandedKey=ScheduledItemID||'|'||OccurrenceDateTime";

} // namespace

OccurrencePlanner::OccurrencePlanner(SqliteConnection& mainDatabase, SchedulerSettings& settings,
                                     const TimeZone& zone, TableVersions& versions)
    : db_(mainDatabase), settings_(settings), zone_(zone), versions_(versions) {}

bool OccurrencePlanner::Plan(std::int64_t now) {
    WriteTransaction transaction(db_, &versions_);
    // When nothing changed, the transaction is left without Commit and no table change is
    // reported.
    if (!PlanRules(now)) {
        return false;
    }
    transaction.Changed("ExpandedScheduledItems");
    transaction.Commit();
    return true;
}

bool OccurrencePlanner::PlanRules(std::int64_t now) {
    SqlStatement rules(db_, kRuleColumns);
    SqlStatement occurrences(db_, kOccurrenceColumns);
    occurrences.Bind(1, now);
    std::map<std::string, RuleOccurrences> byRule = ReadOccurrences(occurrences, now);
    OccurrenceWriter writer(db_);
    // The forecast count is read once per plan, so every rule is planned the same number of times
    // ahead.
    const size_t forecast = static_cast<size_t>(settings_.ForecastCount());
    for (const StoredRule& stored : ReadRules(rules)) {
        PlanRule(stored, byRule[stored.id], now, forecast, zone_, writer);
    }
    return writer.Changed();
}

void OccurrencePlanner::ReleaseTimesOfTheLeftClock(std::int64_t now, std::int64_t seconds) {
    WriteTransaction transaction(db_, &versions_);
    SqlStatement rules(db_, kRuleColumns);
    SqlStatement release(db_, kReleaseLeftTimes.c_str());
    bool changed = false;
    for (const StoredRule& stored : ReadRules(rules)) {
        // A set-back of at least kLargestDaylightShift releases every rule's times. A smaller one
        // releases only those of rules for which FollowsTheClock holds.
        if (seconds < kLargestDaylightShift && !FollowsTheClock(stored.rule)) {
            continue;
        }
        release.Rewind();
        // Renames only rows after now that are neither pending nor queued and still carry the
        // plain key. Once renamed, ReadOccurrences no longer counts the row as taken, so the next
        // plan may place a new occurrence at that time.
        changed |= release.Bind(1, stored.id).Bind(2, now).Run() > 0;
    }
    if (changed) {
        transaction.Changed("ExpandedScheduledItems");
        transaction.Commit();
    }
}

bool OccurrencePlanner::PlanSome(std::int64_t now, const std::set<std::string>& ruleIds) {
    if (ruleIds.empty()) {
        return false;
    }
    WriteTransaction transaction(db_, &versions_);
    // Selects this rule's row alone, through the same columns that ReadRules expects.
    SqlStatement rule(db_, (std::string(kRuleColumns) + " WHERE s.ScheduledItemID=?").c_str());
    // A rule's occurrences by their keys, "<rule id>|<time>", which are indexed.
    SqlStatement occurrences(
        db_, (std::string(kOccurrenceColumns) + " AND ExpandedKey>? AND ExpandedKey<?").c_str());
    OccurrenceWriter writer(db_);
    const size_t forecast = static_cast<size_t>(settings_.ForecastCount());
    for (const std::string& id : ruleIds) {
        rule.Rewind();
        rule.Bind(1, id);
        occurrences.Rewind();
        // In ASCII '}' directly follows '|', so the keys strictly between "id|" and "id}" are
        // those that begin with "id|". For rule "r7", the key "r7|1700000000" falls inside this
        // range.
        occurrences.Bind(1, now).Bind(2, id + "|").Bind(3, id + "}");
        std::map<std::string, RuleOccurrences> byRule = ReadOccurrences(occurrences, now);
        for (const StoredRule& stored : ReadRules(rule)) {
            PlanRule(stored, byRule[stored.id], now, forecast, zone_, writer);
        }
    }
    // If nothing was written for any of the rules, there is no commit and no change is reported,
    // as in Plan.
    if (!writer.Changed()) {
        return false;
    }
    transaction.Changed("ExpandedScheduledItems");
    transaction.Commit();
    return true;
}

} // namespace SchedulerService
