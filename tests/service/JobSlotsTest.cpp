// Many occurrences due at once: the scheduler runs at most as many job programs as it has slots,
// starts the rest as slots free, misses what cannot start within a minute, and stops in time.
#include "ProcessScan.h"
#include "SchedulerFixture.h"
#include "TestClocks.h"
#include "service/schedule/SqlStatement.h"
#include "support/TimeFactor.h"

#include <algorithm>
#include <filesystem>

using namespace std::chrono_literals;

namespace {

class JobSlots : public SchedulerFixture {
protected:
    JobSlots() {
        // Each run waits, in a program of its own, until the test opens the gate.
        std::string waiter = folder.Write("wait-for-gate", "#!/bin/sh\nwhile [ ! -e '" + Gate() +
                                                               "' ]; do sleep 0.02; done\n");
        std::filesystem::permissions(waiter, std::filesystem::perms::owner_all);
        script = "System.Run(\"" + waiter + "\")\r\n";
    }

    std::string Gate() { return folder / "gate"; }
    void OpenGate() { folder.Write("gate", ""); }

    std::vector<std::string> AddJobs(int count) {
        std::vector<std::string> jobs;
        for (int i = 0; i < count; ++i) {
            jobs.push_back(AddJob("Job " + std::to_string(i), script, {OneOffAt(kDue)}));
        }
        return jobs;
    }

    int CountOccurrences(int status) {
        SchedulerService::SqlStatement query(*mainReader,
                                             "SELECT COUNT(*) FROM ExpandedScheduledItems WHERE Status=?");
        query.Bind(1, status).Step();
        return query.Int(0);
    }

    // The job programs alive now: the scheduler's children with the runs folder on their command line.
    int LiveJobPrograms() { return CountProcessesWithArgument(service->Data().folder + "/runs/", true); }

    // Polls the condition as Eventually does, noting the most job programs seen alive at once.
    bool EventuallyWatchingPrograms(const std::function<bool()>& condition, int& most) {
        return Eventually([&] {
            most = std::max(most, LiveJobPrograms());
            return condition();
        });
    }

    std::string script;
};

struct SlotCase {
    int jobs;
    int slots;
};

class JobSlotTable : public JobSlots, public testing::WithParamInterface<SlotCase> {};

TEST_P(JobSlotTable, LiveJobProgramsNeverExceedTheSlotsAndEveryRunSucceeds) {
    const SlotCase test = GetParam();
    SetSetting("MaxConcurrentJobs", std::to_string(test.slots));
    std::vector<std::string> jobs = AddJobs(test.jobs);
    auto clock = std::make_shared<ManualClock>(kStart);
    StartScheduler(clock, kUtc);
    ASSERT_TRUE(Eventually([&] { return CountOccurrences(0) == test.jobs; }));

    clock->Set(kDue);
    scheduler->Wake();
    const int busy = std::min(test.jobs, test.slots);
    int most = 0;
    ASSERT_TRUE(EventuallyWatchingPrograms(
        [&] { return CountOccurrences(6) == busy && LiveJobPrograms() == busy; }, most));
    EXPECT_EQ(CountOccurrences(0), test.jobs - busy) << "the others wait for a slot";
    OpenGate();
    ASSERT_TRUE(EventuallyWatchingPrograms([&] { return CountOccurrences(1) == test.jobs; }, most));
    EXPECT_LE(most, test.slots);
    for (const std::string& job : jobs) {
        std::vector<StoredOccurrence> all = Occurrences(job);
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all[0].runStatus, 1);
        EXPECT_EQ(CountRuns(job), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(DueAndSlots, JobSlotTable,
                         testing::Values(SlotCase{5, 1}, SlotCase{12, 3}, SlotCase{4, 6}),
                         [](const testing::TestParamInfo<SlotCase>& info) {
                             return std::to_string(info.param.jobs) + "Due" +
                                    std::to_string(info.param.slots) + "Slots";
                         });

TEST_F(JobSlots, WhatCannotStartWithinAMinuteIsMissedAndStopEndsTheRunsWithinTheGrace) {
    SetSetting("MaxConcurrentJobs", "2");
    std::vector<std::string> jobs = AddJobs(5);
    // Thirty times real time: the minute a waiting occurrence is given passes in two seconds.
    auto clock = std::make_shared<AcceleratedClock>(kDue - 2, 30);
    clock->Stop(); // until the occurrences are planned, however slow the first look
    StartScheduler(clock, kUtc);
    ASSERT_TRUE(Eventually([&] { return CountOccurrences(0) == 5; }));
    clock->Resume();
    scheduler->Wake();
    int most = 0;
    ASSERT_TRUE(EventuallyWatchingPrograms([&] { return CountOccurrences(8) == 3; }, most));
    EXPECT_GE(clock->Now(), kDue + SchedulerService::JobScheduler::kMissedAfterSeconds);
    EXPECT_EQ(CountOccurrences(0), 0) << "nothing is left waiting past the minute";
    // The two that took the slots show Executing once a look after their job programs started
    // recorded it: on a busy machine that may come after the minute.
    EXPECT_TRUE(EventuallyWatchingPrograms([&] { return CountOccurrences(6) == 2; }, most))
        << CountOccurrences(5) << " still starting";
    EXPECT_LE(most, 2);
    // One warning for each job that missed its run, with the reason, once the look that missed them
    // has written its log.
    ASSERT_TRUE(WakeAndAwaitLook());
    std::vector<StoredLogEntry> log = SchedulerLog();
    for (size_t i = 0; i < jobs.size(); ++i) {
        const bool missed = Occurrences(jobs[i])[0].status == 8;
        const std::string start = "Job 'Job " + std::to_string(i) + "' missed its occurrence due at ";
        EXPECT_EQ(std::count_if(log.begin(), log.end(),
                                [&](const StoredLogEntry& entry) {
                                    return entry.type == "Warning" && entry.entry.rfind(start, 0) == 0 &&
                                           entry.entry.find("all 2 job slots were taken") !=
                                               std::string::npos;
                                }),
                  missed ? 1 : 0)
            << i;
    }

    // The runs are asked to end and killed after the grace period at the latest: the stop takes
    // that long and the time to record them, not more.
    const auto asked = std::chrono::steady_clock::now();
    StopScheduler();
    EXPECT_LT(std::chrono::steady_clock::now() - asked,
              SchedulerService::JobRunner::kAbortGrace + WithTimeFactor(std::chrono::seconds(10)));
    EXPECT_EQ(CountOccurrences(10), 2);
    EXPECT_TRUE(Eventually([&] { return LiveJobPrograms() == 0; }));
}

} // namespace
