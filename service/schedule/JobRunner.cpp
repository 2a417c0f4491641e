#include "service/schedule/JobRunner.h"

#include "data/RunStatus.h"
#include "helpers/TextConversion.h"
#include "service/schedule/RowId.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <thread>

namespace SchedulerService {

namespace RunStatus = Scheduler::RunStatus;

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kStopPoll{20};

int StatusOf(JobOutcome::Kind kind) {
    switch (kind) {
    case JobOutcome::Kind::Succeeded:
        return RunStatus::kSucceeded;
    case JobOutcome::Kind::SomeFailed:
        return RunStatus::kSomeFailed;
    case JobOutcome::Kind::Failed:
        break;
    }
    return RunStatus::kFailed;
}

} // namespace

JobRunner::JobRunner(RunRecords& records, RunClaims& claims, ServiceLog& log, const Clock& clock, Paths paths,
                     std::function<void()> runChanged)
    : records_(records), claims_(claims), log_(log), clock_(clock), paths_(std::move(paths)),
      runChanged_(std::move(runChanged)) {}

JobRunner::~JobRunner() = default;

void JobRunner::Start(const std::vector<DueOccurrence>& occurrences) {
    if (occurrences.empty()) {
        return;
    }
    std::vector<std::string> runIds;
    for (size_t i = 0; i < occurrences.size(); ++i) {
        runIds.push_back(NewRowId());
    }
    // Claimed under this service's identity before the claim is committed, so that every run in the
    // database has its claim; a claim without a run is harmless and goes at the next start.
    claims_.Record(runIds);
    std::vector<bool> claimed;
    try {
        claimed = records_.Claim(occurrences, runIds, clock_.Now());
    } catch (...) {
        for (const std::string& runId : runIds) {
            claims_.Remove(runId);
        }
        throw;
    }
    std::vector<RunEnd> failed;
    for (size_t i = 0; i < occurrences.size(); ++i) {
        const DueOccurrence& occurrence = occurrences[i];
        const std::string& runId = runIds[i];
        if (!claimed[i]) {
            claims_.Remove(runId);
            continue;
        }
        Run run;
        try {
            claims_.MarkStarting(runId);
            run.process = std::make_unique<JobProcess>(programs_, paths_.jobProgram, paths_.runsFolder, runId,
                                                       records_.JobScript(occurrence.jobId), runChanged_);
        } catch (const std::runtime_error& failure) {
            failed.push_back(StartFailure(runId, occurrence.id, occurrence.jobName, failure.what()));
            continue;
        } catch (const std::bad_alloc&) {
            // Told as what it is: the run is settled now, not later as one the service left behind.
            failed.push_back(
                StartFailure(runId, occurrence.id, occurrence.jobName,
                             "The scheduler service had not enough memory to read the job's script "
                             "and start its job program."));
            continue;
        }
        run.occurrenceId = occurrence.id;
        run.jobId = occurrence.jobId;
        run.jobName = occurrence.jobName;
        run.due = occurrence.time;
        runs_.emplace(runId, std::move(run));
        busyJobs_.insert(occurrence.jobId);
    }
    records_.Finish(failed, clock_.Now());
    for (const RunEnd& end : failed) {
        claims_.Remove(end.runId);
    }
}

RunEnd JobRunner::StartFailure(const std::string& runId, const std::string& occurrenceId,
                               const std::string& jobName, const std::string& reason) {
    log_.Error(LogJobText(jobName) + " could not be started. " + reason);
    return {runId, occurrenceId, RunStatus::kFailed, "The job could not be started. " + reason};
}

void JobRunner::RecordStarts() {
    std::vector<RunStart> started;
    std::vector<RunEnd> failed;
    for (auto& [runId, run] : runs_) {
        if (!run.starting || !run.process->HasStarted()) {
            continue;
        }
        if (!run.process->Started()) {
            failed.push_back(StartFailure(runId, run.occurrenceId, run.jobName, run.process->StartFailure()));
            continue;
        }
        started.push_back(
            {runId, run.occurrenceId, "Running as process " + std::to_string(run.process->Id()) + "."});
    }
    records_.MarkExecuting(started);
    for (const RunStart& start : started) {
        Run& run = runs_.at(start.runId);
        run.starting = false;
        log_.Info(LogJobText(run.jobName) + " started (due at " + LogTimeText(run.due) + ").");
    }
    // Kept until recorded, so that a record that failed is tried again at the next look.
    records_.Finish(failed, clock_.Now());
    for (const RunEnd& end : failed) {
        Forget(end.runId);
    }
}

void JobRunner::Forget(const std::string& runId) {
    claims_.Remove(runId);
    if (refusedAborts_) {
        refusedAborts_->Forget(runId);
    }
    auto entry = runs_.find(runId);
    busyJobs_.erase(entry->second.jobId);
    runs_.erase(entry);
}

void JobRunner::Supervise() {
    // Before anything is written: a write that fails (on a full disk, say) never holds up an abort.
    EndRunsAskedToAbort();
    RecordStarts();
    RecordAbortRequests();
    std::vector<RunEnd> ends;
    for (auto& [runId, run] : runs_) {
        if (run.starting) {
            continue; // its end comes after its start is recorded
        }
        if (!run.outcome) {
            run.outcome = run.process->TakeOutcome();
        }
        if (run.outcome) {
            ends.push_back(EndOf(runId, run));
        }
    }
    RecordEnds(ends);
}

void JobRunner::EndRunsAskedToAbort() {
    std::vector<std::string> unasked;
    for (auto& [runId, run] : runs_) {
        // A program that has started may be asked to end, whether its start is recorded or not; one
        // that has ended by itself keeps how it ended.
        if (!run.abortRequested && !run.outcome && run.process->HasStarted() && run.process->Started()) {
            run.outcome = run.process->TakeOutcome();
            if (!run.outcome) {
                unasked.push_back(runId);
            }
        }
    }
    const SteadyClock::time_point now = SteadyClock::now();
    // Before the database is read, which may fail on a full disk: the runs asked before that have
    // not ended within the grace period are killed, and those whose abort the database refused are
    // asked to end.
    for (auto& [runId, run] : runs_) {
        if (run.abortRequested && !run.killed && now - *run.abortRequested >= kAbortGrace) {
            run.process->Kill();
            run.killed = true;
        }
    }
    if (refusedAborts_) {
        for (const std::string& runId : refusedAborts_->Among(unasked)) {
            Run& run = runs_.at(runId);
            run.process->Terminate();
            run.abortRequested = now;
        }
    }
    for (const std::string& runId : records_.RunsAskedToAbort(unasked)) {
        Run& run = runs_.at(runId);
        if (!run.abortRequested) {
            run.process->Terminate();
            run.abortRequested = now;
        }
    }
}

void JobRunner::RecordAbortRequests() {
    for (auto& [runId, run] : runs_) {
        if (run.abortRequested && !run.abortRecorded) {
            records_.MarkAbortInitiated(runId, run.occurrenceId);
            run.abortRecorded = true;
        }
    }
}

void JobRunner::RecordEnds(const std::vector<RunEnd>& ends) {
    // The runs are kept until recorded, so that a record that failed is tried again at the next look.
    records_.Finish(ends, clock_.Now());
    for (const RunEnd& end : ends) {
        LogEnd(runs_.at(end.runId).jobName, end);
        Forget(end.runId);
    }
}

void JobRunner::LogEnd(const std::string& jobName, const RunEnd& end) {
    const std::string job = LogJobText(jobName);
    switch (end.status) {
    case RunStatus::kSucceeded:
        log_.Info(job + " succeeded.");
        break;
    case RunStatus::kSomeFailed:
        log_.Warning(job + " succeeded with failed function calls. " + end.description);
        break;
    case RunStatus::kAborted:
        log_.Warning(job + " was aborted. " + end.description);
        break;
    default:
        log_.Error(job + " failed: " + end.description);
        break;
    }
}

RunEnd JobRunner::EndOf(const std::string& runId, Run& run) {
    if (run.abortRequested) {
        return AbortedEnd(runId, run,
                          run.killed ? "Aborted on request; the job did not end within " +
                                           std::to_string(kAbortGrace.count()) + " seconds and was killed."
                                     : "Aborted on request.");
    }
    const JobOutcome& outcome = *run.outcome;
    return {runId, run.occurrenceId, StatusOf(outcome.kind),
            Larkwheel::Helper::WideToUtf8(outcome.description)};
}

RunEnd JobRunner::AbortedEnd(const std::string& runId, Run& run, const std::string& reason) {
    // Whatever the job started and left behind goes with it.
    run.process->Kill();
    return {runId, run.occurrenceId, RunStatus::kAborted, reason};
}

void JobRunner::AbortAll(const std::string& reason) {
    try {
        Supervise(); // the runs that have ended by themselves keep their outcome
    } catch (const std::exception&) {
    }
    for (auto& [runId, run] : runs_) {
        if (!run.outcome) {
            run.process->Terminate();
        }
    }
    const SteadyClock::time_point deadline = SteadyClock::now() + kAbortGrace;
    auto anyRunning = [this] {
        bool running = false;
        for (auto& [runId, run] : runs_) {
            if (!run.outcome && run.process->Started()) {
                run.outcome = run.process->TakeOutcome();
                running |= !run.outcome;
            }
        }
        return running;
    };
    while (anyRunning() && SteadyClock::now() < deadline) {
        std::this_thread::sleep_for(kStopPoll);
    }
    std::vector<RunEnd> ends;
    for (auto& [runId, run] : runs_) {
        ends.push_back(AbortedEnd(runId, run, reason));
    }
    try {
        RecordEnds(ends);
    } catch (const std::exception&) {
        // The database is gone or refuses; the runs are killed all the same.
    }
    runs_.clear();
    busyJobs_.clear();
}

std::optional<SteadyClock::time_point> JobRunner::NextKillTime() const {
    std::optional<SteadyClock::time_point> next;
    for (const auto& [runId, run] : runs_) {
        if (run.abortRequested && !run.killed) {
            SteadyClock::time_point killTime = *run.abortRequested + kAbortGrace;
            next = next ? std::min(*next, killTime) : killTime;
        }
    }
    return next;
}

} // namespace SchedulerService
