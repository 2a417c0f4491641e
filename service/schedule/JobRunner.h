#pragma once

#include "service/schedule/Clock.h"
#include "service/schedule/JobProcess.h"
#include "service/schedule/RefusedAborts.h"
#include "service/schedule/RunClaims.h"
#include "service/schedule/RunRecords.h"
#include "service/schedule/ServiceLog.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace SchedulerService {

// The runs of jobs in progress: starts each in the job program, follows it while it runs, acts on
// abort requests, and records how it ended. One run per job at a time and at most as many as the
// caller allows; the caller asks IsBusy and RunCount.
class JobRunner {
public:
    // How long a run that was asked to end (SIGTERM) gets before it is killed (SIGKILL).
    static constexpr std::chrono::seconds kAbortGrace{5};

    struct Paths {
        std::string jobProgram;
        std::string runsFolder;
    };

    // `runChanged` is called, on a thread of the run, as soon as a job program has started (or could
    // not) and as soon as it ends: the caller wakes up to Supervise, which records the start or the
    // end, and frees the slot of an ended run. Every run it claims is claimed under `claims`, whose
    // claim of the run goes once the run's end is recorded.
    JobRunner(RunRecords& records, RunClaims& claims, ServiceLog& log, const Clock& clock, Paths paths,
              std::function<void()> runChanged);
    // Runs still in progress are killed without a record; call AbortAll first.
    ~JobRunner();
    JobRunner(const JobRunner&) = delete;
    JobRunner& operator=(const JobRunner&) = delete;

    bool IsBusy(const std::string& jobId) const { return busyJobs_.count(jobId) > 0; }
    bool HasRuns() const { return runs_.empty() == false; }
    size_t RunCount() const { return runs_.size(); }
    bool Owns(const std::string& runId) const { return runs_.count(runId) > 0; }

    // Starts the occurrences' runs, each of a different job that is not busy: claims them (Starting)
    // together and begins to start their job programs side by side, without waiting for them; an
    // occurrence cancelled or removed meanwhile, or whose job was deleted, does not start. Each run
    // takes its slot at once, and is in progress here (Owns) until its end is recorded.
    void Start(const std::vector<DueOccurrence>& occurrences);

    // Starts ending the runs the front end asked to abort (status 9) and kills those that did not
    // end within the grace period, before it writes anything; then records the runs whose job
    // programs have started since (Executing) and those that could not start, the abort requests,
    // and the runs that ended.
    void Supervise();

    // Ends every run (SIGTERM, SIGKILL after the grace period) and records it as aborted with the
    // reason; for the end of the service.
    void AbortAll(const std::string& reason);

    // When the next run that was asked to end is due to be killed, if any.
    std::optional<std::chrono::steady_clock::time_point> NextKillTime() const;

    // The job programs of the runs, which any thread may pause and resume (JobPrograms).
    JobPrograms& Programs() { return programs_; }
    // Where the aborts that the database refused are found, beside those it stored; it must
    // outlive the runner. Set before the first Supervise.
    void HeedRefusedAborts(RefusedAborts* refused) { refusedAborts_ = refused; }

private:
    struct Run {
        std::string occurrenceId;
        std::string jobId;
        std::string jobName;
        std::int64_t due = 0;
        std::unique_ptr<JobProcess> process;
        bool starting = true; // until its start is recorded
        std::optional<std::chrono::steady_clock::time_point> abortRequested;
        bool killed = false;
        bool abortRecorded = false; // on its occurrence
        // How it ended, kept until it is recorded, so that a record that failed is tried again.
        std::optional<JobOutcome> outcome;
    };

    // Records the starts that are over: Executing, or failed when the program could not start.
    void RecordStarts();
    // Asks the runs the front end asked to abort to end, and kills those asked before that have not
    // ended within the grace period; reads the database only, so that it works on a full disk.
    void EndRunsAskedToAbort();
    // Records the abort requests acted on, on the runs' occurrences.
    void RecordAbortRequests();
    // How the ended run went: its outcome, or Aborted when it was asked to end.
    RunEnd EndOf(const std::string& runId, Run& run);
    // Kills what is left of the run.
    RunEnd AbortedEnd(const std::string& runId, Run& run, const std::string& reason);
    // Records the ended runs together, logs them and forgets them.
    void RecordEnds(const std::vector<RunEnd>& ends);
    void LogEnd(const std::string& jobName, const RunEnd& end);
    RunEnd StartFailure(const std::string& runId, const std::string& occurrenceId, const std::string& jobName,
                        const std::string& reason);
    // Drops the run and frees its job and its slot.
    void Forget(const std::string& runId);

    RunRecords& records_;
    RunClaims& claims_;
    ServiceLog& log_;
    const Clock& clock_;
    Paths paths_;
    std::function<void()> runChanged_;
    JobPrograms programs_; // outlives the runs
    RefusedAborts* refusedAborts_ = nullptr;
    std::map<std::string, Run> runs_; // by run id
    std::set<std::string> busyJobs_;  // the jobs of runs_
};

} // namespace SchedulerService
