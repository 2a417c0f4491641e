/*
 * Runs a real scheduler service in this process on a temporary data folder and drives it the way
 * the front end does, through a shared-memory SQL client on the service's main-database channel.
 * Two separate direct SQLite readers query the main and log databases so that tests can check what
 * was stored. The constructor starts the service before it opens the client and the readers,
 * because the readers take their database paths from the running service. StartScheduler replaces
 * any JobScheduler already running. The destructor destroys the scheduler before it stops the
 * service.
 */
#include "SchedulerFixture.h"

#include "data/ChannelProtocol.h"
#include "data/SharedMemClient.h"
#include "data/Transaction.h"
#include "data/complex/JobCpx.h"
#include "data/db/ExpandedScheduledItem.h"
#include "data/db/JobInstance.h"
#include "data/db/Setting.h"
#include "helpers/TextConversion.h"
#include "service/schedule/CivilDate.h"
#include "service/schedule/SqlStatement.h"
#include "support/ServiceProcess.h"
#include "support/TimeFactor.h"

#include <thread>

using SchedulerService::SqlStatement;

// The one instance name sets both the service's options and the channel names below, so the client
// reaches this service's channels.
SchedulerFixture::SchedulerFixture() : instance(ServiceProcess::UniqueInstance()) {
    service = std::make_unique<SchedulerService::Service>(
        SchedulerService::ServiceOptions{folder / "data", Utf8ToWide(instance)});
    service->Start();
    Scheduler::SharedMem::ChannelNames names =
        Scheduler::SharedMem::MainDatabaseChannel(Utf8ToWide(instance));
    client = std::make_unique<DataManager::SharedMemSqliteConnection>(
        std::make_unique<Scheduler::SharedMem::Client>(names.semaphore, names.mapping, names.serverEvent,
                                                       names.clientEvent));
    mainReader = std::make_unique<SchedulerService::SqliteConnection>(service->Data().mainDatabase);
    logReader = std::make_unique<SchedulerService::SqliteConnection>(service->Data().logDatabase);
}

// The scheduler goes first because it was built on the service's database paths.
SchedulerFixture::~SchedulerFixture() {
    StopScheduler();
    service->Stop();
}

void SchedulerFixture::StartScheduler(std::shared_ptr<const SchedulerService::Clock> clock,
                                      const SchedulerService::TimeZone& zone, const std::string& jobProgram) {
    // The old scheduler holds a reference to the old clock, so it must be destroyed before
    // schedulerClock is reassigned, which may free that clock.
    StopScheduler();
    schedulerClock = std::move(clock);
    const SchedulerService::DataFolder& data = service->Data();
    // The scheduler gets the clock by reference; the fixture's shared_ptr keeps it alive.
    scheduler = std::make_unique<SchedulerService::JobScheduler>(
        SchedulerService::SchedulerOptions{data.mainDatabase, data.logDatabase, data.folder + "/runs",
                                           jobProgram},
        *schedulerClock, zone);
    scheduler->Start();
}

void SchedulerFixture::StopScheduler() {
    // Resetting an empty pointer does nothing, so calling this before any StartScheduler, or
    // twice, is harmless.
    scheduler.reset();
}

std::string SchedulerFixture::AddJob(const std::string& name, const std::string& script,
                                     const std::vector<RuleShape>& rules) {
    Scheduler::Complex::JobCpx job;
    job.GetJob().SetField(u"JobName", Utf8ToWide(name));
    job.GetJob().SetJobLarkwheelSource(Utf8ToWide(script));
    // Each shape fills one new item, so the job gets one rule per entry; an empty list saves a job
    // with no rules.
    for (const RuleShape& shape : rules) {
        shape(*job.AddItem().GetScheduledItem());
    }
    job.Save(*client);
    // The job's id is read after Save.
    return WideToUtf8(job.GetJob().GetJobID());
}

void SchedulerFixture::SetJobActive(const std::string& jobId, bool active) {
    Scheduler::Complex::JobCpx job(Utf8ToWide(jobId), *client);
    job.GetJob().SetIsActive(active);
    job.Save(*client);
}

void SchedulerFixture::CancelOccurrence(const std::string& occurrenceId) {
    // The cancel runs inside a transaction on the client and takes effect only at Commit.
    std::unique_ptr<DataManager::Transaction> transaction(client->BeginTransaction());
    transaction->Begin();
    Scheduler::Db::ExpandedScheduledItem::CancelIfNotStarted(Utf8ToWide(occurrenceId), *client);
    transaction->Commit();
}

void SchedulerFixture::AbortRun(const std::string& runId) {
    std::unique_ptr<DataManager::Transaction> transaction(client->BeginTransaction());
    transaction->Begin();
    Scheduler::Db::JobInstance::RequestAbortIfRunning(Utf8ToWide(runId), *client);
    transaction->Commit();
}

void SchedulerFixture::SetSetting(const std::string& name, const std::string& value) {
    Scheduler::Db::Setting setting = Scheduler::Db::Setting::GetSettingByName(Utf8ToWide(name), *client);
    setting.SetField(u"SettingValue", Utf8ToWide(value));
    setting.Save(*client);
}

std::vector<StoredOccurrence> SchedulerFixture::Occurrences(const std::string& jobId) {
    // The LEFT JOIN keeps occurrences that have no run, with their run columns null. Ordering by
    // ExpandedKey after the time keeps a fixed order among occurrences of the same minute.
    SqlStatement query(
        *mainReader,
        "SELECT e.ExpandedScheduledItemID,e.ScheduledItemID,e.OccurrenceDateTime,e.InvokedDateTime,"
        "e.Status,r.JobInstanceID,r.JobInstanceStatus,r.JobInstanceStatusDescription,r.StartedAt,"
        "r.FinishedAt FROM ExpandedScheduledItems e JOIN ScheduledItems s ON "
        "s.ScheduledItemID=e.ScheduledItemID LEFT JOIN JobInstances r ON "
        "r.JobInstanceID=e.JobInstanceID WHERE s.JobID=? ORDER BY e.OccurrenceDateTime,e.ExpandedKey");
    query.Bind(1, jobId);
    std::vector<StoredOccurrence> occurrences;
    while (query.Step()) {
        StoredOccurrence occurrence;
        occurrence.id = query.Text(0);
        occurrence.ruleId = query.Text(1);
        occurrence.time = query.Int64(2);
        occurrence.invoked = query.Int64(3);
        occurrence.status = query.Int(4);
        occurrence.runId = query.Text(5);
        // A missing run is reported as status -1, never as a real status.
        occurrence.runStatus = query.IsNull(6) ? -1 : query.Int(6);
        occurrence.description = query.Text(7);
        occurrence.started = query.Int64(8);
        occurrence.finished = query.Int64(9);
        occurrences.push_back(occurrence);
    }
    return occurrences;
}

int SchedulerFixture::CountRuns(const std::string& jobId) {
    SqlStatement query(*mainReader, "SELECT COUNT(*) FROM JobInstances WHERE JobID=?");
    // COUNT(*) always yields one row, so the result of Step is not checked.
    query.Bind(1, jobId).Step();
    return query.Int(0);
}

std::vector<StoredLogEntry> SchedulerFixture::SchedulerLog() {
    SqlStatement query(*logReader, "SELECT SimpleLogType,SimpleLogEntry,SimpleLogDateTime FROM SimpleLog "
                                   "WHERE SimpleLogGroup='Scheduler' ORDER BY SimpleLogID");
    std::vector<StoredLogEntry> entries;
    while (query.Step()) {
        entries.push_back({query.Text(0), query.Text(1), query.Int64(2)});
    }
    return entries;
}

std::int64_t SchedulerFixture::Version(const std::string& table) {
    SqlStatement query(*mainReader, "SELECT UpdateID FROM DataObjectVersions WHERE DataObjectName=?");
    query.Bind(1, table).Step();
    return query.Int64(0);
}

bool SchedulerFixture::WakeAndAwaitLook() {
    // Wake returns a mark, and only a look taken since that mark counts, so a look already under
    // way at the wake-up does not end the wait.
    const std::uint64_t wakeUp = scheduler->Wake();
    return Eventually([&] { return scheduler->HasLookedSince(wakeUp); });
}

bool SchedulerFixture::Eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    // The timeout is scaled by the build's time factor.
    const auto deadline = std::chrono::steady_clock::now() + WithTimeFactor(timeout);
    // The condition is checked before the deadline, so it runs at least once even with a zero
    // timeout and returns true at once if it already holds.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

std::int64_t UtcSeconds(int year, int month, int day, int hour, int minute) {
    // Adds the time of day to the day's start: for day 2 at 10:30, 2*86400 + 10*3600 + 30*60 =
    // 210600.
    return SchedulerService::DaysFromCivil({year, month, day}) * 86400 + hour * 3600 + minute * 60;
}

RuleShape OneOffAt(std::int64_t utcSeconds) {
    return [utcSeconds](Scheduler::Db::ScheduledItem& rule) {
        // Splits the instant back into its day and minute: 210600 gives day 2, and the remaining
        // 37800 seconds give minute 630, which is 10:30. Seconds inside the minute are dropped.
        SchedulerService::CivilDate date = SchedulerService::CivilFromDays(utcSeconds / 86400);
        int minuteOfDay = static_cast<int>(utcSeconds % 86400) / 60;
        rule.SetOneOff(date.year, date.month, date.day, minuteOfDay / 60, minuteOfDay % 60);
    };
}
