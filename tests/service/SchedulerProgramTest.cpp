// The scheduler inside the service program: it runs unless the service is told to run no jobs.
#include "ChannelExchange.h"
#include "service/core/SqliteConnection.h"
#include "service/schedule/SqlStatement.h"
#include "support/ServiceProcess.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

std::vector<std::string> SchedulerEntries(const std::string& logDatabase) {
    // Opens the log database directly, so it must be called after the service has stopped writing.
    SchedulerService::SqliteConnection log(logDatabase);
    SchedulerService::SqlStatement query(
        log, "SELECT SimpleLogEntry FROM SimpleLog WHERE SimpleLogGroup='Scheduler' "
             "ORDER BY SimpleLogID");
    std::vector<std::string> entries;
    while (query.Step()) {
        entries.push_back(query.Text(0));
    }
    return entries;
}

TEST(SchedulerProgram, TheServiceRunsTheSchedulerUnlessToldToRunNoJobs) {
    TempFolder temp;
    // The check runs twice, once with jobs and once with --no-jobs, each with its own folder and
    // instance so the two services share no database and no channel.
    for (bool runJobs : {true, false}) {
        const std::string folder = temp / (runJobs ? "jobs" : "no-jobs");
        std::string instance = ServiceProcess::UniqueInstance();
        ServiceProcess service(folder, instance,
                               runJobs ? std::vector<std::string>{} : std::vector<std::string>{"--no-jobs"});
        AwaitService(instance);
        // The log is read only after Stop, so the scheduler's stop entry has been written.
        EXPECT_EQ(service.Stop(), 0);
        std::vector<std::string> entries = SchedulerEntries(folder + "/LarkwheelLog.sqlite");
        if (runJobs) {
            EXPECT_EQ(entries,
                      (std::vector<std::string>{"The scheduler started.", "The scheduler stopped."}));
            // The runs folder must allow only its owner to read, write and enter it.
            EXPECT_EQ(std::filesystem::status(folder + "/runs").permissions() & std::filesystem::perms::all,
                      std::filesystem::perms::owner_all);
        } else {
            // Under --no-jobs the scheduler neither logs anything nor creates the runs folder.
            EXPECT_TRUE(entries.empty());
            EXPECT_FALSE(std::filesystem::exists(folder + "/runs"));
        }
    }
}

} // namespace
