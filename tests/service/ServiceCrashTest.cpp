// A scheduler service program that is killed: its job programs go with it, and the service that
// starts next settles the runs it left behind, whatever the clocks said, and runs the occurrences
// whose runs it had claimed but not started.
#include "DueJobs.h"
#include "ProcessScan.h"
#include "SchedulerFixture.h"
#include "data/ChannelProtocol.h"
#include "data/SchedulerException.h"
#include "data/SharedMemClient.h"
#include "data/SharedMemSqliteConnection.h"
#include "data/complex/JobCpx.h"
#include "data/db/DataObjectVersion.h"
#include "data/db/ExpandedScheduledItem.h"
#include "helpers/TextConversion.h"
#include "platform/files/OwnerOnlyFile.h"
#include "service/core/SqliteConnection.h"
#include "service/schedule/RunClaims.h"
#include "service/schedule/RunRecords.h"
#include "service/schedule/SqlStatement.h"
#include "service/schedule/TableVersions.h"
#include "support/ServiceProcess.h"
#include "support/ShellCommand.h"
#include "support/TempFolder.h"
#include "support/TimeFactor.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// The scheduler's clock of the services started while it lives (the test clock offset).
class ScopedClockOffset {
public:
    explicit ScopedClockOffset(std::int64_t seconds) {
        setenv("LARKWHEEL_TEST_CLOCK_OFFSET", std::to_string(seconds).c_str(), 1);
    }
    ~ScopedClockOffset() { unsetenv("LARKWHEEL_TEST_CLOCK_OFFSET"); }
    ScopedClockOffset(const ScopedClockOffset&) = delete;
    ScopedClockOffset& operator=(const ScopedClockOffset&) = delete;
};

struct RunRow {
    std::string id;
    int status = -1;
    std::string description;
    std::int64_t started = 0;
};

std::vector<RunRow> RunsOf(const std::string& mainDatabase, const std::string& jobId) {
    SchedulerService::SqliteConnection reader(mainDatabase);
    SchedulerService::SqlStatement query(
        reader, "SELECT JobInstanceID,JobInstanceStatus,JobInstanceStatusDescription,"
                "StartedAt FROM JobInstances WHERE JobID=? ORDER BY rowid");
    query.Bind(1, jobId);
    std::vector<RunRow> runs;
    while (query.Step()) {
        runs.push_back({query.Text(0), query.Int(1), query.Text(2), query.Int64(3)});
    }
    return runs;
}

RunRow OnlyRunOf(const std::string& mainDatabase, const std::string& jobId) {
    std::vector<RunRow> runs = RunsOf(mainDatabase, jobId);
    return runs.size() == 1 ? runs[0] : RunRow{};
}

// How many runs and occurrences the database shows starting, executing or being aborted.
int CountOpen(const std::string& mainDatabase) {
    SchedulerService::SqliteConnection reader(mainDatabase);
    SchedulerService::SqlStatement query(
        reader, "SELECT (SELECT count(*) FROM JobInstances WHERE JobInstanceStatus IN (5,6,9)) + "
                "(SELECT count(*) FROM ExpandedScheduledItems WHERE Status IN (5,6,9))");
    query.Step();
    return query.Int(0);
}

bool Eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 60s) {
    const auto deadline = std::chrono::steady_clock::now() + WithTimeFactor(timeout);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// A due occurrence claimed as a service claims it, with the id of its run.
struct ClaimedRun {
    SchedulerService::DueOccurrence occurrence;
    std::string runId;
};

// What a service killed after it claimed the runs of the occurrences due now, and before it
// started their job programs, leaves behind, made with the service's own claim: one run for each
// due occurrence, named by a prefix and the claims' identity, and the run of `startingJob`, when
// one is named, marked as about to start. Answers nothing (and fails the test) when the due
// occurrences are not one for each prefix or the claim fails.
std::vector<ClaimedRun> ClaimDueRuns(const std::string& folder, const std::vector<std::string>& prefixes,
                                     const std::string& startingJob = "") {
    if (!Platform::CreateOwnerOnlyFolder(folder + "/runs")) {
        ADD_FAILURE() << "cannot make " << folder << "/runs";
        return {};
    }
    SchedulerService::SqliteConnection connection(folder + "/Larkwheel.sqlite");
    SchedulerService::TableVersions versions;
    SchedulerService::RunRecords records(connection, versions);
    SchedulerService::RunClaims claims(folder + "/runs");
    std::vector<SchedulerService::DueOccurrence> occurrences = records.ReadDue(SecondsNow());
    if (occurrences.size() != prefixes.size()) {
        ADD_FAILURE() << occurrences.size() << " occurrences are due, not " << prefixes.size();
        return {};
    }
    std::vector<std::string> runIds;
    for (const std::string& prefix : prefixes) {
        runIds.push_back(prefix + claims.Identity());
    }
    claims.Record(runIds);
    if (records.Claim(occurrences, runIds, SecondsNow()) != std::vector<bool>(runIds.size(), true)) {
        ADD_FAILURE() << "the service's claim of the due occurrences failed";
        return {};
    }
    std::vector<ClaimedRun> claimed;
    for (size_t i = 0; i < occurrences.size(); ++i) {
        if (occurrences[i].jobId == startingJob) {
            claims.MarkStarting(runIds[i]);
        }
        claimed.push_back({occurrences[i], runIds[i]});
    }
    return claimed;
}

// Adds a job whose script runs /bin/sleep for `sleepSeconds`, and waits until the sleep runs and
// the job's run shows Executing (once the scheduler has heard that its job program started).
// Answers the job's id, or "" when that did not come in time.
std::string StartSleepingJob(const std::string& instance, const std::string& database,
                             const std::string& sleepSeconds) {
    const std::string job =
        AddJobJustDue(*ConnectTo(instance), "System.Run(\"/bin/sleep\", \"" + sleepSeconds + "\")\r\n");
    const bool executing = Eventually([&] { return ProcessWithArgumentRuns(sleepSeconds); }) &&
                           Eventually([&] { return OnlyRunOf(database, job).status == 6; });
    return executing ? job : "";
}

TEST(ServiceCrash, AKilledServiceLeavesNoJobProgramAndTheNextOneSettlesItsRun) {
    TempFolder temp;
    const std::string folder = temp / "data";
    const std::string instance = ServiceProcess::UniqueInstance();
    // The script waits for a program of its own, which must go with the job program.
    const std::string sleepSeconds = "4000." + std::to_string(std::random_device{}() % 1000000);
    std::string job;
    {
        ServiceProcess service(folder, instance);
        job = StartSleepingJob(instance, folder + "/Larkwheel.sqlite", sleepSeconds);
        ASSERT_FALSE(job.empty()) << "the job's run did not start executing";

        service.Kill();
        EXPECT_TRUE(Eventually([&] {
            return !ProcessWithArgumentRuns(sleepSeconds) && !ProcessWithArgumentRuns(folder + "/runs/");
        })) << "a job program outlived its service";
    }
    ServiceProcess next(folder, instance);
    ASSERT_TRUE(Eventually([&] { return OnlyRunOf(folder + "/Larkwheel.sqlite", job).status == 3; }));
    EXPECT_EQ(OnlyRunOf(folder + "/Larkwheel.sqlite", job).description,
              "The run was cut short: the scheduler service stopped while it ran.");
    EXPECT_EQ(next.Stop(), 0);
}

TEST(OneServicePerDataFolder, ASecondServiceRefusesAndTheFirstsRunningJobGoesOnAndRunsOnce) {
    TempFolder temp;
    const std::string folder = temp / "data";
    const std::string instance = ServiceProcess::UniqueInstance();
    // The job sleeps until the test ends its sleep, after the second service's attempt, however
    // long a loaded machine takes to start and refuse that service.
    const std::string sleepSeconds = UniqueSleepSeconds();
    ServiceProcess first(folder, instance);
    // A loaded machine may take longer to start the service than a client waits for an answer.
    ASSERT_TRUE(Eventually([&] {
        try {
            ConnectTo(instance)->Execute(u"SELECT count(*) AS n FROM Jobs");
            return true;
        } catch (const Scheduler::Exception&) {
            return false;
        }
    }));
    const std::string job = StartSleepingJob(instance, folder + "/Larkwheel.sqlite", sleepSeconds);
    ASSERT_FALSE(job.empty()) << "the job's run did not start executing";

    // Another instance name, so other channels: only the folder's lock stands in its way.
    ShellCommand second = ServiceProcess::RunToItsEnd(folder, ServiceProcess::UniqueInstance());
    EXPECT_EQ(second.exitCode, 3);
    EXPECT_NE(second.output.find("Another scheduler service already uses the data folder '" + folder + "'"),
              std::string::npos)
        << second.output;
    EXPECT_TRUE(ProcessWithArgumentRuns(sleepSeconds)) << "the refused service ended the running job";
    KillProcessesWithArgument(sleepSeconds);

    ASSERT_TRUE(Eventually([&] { return OnlyRunOf(folder + "/Larkwheel.sqlite", job).status == 1; }))
        << OnlyRunOf(folder + "/Larkwheel.sqlite", job).description;
    SchedulerService::SqliteConnection reader(folder + "/Larkwheel.sqlite");
    SchedulerService::SqlStatement runs(reader, "SELECT count(*) FROM JobInstances WHERE JobID=?");
    runs.Bind(1, job);
    ASSERT_TRUE(runs.Step());
    EXPECT_EQ(runs.Int(0), 1);
    EXPECT_EQ(first.Stop(), 0);
}

// A service killed while its clock ran an hour ahead (a clock that was set back since) left runs
// that started, by their records, an hour after the next service starts: they are another
// service's all the same, and are settled at once, an abort asked for meanwhile included.
TEST(ServiceCrash, RunsOfAServiceWhoseClockRanAheadAreSettledByTheNextWhateverTheClocksSay) {
    TempFolder temp;
    const std::string folder = temp / "data";
    const std::string database = folder + "/Larkwheel.sqlite";
    const std::string instance = ServiceProcess::UniqueInstance();
    const std::string marker = std::to_string(std::random_device{}() % 1000000);
    constexpr std::int64_t kHourAhead = 3600;
    std::string cutShort;
    std::string aborted;
    {
        ScopedClockOffset ahead(kHourAhead);
        ServiceProcess service(folder, instance);
        auto client = ConnectTo(instance);
        cutShort = AddJobJustDue(*client, "System.Run(\"/bin/sleep\", \"4000." + marker + "\")\r\n",
                                 u"Cut short", kHourAhead);
        aborted = AddJobJustDue(*client, "System.Run(\"/bin/sleep\", \"4001." + marker + "\")\r\n",
                                u"Aborted", kHourAhead);
        ASSERT_TRUE(Eventually([&] {
            return OnlyRunOf(database, cutShort).status == 6 && OnlyRunOf(database, aborted).status == 6;
        }));
        EXPECT_GT(OnlyRunOf(database, cutShort).started, SecondsNow() + kHourAhead / 2);
        service.Kill();
        ASSERT_TRUE(Eventually([&] { return !ProcessWithArgumentRuns(folder + "/runs/"); }));
    }
    // The user asks for an abort of a run whose program is gone.
    SchedulerService::SqliteConnection(database).Execute(
        "UPDATE JobInstances SET JobInstanceStatus=9 WHERE JobID='" + aborted + "'");

    ServiceProcess next(folder, instance);
    ASSERT_TRUE(Eventually([&] { return CountOpen(database) == 0; }))
        << "runs of the earlier service were left in progress";
    EXPECT_EQ(OnlyRunOf(database, cutShort).status, 3);
    EXPECT_EQ(OnlyRunOf(database, cutShort).description,
              "The run was cut short: the scheduler service stopped while it ran.");
    EXPECT_EQ(OnlyRunOf(database, aborted).status, 10);
    EXPECT_EQ(next.Stop(), 0);
}

// What a service killed after it claimed two runs and before it started their job programs leaves
// behind, made with the service's own claim: one run whose claim never got as far as its start
// (its occurrence, still in its minute, runs when the next service starts) and one whose job
// program was about to start (it may have run, so it is settled as cut short and not run again).
TEST(ServiceCrash, ARunClaimedButNeverStartedIsMissedAndItsOccurrenceRunsInItsMinute) {
    TempFolder temp;
    const std::string folder = temp / "data";
    const std::string database = folder + "/Larkwheel.sqlite";
    const std::string instance = ServiceProcess::UniqueInstance();
    std::string unstarted;
    std::string starting;
    std::int64_t due = 0; // of the occurrence of `unstarted`
    {
        ServiceProcess service(folder, instance, {"--no-jobs"});
        auto client = ConnectTo(instance);
        unstarted = AddJobJustDue(*client, "$a = 1\r\n", u"Unstarted");
        starting = AddJobJustDue(*client, "$a = 1\r\n", u"Starting");
        ASSERT_EQ(service.Stop(), 0);
    }
    {
        const std::vector<ClaimedRun> claimed = ClaimDueRuns(folder, {"RUN-A-", "RUN-B-"}, starting);
        ASSERT_EQ(claimed.size(), 2u);
        due = claimed[claimed[0].occurrence.jobId == unstarted ? 0 : 1].occurrence.time;
    }

    ServiceProcess next(folder, instance);
    ASSERT_TRUE(Eventually([&] {
        std::vector<RunRow> runs = RunsOf(database, unstarted);
        return runs.size() == 2 && runs[1].status == 1;
    })) << "the occurrence of the run that never started did not run";
    std::vector<RunRow> runs = RunsOf(database, unstarted);
    EXPECT_EQ(runs[0].status, 8);
    EXPECT_EQ(runs[0].description,
              "The job did not run: the scheduler service that claimed the run stopped before it started the "
              "job.");
    EXPECT_LT(runs[1].started - due, 60);
    {
        SchedulerService::SqliteConnection reader(database);
        SchedulerService::SqlStatement occurrence(
            reader, "SELECT e.Status,e.JobInstanceID FROM ExpandedScheduledItems e JOIN ScheduledItems s ON "
                    "s.ScheduledItemID=e.ScheduledItemID WHERE s.JobID=? AND e.Status<>0");
        occurrence.Bind(1, unstarted);
        ASSERT_TRUE(occurrence.Step());
        EXPECT_EQ(occurrence.Int(0), 1);
        EXPECT_EQ(occurrence.Text(1), runs[1].id);
    }
    ASSERT_TRUE(Eventually([&] { return OnlyRunOf(database, starting).status == 3; }));
    EXPECT_EQ(OnlyRunOf(database, starting).description,
              "The run was cut short: the scheduler service stopped while it ran.");
    EXPECT_EQ(CountOpen(database), 0);
    EXPECT_EQ(next.Stop(), 0);
}

// A program that the script put in a session of its own goes with the job program too.
TEST(ServiceCrash, AKilledServiceLeavesNoProgramOfItsRunsInASessionOfItsOwn) {
    TempFolder temp;
    const std::string folder = temp / "data";
    const std::string instance = ServiceProcess::UniqueInstance();
    const std::string sleepSeconds = UniqueSleepSeconds();
    ServiceProcess service(folder, instance);
    const std::string job = AddJobJustDue(*ConnectTo(instance), SleepInOwnSessionLine(sleepSeconds) +
                                                                    "While (true) {\r\n $x = 1\r\n}\r\n");
    ASSERT_TRUE(Eventually([&] { return ProcessWithArgumentRuns(sleepSeconds); }));
    ASSERT_TRUE(Eventually([&] { return OnlyRunOf(folder + "/Larkwheel.sqlite", job).status == 6; }));

    service.Kill();
    EXPECT_TRUE(Eventually([&] {
        return !ProcessWithArgumentRuns(sleepSeconds) && !ProcessWithArgumentRuns(folder + "/runs/");
    })) << "a program of a run outlived its service:\n"
        << DescribeProcessesWithArgument(sleepSeconds) << DescribeProcessesWithArgument(folder + "/runs/");
    KillProcessesWithArgument(sleepSeconds);
}

} // namespace

namespace {

// The scheduler's own log entries of that type, oldest first.
std::vector<std::string> SchedulerLogOf(const std::string& logDatabase, const std::string& type) {
    SchedulerService::SqliteConnection reader(logDatabase);
    SchedulerService::SqlStatement query(reader, "SELECT SimpleLogEntry FROM SimpleLog WHERE SimpleLogGroup="
                                                 "'Scheduler' AND SimpleLogType=? ORDER BY rowid");
    query.Bind(1, type);
    std::vector<std::string> entries;
    while (query.Step()) {
        entries.push_back(query.Text(0));
    }
    return entries;
}

bool AnyHolds(const std::vector<std::string>& entries, const std::string& part) {
    return std::any_of(entries.begin(), entries.end(),
                       [&](const std::string& entry) { return entry.find(part) != std::string::npos; });
}

} // namespace

// The folder itself is locked: no file removed from it, and no other spelling of its path, lets a
// second service in beside the first one's running job.
TEST(OneServicePerDataFolder, NoFileRemovedAndNoOtherSpellingLetsASecondServiceIn) {
    TempFolder temp;
    const std::string folder = temp / "data";
    const std::string instance = ServiceProcess::UniqueInstance();
    const std::string sleepSeconds = UniqueSleepSeconds();
    ServiceProcess first(folder, instance);
    const std::string job = StartSleepingJob(instance, folder + "/Larkwheel.sqlite", sleepSeconds);
    ASSERT_FALSE(job.empty()) << "the job's run did not start executing";

    // Whatever is not a database goes: a lock file of an earlier build, the settings, the reserve.
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name.rfind("Larkwheel.sqlite", 0) != 0 &&
            name.rfind("LarkwheelLog.sqlite", 0) != 0) {
            fs::remove(entry.path());
        }
    }
    fs::create_directory_symlink(folder, temp / "linked");
    for (const std::string& spelling : {folder, temp / "linked", folder + "/../data/"}) {
        ShellCommand second = ServiceProcess::RunToItsEnd(spelling, ServiceProcess::UniqueInstance());
        EXPECT_EQ(second.exitCode, 3) << spelling;
        EXPECT_NE(
            second.output.find("Another scheduler service already uses the data folder '" + folder + "'"),
            std::string::npos)
            << second.output;
    }
    EXPECT_TRUE(ProcessWithArgumentRuns(sleepSeconds)) << "a refused service ended the running job";
    KillProcessesWithArgument(sleepSeconds);
    ASSERT_TRUE(Eventually([&] { return OnlyRunOf(folder + "/Larkwheel.sqlite", job).status == 1; }));
    EXPECT_EQ(first.Stop(), 0);
}

// A database file cut to nothing beside a write-ahead log that still holds its rows is refused by
// name, and both files stay as they are: opened, it would be a new empty database whose log
// overwrites the old one.
TEST(ServiceCrash, AnEmptiedDatabaseBesideItsWriteAheadLogIsRefusedAndKept) {
    TempFolder temp;
    const std::string folder = temp / "data";
    const std::string database = folder + "/Larkwheel.sqlite";
    const std::string instance = ServiceProcess::UniqueInstance();
    {
        ServiceProcess service(folder, instance);
        AddJobJustDue(*ConnectTo(instance), "$a = 1\r\n", u"Kept in the log");
        service.Kill(); // leaves the write-ahead log as it is
    }
    const std::uintmax_t logSize = fs::file_size(database + "-wal");
    ASSERT_GT(logSize, 0u);
    fs::resize_file(database, 0);

    ShellCommand refused = ServiceProcess::RunToItsEnd(folder, instance);
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_NE(refused.output.find("The database file '" + database + "' is empty, but its write-ahead log '" +
                                  database + "-wal' holds " + std::to_string(logSize) + " bytes"),
              std::string::npos)
        << refused.output;
    EXPECT_EQ(fs::file_size(database), 0u);
    EXPECT_EQ(fs::file_size(database + "-wal"), logSize);
}

// A FIFO in the place of a leftover run's claim file is not read (a read would wait for a writer
// for good, and the scheduler with it): the run is settled as cut short, the log names the file,
// and the service ends when asked.
TEST(RunFiles, AFifoInThePlaceOfALeftoverClaimIsNamedAndHoldsNothingUp) {
    TempFolder temp;
    const std::string folder = temp / "data";
    const std::string database = folder + "/Larkwheel.sqlite";
    const std::string instance = ServiceProcess::UniqueInstance();
    std::string job;
    std::string claimFile;
    {
        ServiceProcess service(folder, instance, {"--no-jobs"});
        job = AddJobJustDue(*ConnectTo(instance), "$a = 1\r\n", u"Claimed");
        ASSERT_EQ(service.Stop(), 0);
    }
    {
        const std::vector<ClaimedRun> claimed = ClaimDueRuns(folder, {"RUN-"});
        ASSERT_EQ(claimed.size(), 1u);
        claimFile = folder + "/runs/" + claimed[0].runId + ".claim";
    }
    ASSERT_EQ(unlink(claimFile.c_str()), 0);
    ASSERT_EQ(mkfifo(claimFile.c_str(), 0600), 0);

    ServiceProcess next(folder, instance);
    ASSERT_TRUE(Eventually([&] {
        return !RunsOf(database, job).empty() && RunsOf(database, job)[0].status == 3;
    })) << "the leftover run was not settled";
    EXPECT_EQ(RunsOf(database, job)[0].description,
              "The run was cut short: the scheduler service stopped while it ran.");
    // The pass that settled the run writes its log when it ends, after the run's row.
    EXPECT_TRUE(Eventually([&] {
        return AnyHolds(SchedulerLogOf(folder + "/LarkwheelLog.sqlite", "Warning"),
                        "Job 'Claimed': The claim file '" + claimFile +
                            "' of the run was not read: it is a FIFO, not a regular file.");
    }));
    EXPECT_EQ(next.Stop(), 0);
}

// A FIFO in the place of a run's result file: the job program does not wait on it, and the run
// fails with a description that names the file.
TEST(RunFiles, AFifoInThePlaceOfTheResultFileFailsTheRunByName) {
    TempFolder temp;
    const std::string folder = temp / "data";
    const std::string database = folder + "/Larkwheel.sqlite";
    const std::string instance = ServiceProcess::UniqueInstance();
    const std::string sleepSeconds = UniqueSleepSeconds();
    ServiceProcess service(folder, instance);
    const std::string job = StartSleepingJob(instance, database, sleepSeconds);
    ASSERT_FALSE(job.empty()) << "the job's run did not start executing";
    const std::string resultFile = folder + "/runs/" + OnlyRunOf(database, job).id + ".result";
    ASSERT_EQ(mkfifo(resultFile.c_str(), 0600), 0);
    KillProcessesWithArgument(sleepSeconds); // the script goes on to its end

    ASSERT_TRUE(Eventually([&] { return OnlyRunOf(database, job).status == 3; }))
        << "the job program waits on the FIFO";
    EXPECT_EQ(
        OnlyRunOf(database, job).description,
        "The job program ended without reporting how the script ended (exit code 1): its result file '" +
            resultFile + "' was not read, it is a FIFO, not a regular file.");
    EXPECT_EQ(service.Stop(), 0);
}
