#pragma once

#include "service/core/SqliteConnection.h"
#include "service/schedule/Clock.h"
#include "service/schedule/ClockWatch.h"
#include "service/schedule/JobRunner.h"
#include "service/schedule/OccurrencePlanner.h"
#include "service/schedule/RunClaims.h"
#include "service/schedule/RunRecords.h"
#include "service/schedule/SchedulerSettings.h"
#include "service/schedule/ServiceLog.h"
#include "service/schedule/TableVersions.h"
#include "service/schedule/TimeZone.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>

namespace Platform {
class SharedEvent;
}

namespace SchedulerService {

struct SchedulerOptions {
    std::string mainDatabase;
    std::string logDatabase;
    std::string runsFolder; // made owner-only; the scripts, outcomes and claims of runs in progress
    std::string jobProgram; // larkwheel-job
};

// The job-running part of the service, on a thread of its own with its own connections to both
// databases, beside the channel threads: it keeps each active rule's coming occurrences, starts the
// jobs of due occurrences, follows their runs, and writes its log. See README.md for what it does
// with missed runs, daylight-saving time, history and a job's last status.
//
// It looks again when a client changes a table it depends on (the tables' change events), when an
// occurrence comes due, every minute by its clock, and every few hundredths of a second while jobs
// run.
class JobScheduler {
public:
    // How late a pending occurrence may be started; later it is missed.
    static constexpr std::int64_t kMissedAfterSeconds = 60;
    // How often the rules are planned again without a change (a new time zone, say).
    static constexpr std::int64_t kPlanEverySeconds = 60;
    // How often old history is removed.
    static constexpr std::int64_t kPurgeEverySeconds = 24 * 3600;
    // The least setting of the clock the scheduler heeds: more than the longest wait between two
    // looks. A smaller one moves no planned time far from where the next plan puts it.
    static constexpr std::int64_t kLeastClockSetting = 30;

    // Opens its connections (switching both databases to write-ahead logging, so that the
    // scheduler's writes and the clients' reads do not wait for each other) and prepares the runs
    // folder. Throws SqliteError or std::runtime_error.
    JobScheduler(const SchedulerOptions& options, const Clock& clock, const TimeZone& zone);
    // Stops the scheduler if it still runs.
    ~JobScheduler();
    JobScheduler(const JobScheduler&) = delete;
    JobScheduler& operator=(const JobScheduler&) = delete;

    void Start();
    // Ends the scheduler's thread. Jobs still running are stopped and recorded as aborted.
    void Stop();
    // Makes the scheduler look again at once, for instance after its clock was moved. Answers the
    // wake-up's number, which `HasLookedSince` takes.
    std::uint64_t Wake();
    // Whether a look that began after the wake-up of that number has finished: whoever changed
    // something and woke the scheduler can wait for a look that saw the change.
    bool HasLookedSince(std::uint64_t wakeUp) const { return wakeUpsLooked_ >= wakeUp; }
    // The job programs of the runs in progress, which any thread may pause and resume.
    JobPrograms& Programs() { return runner_.Programs(); }
    // Where the aborts that the database refused on a full disk are found (JobRunner). Before Start.
    void HeedRefusedAborts(RefusedAborts* refused) { runner_.HeedRefusedAborts(refused); }

private:
    void Loop();
    // One look at everything; answers how long to wait before the next look, at most.
    std::chrono::milliseconds Pass();
    // Settles the runs that the database shows in progress and that are not in progress here: left
    // over by an earlier start of the service (whatever the clocks said then) that ended while they
    // ran or before their job programs started. Their job programs, should any still run, end
    // first, so that a job never runs twice at once. The first time, the files that earlier runs
    // left in the runs folder go as well.
    void SettleEarlierRuns(std::int64_t now);
    void SettleLeftoverRun(const OpenRun& run, std::int64_t now);
    void EndLeftoverJobProgram(const OpenRun& run);
    // The clock's time for this look. A setting of the clock since the last look is noted (and one
    // set back logged) for HeedClockSetting and DispatchDue; at the first look, so is a clock that
    // shows a time before the last run an earlier service started or missed.
    std::int64_t ReadClock();
    // Heeds a setting of the clock found: after the clock was set back, the rules are planned again
    // from the new time. (DispatchDue names one set forward as the reason of the runs it skipped.)
    void HeedClockSetting(std::int64_t now);
    // Starts, queues or misses the due occurrences; answers the rules of those it dispatched.
    // `othersChanged`: a client changed a table since the last look.
    std::set<std::string> DispatchDue(std::int64_t now, bool othersChanged);
    // The occurrences due at `now`. While the clock stays within one second and nobody else changed
    // anything, the ones read at the last look are still due, less those started since: the many
    // looks of a busy second, each started by a run that ended, read them once.
    const std::vector<DueOccurrence>& DueAt(std::int64_t now, bool othersChanged);
    void ForgetStarted(const std::vector<DueOccurrence>& started);
    void MissOccurrences(const std::vector<DueOccurrence>& missed, const std::string& why);
    // Those of the late occurrences that the clock set forward skipped; the others stay.
    std::vector<DueOccurrence> SkippedByTheClock(std::vector<DueOccurrence>& late, std::int64_t now) const;
    void Purge(std::int64_t now);
    std::chrono::milliseconds TimeToNextLook(std::int64_t now);
    void ReportFailure(const std::exception& failure);

    const Clock& clock_;
    const std::string runsFolder_;
    SqliteConnection mainDatabase_;
    SqliteConnection logDatabase_;
    TableVersions versions_;
    ServiceLog log_;
    RunRecords records_;
    RunClaims claims_; // this start's identity, under which its runs are claimed
    SchedulerSettings settings_;
    OccurrencePlanner planner_;
    // Before the runner: the runs' threads set it when their job programs end.
    std::unique_ptr<Platform::SharedEvent> wake_;
    JobRunner runner_;
    std::atomic<bool> stop_{false};
    std::atomic<std::uint64_t> wakeUps_{0};       // wake-ups asked for
    std::atomic<std::uint64_t> wakeUpsLooked_{0}; // wake-ups that a finished look began after
    std::thread thread_;
    bool firstPass_ = true;
    bool leftoverFilesRemoved_ = false;
    std::vector<DueOccurrence> due_;
    std::optional<std::int64_t> dueAt_; // the time due_ was read for; none when it must be read again
    ClockWatch clockWatch_{kLeastClockSetting};
    // Settings of the clock found and not yet heeded (a look that fails heeds them at the next):
    // seconds set back, and seconds set forward since the last look that dispatched.
    std::int64_t clockSetBack_ = 0;
    std::int64_t clockSetForward_ = 0;
    bool clockCheckedAtStart_ = false;
    std::int64_t nextPlan_ = 0;
    std::int64_t nextPurge_ = 0;
    std::string lastFailure_; // of the last pass, empty after one that did its work
    std::optional<std::chrono::steady_clock::time_point> lastFailureTold_;
    int untoldFailures_ = 0;
};

} // namespace SchedulerService
