#include "service/schedule/JobRunner.h"

#include "helpers/TextConversion.h"
#include "service/schedule/RunStatus.h"

#include <algorithm>
#include <stdexcept>
#include <thread>

namespace SchedulerService {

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

JobRunner::JobRunner(RunRecords& records, ServiceLog& log, const Clock& clock, Paths paths)
    : records_(records), log_(log), clock_(clock), paths_(std::move(paths)) {}

JobRunner::~JobRunner() = default;

bool JobRunner::IsBusy(const std::string& jobId) const {
    return std::any_of(runs_.begin(), runs_.end(),
                       [&](const auto& entry) { return entry.second.jobId == jobId; });
}

bool JobRunner::Start(const DueOccurrence& occurrence) {
    std::optional<std::string> runId = records_.Claim(occurrence, clock_.Now());
    if (!runId) {
        return false;
    }
    std::unique_ptr<JobProcess> process;
    try {
        process = std::make_unique<JobProcess>(paths_.jobProgram, paths_.runsFolder, *runId,
                                               records_.JobScript(occurrence.jobId));
    } catch (const std::runtime_error& failure) {
        RecordStartFailure(*runId, occurrence, failure.what());
        return true;
    }
    Platform::ProcessId processId = process->Id();
    Run run;
    run.occurrenceId = occurrence.id;
    run.jobId = occurrence.jobId;
    run.jobName = occurrence.jobName;
    run.process = std::move(process);
    runs_.emplace(*runId, std::move(run));
    records_.MarkExecuting(*runId, occurrence.id, "Running as process " + std::to_string(processId) + ".");
    log_.Info(LogJobText(occurrence.jobName) + " started (due at " + LogTimeText(occurrence.time) + ").");
    return true;
}

void JobRunner::RecordStartFailure(const std::string& runId, const DueOccurrence& occurrence,
                                   const std::string& reason) {
    records_.Finish(runId, occurrence.id, RunStatus::kFailed, "The job could not be started. " + reason,
                    clock_.Now());
    log_.Error(LogJobText(occurrence.jobName) + " could not be started. " + reason);
}

void JobRunner::Supervise() {
    for (auto entry = runs_.begin(); entry != runs_.end();) {
        Run& run = entry->second;
        if (!run.outcome) {
            run.outcome = run.process->TakeOutcome();
        }
        if (run.outcome) {
            RecordEnd(entry->first, run);
            entry = runs_.erase(entry);
            continue;
        }
        HandleAbortRequest(entry->first, run);
        ++entry;
    }
}

void JobRunner::HandleAbortRequest(const std::string& runId, Run& run) {
    if (!run.abortRequested) {
        if (records_.RunStatusOf(runId) == RunStatus::kAbortInitiated) {
            run.process->Terminate();
            run.abortRequested = SteadyClock::now();
            records_.MarkAbortInitiated(runId, run.occurrenceId);
        }
        return;
    }
    if (!run.killed && SteadyClock::now() - *run.abortRequested >= kAbortGrace) {
        run.process->Kill();
        run.killed = true;
    }
}

void JobRunner::RecordEnd(const std::string& runId, Run& run) {
    if (run.abortRequested) {
        RecordAborted(runId, run,
                      run.killed ? "Aborted on request; the job did not end within " +
                                       std::to_string(kAbortGrace.count()) + " seconds and was killed."
                                 : "Aborted on request.");
        return;
    }
    const JobOutcome& outcome = *run.outcome;
    const std::string description = Larkwheel::Helper::WideToUtf8(outcome.description);
    records_.Finish(runId, run.occurrenceId, StatusOf(outcome.kind), description, clock_.Now());
    switch (outcome.kind) {
    case JobOutcome::Kind::Succeeded:
        log_.Info(LogJobText(run.jobName) + " succeeded.");
        break;
    case JobOutcome::Kind::SomeFailed:
        log_.Warning(LogJobText(run.jobName) + " succeeded with failed function calls. " + description);
        break;
    case JobOutcome::Kind::Failed:
        log_.Error(LogJobText(run.jobName) + " failed: " + description);
        break;
    }
}

void JobRunner::RecordAborted(const std::string& runId, Run& run, const std::string& reason) {
    // Whatever the job started and left behind goes with it.
    run.process->Kill();
    records_.Finish(runId, run.occurrenceId, RunStatus::kAborted, reason, clock_.Now());
    log_.Warning(LogJobText(run.jobName) + " was aborted. " + reason);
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
            if (!run.outcome) {
                run.outcome = run.process->TakeOutcome();
                running |= !run.outcome;
            }
        }
        return running;
    };
    while (anyRunning() && SteadyClock::now() < deadline) {
        std::this_thread::sleep_for(kStopPoll);
    }
    for (auto& [runId, run] : runs_) {
        try {
            RecordAborted(runId, run, reason);
        } catch (const std::exception&) {
            // The database is gone or refuses; the run is killed all the same.
        }
    }
    runs_.clear();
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
