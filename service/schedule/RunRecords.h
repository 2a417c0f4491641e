#pragma once

#include "service/core/SqliteConnection.h"
#include "service/schedule/TableVersions.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace SchedulerService {

// An occurrence whose time has come and that has not started yet: pending (0) or queued (4).
struct DueOccurrence {
    std::string id;
    std::string ruleId;
    std::string jobId;
    std::string jobName;
    std::int64_t time = 0;
    int status = 0;
    bool active = false; // its rule and its job are both active
};

// A run that the database shows as starting, executing or being aborted.
struct OpenRun {
    std::string id;
    std::string occurrenceId; // "" when no occurrence links to it
    std::string jobName;
    int status = 0;
    std::string description;
};

// How a run ended, for the record.
struct RunEnd {
    std::string runId;
    std::string occurrenceId; // "" when no occurrence links to it
    int status = 0;
    std::string description;
};

// A run whose job program has started.
struct RunStart {
    std::string runId;
    std::string occurrenceId;
    std::string description;
};

// The scheduler's reads and writes of occurrences and runs. Each write is one transaction that
// raises the counters of the tables it changed and pulses their events; an occurrence's status is
// kept in step with its run's.
class RunRecords {
public:
    RunRecords(SqliteConnection& mainDatabase, TableVersions& versions);

    // Pending and queued occurrences due at `now` or before, earliest first (the queued first among
    // those of one time).
    std::vector<DueOccurrence> ReadDue(std::int64_t now);
    // The time of the first pending occurrence after `now`, if any.
    std::optional<std::int64_t> NextPendingTime(std::int64_t now);
    // The latest time of an occurrence that was started or missed, if any: the clock showed that
    // time (or a minute more) once. One look-up by the status index per status.
    std::optional<std::int64_t> LatestDispatchedTime();
    // The ids of the runs with status 5, 6 or 9: a few, found by their index, however many runs the
    // table holds.
    std::vector<std::string> OpenRunIds();
    // The run, while its status is still 5, 6 or 9.
    std::optional<OpenRun> ReadOpenRun(const std::string& runId);
    // Those of the runs that the front end asked to abort (status 9), in one query.
    std::set<std::string> RunsAskedToAbort(const std::vector<std::string>& runIds);
    // The job's script, decoded from its stored form.
    std::u16string JobScript(const std::string& jobId);

    // Starts the occurrences' runs, all in one transaction: for each, creates the run (5,
    // Starting) with the id given for it and moves the occurrence from pending or queued to 5 with
    // the run linked, only while it is still pending or queued and its job still exists; the rule's
    // LastOccurredDateTime becomes the occurrence's time. Answers, in the order given, whether each
    // was claimed: not one that was cancelled or removed meanwhile, or whose job was deleted.
    std::vector<bool> Claim(const std::vector<DueOccurrence>& occurrences,
                            const std::vector<std::string>& runIds, std::int64_t now);
    // Runs and occurrences to 6 (Executing), in one transaction, only while they are still
    // starting: an abort asked for meanwhile stays.
    void MarkExecuting(const std::vector<RunStart>& started);
    // The occurrence follows its run to 9 (Abort initiated), while it is starting or executing.
    void MarkAbortInitiated(const std::string& runId, const std::string& occurrenceId);
    // Run and occurrence to their final status, only while the run is still open (starting,
    // executing or being aborted): a run that has ended keeps how it ended. The occurrence is linked
    // to the run again, should a client's save have dropped the link in the meantime.
    void Finish(const std::string& runId, const std::string& occurrenceId, int status,
                const std::string& description, std::int64_t now);
    // As Finish, for several runs in one transaction.
    void Finish(const std::vector<RunEnd>& ended, std::int64_t now);
    // A run that was claimed and never started: the run ends as 8 (Missed) with the description,
    // only while it is still starting, and its occurrence, unlinked, is pending again, to run
    // while it is still in its minute or be missed as any late occurrence is.
    void SettleUnstarted(const std::string& runId, const std::string& occurrenceId,
                         const std::string& description, std::int64_t now);
    // Pending occurrences to 4 (Queued) or 8 (Missed); only those still pending or queued change.
    void MoveOccurrences(const std::vector<std::string>& occurrenceIds, int status);

private:
    SqliteConnection& db_;
    TableVersions& versions_;
};

} // namespace SchedulerService
