#include "service/schedule/JobScheduler.h"

#include "data/RunStatus.h"
#include "helpers/ErrorText.h"
#include "helpers/TextConversion.h"
#include "platform/files/OwnerOnlyFile.h"
#include "platform/kernel_objects/SharedEvent.h"
#include "platform/kernel_objects/WaitForObjects.h"
#include "platform/processes/LeftoverProcess.h"
#include "service/core/OwnerOnlyRefusal.h"
#include "service/schedule/ChangeEvents.h"
#include "service/schedule/HistoryRetention.h"
#include "service/schedule/SchedulerSettings.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <stdexcept>

namespace SchedulerService {

namespace RunStatus = Scheduler::RunStatus;

namespace {

using std::chrono::milliseconds;

// The longest the scheduler sleeps without a reason to look (it wakes for due times and changes).
constexpr milliseconds kLongestWait{30000};
// How often it looks while jobs run, for abort requests committed during a look (whose change
// event came while it was not waiting). An ended job program wakes it at once.
constexpr milliseconds kRunPoll{50};
constexpr milliseconds kWaitAfterFailure{1000};
// The least time between two failures told, however many passes fail in between.
constexpr std::chrono::seconds kBetweenFailureReports{60};
// How long a job program left by an earlier service gets to go after SIGKILL.
constexpr milliseconds kLeftoverEndLimit{5000};
// How far apart two readings of the time passed may be for a reading of the clock between them.
constexpr milliseconds kClockReadingSpread{1000};

// The tables whose changes by clients make the scheduler look again.
const std::vector<std::string> kWatchedTables{"Jobs", "ScheduledItems", "ExpandedScheduledItems",
                                              "JobInstances", "Settings"};
// Those among them that the occurrences are planned from.
const std::vector<std::string> kPlanningTables{"Jobs", "ScheduledItems", "ExpandedScheduledItems",
                                               "Settings"};

void UseWriteAheadLog(SqliteConnection& connection) {
    try {
        connection.Execute("PRAGMA journal_mode=WAL");
        // Commits reach the disk at each checkpoint, not each on its own: a crash of the service
        // loses nothing, a power cut at most the last moments, and the database stays whole.
        connection.Execute("PRAGMA synchronous=NORMAL");
    } catch (const SqliteError& failure) {
        // The rollback journal works as well, with more waiting.
        std::cerr << "larkwheel-scheduler: write-ahead logging is not available: " << failure.what()
                  << std::endl;
    }
}

// The folder of the runs' files. Another account that could write in it could swap a script
// between its writing and its run.
void PrepareRunsFolder(const std::string& folder) {
    if (!Platform::CreateOwnerOnlyFolder(folder)) {
        std::string reason = Larkwheel::Helper::WideToUtf8(Larkwheel::Helper::GetLastErrorText());
        while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.')) {
            reason.pop_back();
        }
        throw std::runtime_error("Cannot create the folder of the job runs '" + folder + "': " + reason +
                                 ".");
    }
    if (std::string refusal = OwnerOnlyFolderRefusal("The runs folder", folder); !refusal.empty()) {
        throw std::runtime_error(refusal);
    }
}

// Removes what the runs of earlier services left in the runs folder, once their runs are settled.
void RemoveLeftoverFiles(const std::string& folder) {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
        std::filesystem::remove(entry.path(), ignored);
    }
}

// The job program's process id, as the run's description records it while it runs.
std::optional<Platform::ProcessId> RecordedProcessId(const std::string& description) {
    const std::string prefix = "Running as process ";
    if (description.rfind(prefix, 0) != 0) {
        return std::nullopt;
    }
    Platform::ProcessId id = 0;
    const char* begin = description.data() + prefix.size();
    const char* end = description.data() + description.size();
    if (std::from_chars(begin, end, id).ec != std::errc() || id <= 1) {
        return std::nullopt;
    }
    return id;
}

bool AnyOf(const std::set<std::string>& changed, const std::vector<std::string>& tables) {
    return std::any_of(tables.begin(), tables.end(),
                       [&](const std::string& table) { return changed.count(table); });
}

std::vector<std::string> IdsOf(const std::vector<DueOccurrence>& occurrences) {
    std::vector<std::string> ids;
    for (const DueOccurrence& occurrence : occurrences) {
        ids.push_back(occurrence.id);
    }
    return ids;
}

} // namespace

JobScheduler::JobScheduler(const SchedulerOptions& options, const Clock& clock, const TimeZone& zone)
    : clock_(clock), runsFolder_(options.runsFolder), mainDatabase_(options.mainDatabase),
      logDatabase_(options.logDatabase), log_(logDatabase_, clock), records_(mainDatabase_, versions_),
      claims_(options.runsFolder), settings_(mainDatabase_, log_),
      planner_(mainDatabase_, settings_, zone, versions_), wake_(Platform::SharedEvent::Create("", false)),
      runner_(records_, claims_, log_, clock, {options.jobProgram, options.runsFolder},
              [this] { wake_->Set(); }) {
    if (!wake_) {
        throw std::runtime_error("Cannot create the scheduler's wake-up event.");
    }
    UseWriteAheadLog(mainDatabase_);
    UseWriteAheadLog(logDatabase_);
    PrepareRunsFolder(options.runsFolder);
}

JobScheduler::~JobScheduler() {
    Stop();
}

void JobScheduler::Start() {
    thread_ = std::thread([this] { Loop(); });
}

void JobScheduler::Stop() {
    stop_ = true;
    wake_->Set();
    if (thread_.joinable()) {
        thread_.join();
    }
}

std::uint64_t JobScheduler::Wake() {
    // Counted before the event is set: a look that reads the count after its reset of the event
    // either sees this wake-up or is followed by a look that does.
    const std::uint64_t wakeUp = ++wakeUps_;
    wake_->Set();
    return wakeUp;
}

void JobScheduler::Loop() {
    std::vector<Platform::WaitableObject*> wakers = ChangeEventsOf(kWatchedTables);
    wakers.push_back(wake_.get());
    log_.Info("The scheduler started.");
    while (!stop_) {
        // A wake-up or a change event that comes during the pass is kept for the wait after it: the
        // clients pulse the change events, and a pulse while the scheduler looks would otherwise be
        // lost, leaving their change unseen until the longest wait is over.
        wake_->Reset();
        Platform::BegunWait wait(wakers);
        const std::uint64_t wakeUpsSeen = wakeUps_;
        milliseconds untilNextLook = kWaitAfterFailure;
        try {
            untilNextLook = Pass();
            lastFailure_.clear();
        } catch (const std::exception& failure) {
            ReportFailure(failure);
        }
        wakeUpsLooked_ = wakeUpsSeen;
        wait.Wait(static_cast<uint32_t>(untilNextLook.count()));
    }
    runner_.AbortAll("The scheduler service stopped.");
    log_.Info("The scheduler stopped.");
}

milliseconds JobScheduler::Pass() {
    ServiceLog::Batch logOnce(log_);
    const std::int64_t now = ReadClock();
    const std::set<std::string> changed = versions_.TakeChanges(mainDatabase_);
    runner_.Supervise();
    SettleEarlierRuns(now);
    HeedClockSetting(now);
    // Started, queued and missed occurrences make room for their rules' next ones.
    const std::set<std::string> dispatchedRules = DispatchDue(now, !changed.empty());
    if (firstPass_ || AnyOf(changed, kPlanningTables) || now >= nextPlan_) {
        planner_.Plan(now);
        nextPlan_ = now + kPlanEverySeconds;
    } else {
        planner_.PlanSome(now, dispatchedRules);
    }
    if (now >= nextPurge_) {
        Purge(now);
        nextPurge_ = now + kPurgeEverySeconds;
    }
    firstPass_ = false;
    return TimeToNextLook(now);
}

std::int64_t JobScheduler::ReadClock() {
    // The time is read between two readings of the time passed, and again while they differ: a
    // clock that ran on between the readings (a test's clock jumping forward) is not taken for one
    // that was set.
    std::chrono::milliseconds before = clock_.Elapsed();
    std::int64_t now = clock_.Now();
    std::chrono::milliseconds after = clock_.Elapsed();
    for (int again = 0; after - before > kClockReadingSpread && again < 3; ++again) {
        before = after;
        now = clock_.Now();
        after = clock_.Elapsed();
    }
    const std::int64_t set = clockWatch_.Look(now, before);
    if (!clockCheckedAtStart_) {
        clockCheckedAtStart_ = true;
        // Set back while no service ran: an earlier service started or missed a later time.
        const std::optional<std::int64_t> latest = records_.LatestDispatchedTime();
        if (latest && *latest - now > kLeastClockSetting) {
            log_.Warning("The computer's clock shows " + LogTimeText(now) +
                         ", before the time of the last run started or missed (" + LogTimeText(*latest) +
                         "): the scheduler plans the jobs' runs again from the new time.");
            clockSetBack_ += *latest - now;
        }
    }
    if (set > 0) {
        clockSetForward_ += set;
    } else if (set < 0) {
        log_.Warning("The computer's clock was set back from " + LogTimeText(now - set) + " to " +
                     LogTimeText(now) + ": the scheduler plans the jobs' runs again from the new time.");
        clockSetBack_ -= set;
        clockSetForward_ = 0;
    }
    return now;
}

void JobScheduler::HeedClockSetting(std::int64_t now) {
    if (clockSetBack_ == 0) {
        return;
    }
    planner_.ReleaseTimesOfTheLeftClock(now, clockSetBack_);
    clockSetBack_ = 0;
    // Planned in this look, and the due occurrences read anew; the purge keeps its interval.
    nextPlan_ = now;
    nextPurge_ = std::min(nextPurge_, now + kPurgeEverySeconds);
    dueAt_.reset();
}

void JobScheduler::SettleEarlierRuns(std::int64_t now) {
    for (const std::string& runId : records_.OpenRunIds()) {
        if (runner_.Owns(runId)) {
            continue;
        }
        if (std::optional<OpenRun> run = records_.ReadOpenRun(runId)) {
            SettleLeftoverRun(*run, now);
        }
    }
    if (!leftoverFilesRemoved_) {
        // Before this service's first claim: nothing in the folder is its own yet.
        RemoveLeftoverFiles(runsFolder_);
        leftoverFilesRemoved_ = true;
    }
}

void JobScheduler::SettleLeftoverRun(const OpenRun& run, std::int64_t now) {
    EndLeftoverJobProgram(run);
    // A claim that does not say its job program was about to start: the program never started.
    // Without a claim (a run of an older service) it may have.
    std::string unreadClaim;
    const std::optional<RunClaims::Claim> claim = claims_.Read(run.id, &unreadClaim);
    if (!unreadClaim.empty()) {
        log_.Warning(LogJobText(run.jobName) + ": " + unreadClaim);
    }
    const bool neverStarted = claim && !claim->starting;
    const bool abortAsked = run.status == RunStatus::kAbortInitiated;
    const std::string description =
        neverStarted ? "The job did not run: the scheduler service that claimed the run stopped before it "
                       "started the job."
                     : "The run was cut short: the scheduler service stopped while it ran.";
    if (neverStarted && !abortAsked) {
        records_.SettleUnstarted(run.id, run.occurrenceId, description, now);
        dueAt_.reset(); // its occurrence is pending again
    } else {
        records_.Finish(run.id, run.occurrenceId, abortAsked ? RunStatus::kAborted : RunStatus::kFailed,
                        description, now);
    }
    log_.Warning(LogJobText(run.jobName) + ": " + description);
}

void JobScheduler::EndLeftoverJobProgram(const OpenRun& run) {
    std::optional<Platform::ProcessId> id = RecordedProcessId(run.description);
    // The process id may have gone to another program since: only the run's own job program has the
    // run's script file on its command line.
    if (!id || !Platform::ProcessRunsWithArgument(*id, JobProcess::ScriptFileOf(runsFolder_, run.id))) {
        return;
    }
    if (!Platform::EndProcessGroupAndWait(*id, kLeftoverEndLimit)) {
        throw std::runtime_error("The job program of an earlier run (process " + std::to_string(*id) +
                                 ") does not end.");
    }
    log_.Warning(LogJobText(run.jobName) + ": its job program, left running by the scheduler service that "
                                           "started it, was ended.");
}

const std::vector<DueOccurrence>& JobScheduler::DueAt(std::int64_t now, bool othersChanged) {
    if (othersChanged || firstPass_ || dueAt_ != now) {
        due_ = records_.ReadDue(now);
        dueAt_ = now;
    }
    return due_;
}

void JobScheduler::ForgetStarted(const std::vector<DueOccurrence>& started) {
    std::set<std::string> ids;
    for (const DueOccurrence& occurrence : started) {
        ids.insert(occurrence.id);
    }
    due_.erase(std::remove_if(due_.begin(), due_.end(),
                              [&](const DueOccurrence& occurrence) { return ids.count(occurrence.id) > 0; }),
               due_.end());
}

std::set<std::string> JobScheduler::DispatchDue(std::int64_t now, bool othersChanged) {
    std::vector<DueOccurrence> late;     // past the grace: missed
    std::vector<DueOccurrence> crammed;  // past the grace while every slot is taken: missed
    std::vector<DueOccurrence> waiting;  // their job runs: queued
    std::vector<DueOccurrence> crowded;  // their job runs and another occurrence waits already: missed
    std::vector<DueOccurrence> starting; // as many as there are free slots, earliest first
    std::set<std::string> jobsWithWaiting;
    std::set<std::string> jobsStarting;
    const size_t slots = static_cast<size_t>(settings_.ConcurrentJobLimit());
    for (const DueOccurrence& occurrence : DueAt(now, othersChanged)) {
        if (!occurrence.active) {
            continue; // the planner removes it
        }
        const bool pastGrace = occurrence.time < now - kMissedAfterSeconds;
        // A queued occurrence waits for its job as long as that runs, but not through downtime.
        const bool mayBeMissed = occurrence.status == RunStatus::kScheduled || firstPass_;
        const bool slotsFull = runner_.RunCount() + starting.size() >= slots;
        if (mayBeMissed && pastGrace) {
            (slotsFull && !firstPass_ ? crammed : late).push_back(occurrence);
            continue;
        }
        if (runner_.IsBusy(occurrence.jobId) || jobsStarting.count(occurrence.jobId)) {
            if (!jobsWithWaiting.insert(occurrence.jobId).second) {
                if (occurrence.status == RunStatus::kScheduled) {
                    crowded.push_back(occurrence);
                }
            } else if (occurrence.status == RunStatus::kScheduled) {
                waiting.push_back(occurrence);
            }
            continue;
        }
        if (slotsFull) {
            // It waits for a slot, but not past the grace (see README.md).
            if (pastGrace) {
                crammed.push_back(occurrence);
            }
            continue;
        }
        starting.push_back(occurrence);
        jobsStarting.insert(occurrence.jobId);
    }
    const std::optional<std::int64_t> readAt = dueAt_;
    dueAt_.reset(); // read again should a write below fail
    runner_.Start(starting);
    if (waiting.empty() && late.empty() && crammed.empty() && crowded.empty()) {
        ForgetStarted(starting);
        dueAt_ = readAt;
    }
    records_.MoveOccurrences(IdsOf(waiting), RunStatus::kQueued);
    for (const DueOccurrence& occurrence : waiting) {
        log_.Info(LogJobText(occurrence.jobName) + " is still running; its occurrence due at " +
                  LogTimeText(occurrence.time) + " waits until that run ends.");
    }
    std::vector<DueOccurrence> skipped = SkippedByTheClock(late, now);
    MissOccurrences(skipped, "the computer's clock was set forward from " +
                                 LogTimeText(now - clockSetForward_) + " to " + LogTimeText(now) +
                                 ", past its time");
    MissOccurrences(late, "the scheduler was not running at the time, or was held up");
    clockSetForward_ = 0;
    MissOccurrences(crammed, "all " + std::to_string(slots) +
                                 " job slots were taken for longer than the scheduler waits for one");
    MissOccurrences(crowded, "the job was still running and another of its occurrences was already waiting");
    std::set<std::string> rules;
    for (const auto* dispatched : {&starting, &waiting, &late, &skipped, &crammed, &crowded}) {
        for (const DueOccurrence& occurrence : *dispatched) {
            rules.insert(occurrence.ruleId);
        }
    }
    return rules;
}

std::vector<DueOccurrence> JobScheduler::SkippedByTheClock(std::vector<DueOccurrence>& late,
                                                           std::int64_t now) const {
    // Late only because the clock was set forward: without that it would still be within the grace.
    const auto skipped = [&](const DueOccurrence& occurrence) {
        return clockSetForward_ > 0 && occurrence.time >= now - clockSetForward_ - kMissedAfterSeconds;
    };
    std::vector<DueOccurrence> found;
    std::copy_if(late.begin(), late.end(), std::back_inserter(found), skipped);
    late.erase(std::remove_if(late.begin(), late.end(), skipped), late.end());
    return found;
}

void JobScheduler::MissOccurrences(const std::vector<DueOccurrence>& missed, const std::string& why) {
    records_.MoveOccurrences(IdsOf(missed), RunStatus::kMissed);
    // One warning per job, however many of its occurrences were missed.
    std::map<std::string, std::vector<const DueOccurrence*>> byJob;
    for (const DueOccurrence& occurrence : missed) {
        byJob[occurrence.jobId].push_back(&occurrence);
    }
    for (const auto& [jobId, occurrences] : byJob) {
        const DueOccurrence& first = *occurrences.front();
        std::string what = occurrences.size() == 1
                               ? "its occurrence due at " + LogTimeText(first.time)
                               : std::to_string(occurrences.size()) + " occurrences due from " +
                                     LogTimeText(first.time) + " to " + LogTimeText(occurrences.back()->time);
        log_.Warning(LogJobText(first.jobName) + " missed " + what + ": " + why + ".");
    }
}

void JobScheduler::Purge(std::int64_t now) {
    PurgedHistory purged = PurgeHistory(mainDatabase_, logDatabase_, versions_, now, settings_.HistoryDays());
    if (purged.occurrences > 0 || purged.runs > 0 || purged.logEntries > 0) {
        log_.Info("Removed old history: occurrences " + std::to_string(purged.occurrences) + ", runs " +
                  std::to_string(purged.runs) + ", log entries " + std::to_string(purged.logEntries) + ".");
    }
}

milliseconds JobScheduler::TimeToNextLook(std::int64_t now) {
    milliseconds wait = kLongestWait;
    if (runner_.HasRuns()) {
        wait = std::min(wait, kRunPoll);
    }
    if (std::optional<std::int64_t> next = records_.NextPendingTime(now)) {
        wait = std::min(wait, clock_.RealTimeUntil(*next));
    }
    wait = std::min({wait, clock_.RealTimeUntil(nextPlan_), clock_.RealTimeUntil(nextPurge_)});
    if (auto killTime = runner_.NextKillTime()) {
        auto untilKill = std::chrono::ceil<milliseconds>(*killTime - std::chrono::steady_clock::now());
        wait = std::clamp(untilKill, milliseconds(0), wait);
    }
    return wait;
}

void JobScheduler::ReportFailure(const std::exception& failure) {
    // A failure that lasts fails every pass, often in other words each time (on a full disk, each
    // time with another run's claim file): the same failure is told once while it lasts, and none at
    // all within a minute of the last one told. The log gets it (ServiceLog puts on standard error
    // what it cannot store).
    const auto now = std::chrono::steady_clock::now();
    const bool repeated = lastFailure_ == failure.what();
    const bool tooSoon = lastFailureTold_ && now - *lastFailureTold_ < kBetweenFailureReports;
    lastFailure_ = failure.what();
    if (repeated || tooSoon) {
        ++untoldFailures_;
        return;
    }
    std::string text = "The scheduler could not do its work and tries again: " + lastFailure_;
    if (untoldFailures_ > 0) {
        text += " (" + std::to_string(untoldFailures_) + " more failures since the last one told)";
    }
    untoldFailures_ = 0;
    lastFailureTold_ = now;
    log_.Error(text);
}

} // namespace SchedulerService
