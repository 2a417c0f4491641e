/*
 * Reads and writes the scheduler's SQLite records of occurrences (ExpandedScheduledItems), rules
 * (ScheduledItems), jobs and runs (JobInstances). Reads select due or pending occurrences and open
 * runs. Each write runs in a WriteTransaction; the batch writes prepare their statements once,
 * then Rewind and rebind them per row. A run goes from Claim (Starting, linked to its occurrence)
 * to MarkExecuting, maybe MarkAbortInitiated, then Finish, or SettleUnstarted when it never
 * started. Most updates name the status they expect, so a row that moved on meanwhile is left
 * alone.
 */
#include "service/schedule/RunRecords.h"

#include "data/RunStatus.h"
#include "data/db/ScriptBase64.h"
#include "helpers/TextConversion.h"
#include "service/schedule/SqlStatement.h"
#include "service/schedule/StoredText.h"
#include "service/schedule/WriteTransaction.h"

#include <algorithm>

namespace SchedulerService {

namespace RunStatus = Scheduler::RunStatus;

RunRecords::RunRecords(SqliteConnection& mainDatabase, TableVersions& versions)
    : db_(mainDatabase), versions_(versions) {}

// Due means a waiting status at or before now. Same-second occurrences are ordered by Status
// descending, then key. The active flag is true only when both the rule and its job are active.
std::vector<DueOccurrence> RunRecords::ReadDue(std::int64_t now) {
    SqlStatement query(db_,
                       "SELECT e.ExpandedScheduledItemID,e.ScheduledItemID,e.OccurrenceDateTime,e.Status,"
                       "s.JobID,j.JobName,s.IsActive,j.IsActive FROM ExpandedScheduledItems e "
                       "JOIN ScheduledItems s ON s.ScheduledItemID=e.ScheduledItemID "
                       "JOIN Jobs j ON j.JobID=s.JobID "
                       "WHERE e.Status IN (" +
                           RunStatus::SqlList(RunStatus::kWaiting) +
                           ") AND e.OccurrenceDateTime<=? "
                           "ORDER BY e.OccurrenceDateTime,e.Status DESC,e.ExpandedKey");
    query.Bind(1, now);
    std::vector<DueOccurrence> due;
    while (query.Step()) {
        due.push_back({query.Text(0), query.Text(1), query.Text(4), query.Text(5), query.Int64(2),
                       query.Int(3), query.Flag(6) && query.Flag(7)});
    }
    return due;
}

std::optional<std::int64_t> RunRecords::NextPendingTime(std::int64_t now) {
    SqlStatement query(db_, "SELECT MIN(OccurrenceDateTime) FROM ExpandedScheduledItems "
                            "WHERE Status=" +
                                std::to_string(RunStatus::kScheduled) + " AND OccurrenceDateTime>?");
    // MIN over no rows still yields one row holding NULL, so the IsNull check is what answers that
    // nothing is pending.
    if (query.Bind(1, now).Step() && !query.IsNull(0)) {
        return query.Int64(0);
    }
    return std::nullopt;
}

std::optional<std::int64_t> RunRecords::LatestDispatchedTime() {
    // One maximum per status, each read at the end of its part of the (Status, time) index.
    std::string latest;
    // Builds "SELECT MAX(...) ... WHERE Status=a UNION ALL SELECT MAX(...) ... WHERE Status=b
    // ...". The outer MAX ignores the NULLs of statuses that have no rows.
    const auto add = [&latest](int status) {
        latest += std::string(latest.empty() ? "" : " UNION ALL ") +
                  "SELECT MAX(OccurrenceDateTime) AS t FROM ExpandedScheduledItems WHERE Status=" +
                  std::to_string(status);
    };
    std::for_each(RunStatus::kRanToAnEnd.begin(), RunStatus::kRanToAnEnd.end(), add);
    std::for_each(RunStatus::kOpen.begin(), RunStatus::kOpen.end(), add);
    add(RunStatus::kMissed);
    SqlStatement query(db_, "SELECT MAX(t) FROM (" + latest + ")");
    if (query.Step() && !query.IsNull(0)) {
        return query.Int64(0);
    }
    return std::nullopt;
}

std::vector<std::string> RunRecords::OpenRunIds() {
    SqlStatement query(db_, "SELECT JobInstanceID FROM JobInstances WHERE JobInstanceStatus IN (" +
                                RunStatus::SqlList(RunStatus::kOpen) + ")");
    std::vector<std::string> runs;
    while (query.Step()) {
        runs.push_back(query.Text(0));
    }
    return runs;
}

std::optional<OpenRun> RunRecords::ReadOpenRun(const std::string& runId) {
    SqlStatement query(
        db_, "SELECT r.JobInstanceID,e.ExpandedScheduledItemID,j.JobName,r.JobInstanceStatus,"
             "r.JobInstanceStatusDescription FROM JobInstances r LEFT JOIN Jobs j ON j.JobID=r.JobID "
             "LEFT JOIN ExpandedScheduledItems e ON e.JobInstanceID=r.JobInstanceID "
             "WHERE r.JobInstanceID=? AND r.JobInstanceStatus IN (" +
                 RunStatus::SqlList(RunStatus::kOpen) + ")");
    // Both joins are LEFT, so an open run whose job or occurrence row is gone is still returned.
    if (!query.Bind(1, runId).Step()) {
        return std::nullopt;
    }
    return OpenRun{query.Text(0), query.Text(1), query.Text(2), query.Int(3), query.Text(4)};
}

// An empty list answers at once without a query. A run counts only when its stored status is
// AbortInitiated and it was asked about; named runs that are no longer open are left out.
std::set<std::string> RunRecords::RunsAskedToAbort(const std::vector<std::string>& runIds) {
    std::set<std::string> runs;
    if (runIds.empty()) {
        return runs;
    }
    // The open runs, by their index, in the same words as OpenRunIds (one text, prepared once): they
    // are few, the runs of the table a month's worth or more.
    SqlStatement query(
        db_, "SELECT JobInstanceID,JobInstanceStatus FROM JobInstances WHERE JobInstanceStatus IN (" +
                 RunStatus::SqlList(RunStatus::kOpen) + ")");
    const std::set<std::string> asked(runIds.begin(), runIds.end());
    while (query.Step()) {
        if (query.Int(1) == RunStatus::kAbortInitiated && asked.count(query.Text(0)) > 0) {
            runs.insert(query.Text(0));
        }
    }
    return runs;
}

std::u16string RunRecords::JobScript(const std::string& jobId) {
    SqlStatement query(db_, "SELECT JobLarkwheelSource FROM Jobs WHERE JobID=?");
    // No job with that id gives empty text. Otherwise the stored source is converted from UTF-8
    // and decoded by DecodeScript.
    if (!query.Bind(1, jobId).Step()) {
        return u"";
    }
    return Scheduler::Db::DecodeScript(Larkwheel::Helper::Utf8ToWide(query.Text(0)));
}

// Answers one flag per occurrence, in order, pairing occurrence i with runIds[i]. runIds.at throws
// std::out_of_range when there are fewer ids than occurrences.
std::vector<bool> RunRecords::Claim(const std::vector<DueOccurrence>& occurrences,
                                    const std::vector<std::string>& runIds, std::int64_t now) {
    std::vector<bool> claimed;
    if (occurrences.empty()) {
        return claimed;
    }
    WriteTransaction transaction(db_, &versions_);
    // The run comes first: the occurrence's link to it must find it. A job deleted since the
    // occurrence was read has no run made (its occurrence went with it), and the others go on.
    SqlStatement insertRun(db_, "INSERT INTO JobInstances(JobInstanceID,JobID,StartedAt,FinishedAt,"
                                "JobInstanceStatus,JobInstanceStatusDescription) SELECT ?,JobID,?,0," +
                                    std::to_string(RunStatus::kStarting) +
                                    ",'' "
                                    "FROM Jobs WHERE JobID=?");
    SqlStatement removeRun(db_, "DELETE FROM JobInstances WHERE JobInstanceID=?");
    SqlStatement claim(db_,
                       "UPDATE ExpandedScheduledItems SET Status=" + std::to_string(RunStatus::kStarting) +
                           ",JobInstanceID=?,InvokedDateTime=? "
                           "WHERE ExpandedScheduledItemID=? AND Status IN (" +
                           RunStatus::SqlList(RunStatus::kWaiting) + ")");
    SqlStatement noteRule(db_, "UPDATE ScheduledItems SET LastOccurredDateTime=? WHERE ScheduledItemID=?");
    for (size_t i = 0; i < occurrences.size(); ++i) {
        const DueOccurrence& occurrence = occurrences[i];
        const std::string& runId = runIds.at(i);
        insertRun.Rewind();
        // INSERT ... SELECT takes JobID from Jobs, so a missing job inserts no row and Run gives
        // 0. The new run starts at now with FinishedAt 0.
        if (insertRun.Bind(1, runId).Bind(2, now).Bind(3, occurrence.jobId).Run() == 0) {
            claimed.push_back(false); // its job is gone
            continue;
        }
        claim.Rewind();
        // Only an occurrence still in a waiting status is claimed. Otherwise the run row just
        // inserted is deleted again, so no run is left without its occurrence.
        if (claim.Bind(1, runId).Bind(2, now).Bind(3, occurrence.id).Run() == 0) {
            removeRun.Rewind();
            removeRun.Bind(1, runId).Run(); // cancelled or removed meanwhile
            claimed.push_back(false);
            continue;
        }
        noteRule.Rewind();
        // The rule records the occurrence's scheduled time, not now.
        noteRule.Bind(1, occurrence.time).Bind(2, occurrence.ruleId).Run();
        claimed.push_back(true);
    }
    transaction.Changed("JobInstances");
    transaction.Changed("ScheduledItems");
    transaction.Commit();
    return claimed;
}

void RunRecords::MarkExecuting(const std::vector<RunStart>& started) {
    if (started.empty()) {
        return;
    }
    WriteTransaction transaction(db_, &versions_);
    SqlStatement run(db_,
                     "UPDATE JobInstances SET JobInstanceStatus=" + std::to_string(RunStatus::kExecuting) +
                         ",JobInstanceStatusDescription=? "
                         "WHERE JobInstanceID=? AND JobInstanceStatus=" +
                         std::to_string(RunStatus::kStarting));
    SqlStatement occurrence(
        db_, "UPDATE ExpandedScheduledItems SET Status=" + std::to_string(RunStatus::kExecuting) +
                 " WHERE ExpandedScheduledItemID=? AND Status=" + std::to_string(RunStatus::kStarting));
    for (const RunStart& start : started) {
        // Both updates require Starting, so a run finished or settled meanwhile is not moved back
        // to Executing.
        run.Rewind();
        run.Bind(1, StoredText(start.description)).Bind(2, start.runId).Run();
        occurrence.Rewind();
        occurrence.Bind(1, start.occurrenceId).Run();
    }
    transaction.Changed("JobInstances");
    transaction.Commit();
}

void RunRecords::MarkAbortInitiated(const std::string& runId, const std::string& occurrenceId) {
    WriteTransaction transaction(db_, &versions_);
    // Only an occurrence in a running status becomes AbortInitiated, and its link is set to runId.
    SqlStatement(db_,
                 "UPDATE ExpandedScheduledItems SET Status=" + std::to_string(RunStatus::kAbortInitiated) +
                     ",JobInstanceID=? WHERE ExpandedScheduledItemID=? "
                     "AND Status IN (" +
                     RunStatus::SqlList(RunStatus::kRunning) + ")")
        .Bind(1, runId)
        .Bind(2, occurrenceId)
        .Run();
    transaction.Changed("ExpandedScheduledItems");
    transaction.Commit();
}

void RunRecords::Finish(const std::string& runId, const std::string& occurrenceId, int status,
                        const std::string& description, std::int64_t now) {
    // The single run goes through the batch path in a transaction of its own.
    Finish({RunEnd{runId, occurrenceId, status, description}}, now);
}

void RunRecords::Finish(const std::vector<RunEnd>& ended, std::int64_t now) {
    if (ended.empty()) {
        return;
    }
    WriteTransaction transaction(db_, &versions_);
    SqlStatement run(db_, "UPDATE JobInstances SET JobInstanceStatus=?,JobInstanceStatusDescription=?,"
                          "FinishedAt=? WHERE JobInstanceID=? AND JobInstanceStatus IN (" +
                              RunStatus::SqlList(RunStatus::kOpen) + ")");
    // The link only when the run is still there: a deleted job took its runs along.
    SqlStatement occurrence(db_, "UPDATE ExpandedScheduledItems SET Status=?,JobInstanceID=(SELECT "
                                 "JobInstanceID FROM JobInstances WHERE JobInstanceID=?) WHERE "
                                 "ExpandedScheduledItemID=?");
    bool changed = false;
    for (const RunEnd& end : ended) {
        run.Rewind();
        // A run whose status is no longer open matches nothing, so a second Finish of the same run
        // changes nothing and leaves its occurrence as it is.
        if (run.Bind(1, end.status)
                .Bind(2, StoredText(end.description))
                .Bind(3, now)
                .Bind(4, end.runId)
                .Run() == 0) {
            continue; // ended already, or gone with its job
        }
        changed = true;
        // A run with no occurrence (empty id) updates only JobInstances. Otherwise the occurrence
        // takes the run's final status.
        if (!end.occurrenceId.empty()) {
            occurrence.Rewind();
            occurrence.Bind(1, end.status).Bind(2, end.runId).Bind(3, end.occurrenceId).Run();
        }
    }
    // Commit only when at least one run matched.
    if (changed) {
        transaction.Changed("JobInstances");
        transaction.Commit();
    }
}

void RunRecords::SettleUnstarted(const std::string& runId, const std::string& occurrenceId,
                                 const std::string& description, std::int64_t now) {
    WriteTransaction transaction(db_, &versions_);
    SqlStatement run(db_, "UPDATE JobInstances SET JobInstanceStatus=" + std::to_string(RunStatus::kMissed) +
                              ",JobInstanceStatusDescription=?,"
                              "FinishedAt=? WHERE JobInstanceID=? AND JobInstanceStatus=" +
                              std::to_string(RunStatus::kStarting));
    // Only a run still Starting becomes Missed, with its description and end time.
    if (run.Bind(1, StoredText(description)).Bind(2, now).Bind(3, runId).Run() == 0) {
        return; // it has moved on meanwhile
    }
    // The occurrence goes back to Scheduled with its link cleared. It must still point at this run
    // and be Starting.
    SqlStatement(db_, "UPDATE ExpandedScheduledItems SET Status=" + std::to_string(RunStatus::kScheduled) +
                          ",JobInstanceID=NULL WHERE "
                          "ExpandedScheduledItemID=? AND JobInstanceID=? AND Status=" +
                          std::to_string(RunStatus::kStarting))
        .Bind(1, occurrenceId)
        .Bind(2, runId)
        .Run();
    transaction.Changed("JobInstances");
    transaction.Commit();
}

void RunRecords::MoveOccurrences(const std::vector<std::string>& occurrenceIds, int status) {
    if (occurrenceIds.empty()) {
        return;
    }
    WriteTransaction transaction(db_, &versions_);
    SqlStatement move(db_, "UPDATE ExpandedScheduledItems SET Status=? WHERE ExpandedScheduledItemID=? "
                           "AND Status IN (" +
                               RunStatus::SqlList(RunStatus::kWaiting) + ")");
    for (const std::string& id : occurrenceIds) {
        move.Rewind();
        // Only occurrences still waiting move; ids claimed or deleted meanwhile are passed over,
        // and the transaction commits either way.
        move.Bind(1, status).Bind(2, id).Run();
    }
    transaction.Changed("ExpandedScheduledItems");
    transaction.Commit();
}

} // namespace SchedulerService
