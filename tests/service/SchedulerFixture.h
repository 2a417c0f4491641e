#pragma once

#include "data/SharedMemSqliteConnection.h"
#include "data/db/ScheduledItem.h"
#include "service/core/Service.h"
#include "service/core/SqliteConnection.h"
#include "service/schedule/JobScheduler.h"
#include "support/TempFolder.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// One occurrence of a job's rule with the run it started, as the database holds them.
struct StoredOccurrence {
    std::string id;
    std::string ruleId;
    std::int64_t time = 0;
    std::int64_t invoked = 0;
    int status = 0;
    std::string runId; // "" without a run
    int runStatus = -1;
    std::string description;
    std::int64_t started = 0;
    std::int64_t finished = 0;
};

struct StoredLogEntry {
    std::string type;
    std::string entry;
    std::int64_t time = 0;
};

// A rule as the scheduling wizard shapes it (one of ScheduledItem's rule setters).
using RuleShape = std::function<void(Scheduler::Db::ScheduledItem&)>;

// The scheduler service in this process, on a data folder of its own: its channels serve the
// front end's connection (the data layer, as the program uses it), and a JobScheduler runs the jobs
// in the real job program, by a clock the test controls.
class SchedulerFixture : public testing::Test {
protected:
    SchedulerFixture();
    ~SchedulerFixture() override;

    static std::string JobProgram() { return LARKWHEEL_BINARY_DIR "/bin/larkwheel-job"; }

    // The scheduler keeps the clock; the zone must outlive it.
    void StartScheduler(std::shared_ptr<const SchedulerService::Clock> clock,
                        const SchedulerService::TimeZone& zone, const std::string& jobProgram = JobProgram());
    void StopScheduler();

    // What the front end does; a cancel or an abort changes only an occurrence or a run whose
    // status still allows it.
    std::string AddJob(const std::string& name, const std::string& script,
                       const std::vector<RuleShape>& rules);
    void SetJobActive(const std::string& jobId, bool active);
    void CancelOccurrence(const std::string& occurrenceId);
    void AbortRun(const std::string& runId);
    void SetSetting(const std::string& name, const std::string& value);

    // What the databases hold.
    std::vector<StoredOccurrence> Occurrences(const std::string& jobId);
    int CountRuns(const std::string& jobId);
    std::vector<StoredLogEntry> SchedulerLog();
    std::int64_t Version(const std::string& table);

    // Wakes the scheduler and waits until it has taken a whole look after the wake-up; answers
    // whether it did in time.
    bool WakeAndAwaitLook();

    // Polls the condition until it holds or the time (times the build's time factor) is up; answers
    // whether it held.
    static bool Eventually(const std::function<bool()>& condition,
                           std::chrono::milliseconds timeout = std::chrono::seconds(30));

    TempFolder folder;
    std::string instance;
    std::unique_ptr<SchedulerService::Service> service;
    std::unique_ptr<DataManager::SharedMemSqliteConnection> client;
    std::unique_ptr<SchedulerService::SqliteConnection> mainReader;
    std::unique_ptr<SchedulerService::SqliteConnection> logReader;
    std::shared_ptr<const SchedulerService::Clock> schedulerClock;
    std::unique_ptr<SchedulerService::JobScheduler> scheduler;
};

// The instant of a UTC calendar time.
std::int64_t UtcSeconds(int year, int month, int day, int hour, int minute);

// The due minute of the runs of most run tests, and where their clock starts: two minutes before.
inline const std::int64_t kDue = UtcSeconds(2030, 6, 5, 10, 0);
inline const std::int64_t kStart = kDue - 120;

// A one-off rule at a UTC instant (for a scheduler that reads rules in UTC).
RuleShape OneOffAt(std::int64_t utcSeconds);
