// A scheduler service program that is killed: its job programs go with it, and the service that
// starts next settles the run it left behind.
#include "ProcessScan.h"
#include "SchedulerFixture.h"
#include "data/ChannelProtocol.h"
#include "data/SharedMemClient.h"
#include "data/SharedMemSqliteConnection.h"
#include "data/complex/JobCpx.h"
#include "data/db/ExpandedScheduledItem.h"
#include "helpers/TextConversion.h"
#include "service/core/SqliteConnection.h"
#include "service/schedule/SqlStatement.h"
#include "support/ServiceProcess.h"
#include "support/TempFolder.h"
#include "support/TimeFactor.h"

#include <chrono>
#include <gtest/gtest.h>
#include <random>

using namespace std::chrono_literals;

namespace {

std::unique_ptr<DataManager::SharedMemSqliteConnection> ConnectTo(const std::string& instance) {
    Scheduler::SharedMem::ChannelNames names =
        Scheduler::SharedMem::MainDatabaseChannel(Utf8ToWide(instance));
    return std::make_unique<DataManager::SharedMemSqliteConnection>(
        std::make_unique<Scheduler::SharedMem::Client>(names.semaphore, names.mapping, names.serverEvent,
                                                       names.clientEvent));
}

// A job with an occurrence that fell due a little while ago, well inside the minute the scheduler
// still runs it in: the service runs it at its next look, which the saved occurrence's change event
// brings about. An occurrence of this very second would still be ahead of a look that began in the
// second before, whose planning would then remove it as one its rule (a run in 2099) does not want.
std::string AddJobJustDue(DataManager::Database& client, const std::string& script) {
    Scheduler::Complex::JobCpx job;
    job.GetJob().SetField(u"JobName", u"Sleeps");
    job.GetJob().SetJobLarkwheelSource(Utf8ToWide(script));
    OneOffAt(UtcSeconds(2099, 1, 1, 0, 0))(*job.AddItem().GetScheduledItem());
    job.Save(client);
    const std::u16string ruleId = job.GetItems().front()->GetScheduledItem()->GetScheduledItemID();
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    const std::int64_t due = now - 10;
    Scheduler::Db::ExpandedScheduledItem occurrence;
    occurrence.SetField(u"ExpandedKey", ruleId + u"|" + Utf8ToWide(std::to_string(due)));
    occurrence.SetField(u"ScheduledItemID", ruleId);
    occurrence.SetFieldInt64(u"OccurrenceDateTime", due);
    occurrence.Save(client);
    return WideToUtf8(job.GetJob().GetJobID());
}

struct RunRow {
    int status = -1;
    std::string description;
};

RunRow OnlyRunOf(const std::string& mainDatabase, const std::string& jobId) {
    SchedulerService::SqliteConnection reader(mainDatabase);
    SchedulerService::SqlStatement query(
        reader, "SELECT JobInstanceStatus,JobInstanceStatusDescription FROM JobInstances WHERE JobID=?");
    query.Bind(1, jobId);
    RunRow row;
    if (query.Step()) {
        row = {query.Int(0), query.Text(1)};
    }
    return row;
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

TEST(ServiceCrash, AKilledServiceLeavesNoJobProgramAndTheNextOneSettlesItsRun) {
    TempFolder temp;
    const std::string folder = temp / "data";
    const std::string instance = ServiceProcess::UniqueInstance();
    // The script waits for a program of its own, which must go with the job program.
    const std::string sleepSeconds = "4000." + std::to_string(std::random_device{}() % 1000000);
    std::string job;
    {
        ServiceProcess service(folder, instance);
        job = AddJobJustDue(*ConnectTo(instance), "System.Run(\"/bin/sleep\", \"" + sleepSeconds + "\")\r\n");
        ASSERT_TRUE(Eventually([&] { return ProcessWithArgumentRuns(sleepSeconds); }));
        // The run shows Executing once the scheduler has heard that its job program started.
        ASSERT_TRUE(Eventually([&] { return OnlyRunOf(folder + "/Larkwheel.sqlite", job).status == 6; }));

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
    })) << "a program of a run outlived its service";
    KillProcessesWithArgument(sleepSeconds);
}

} // namespace
