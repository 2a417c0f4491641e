// The job and group updater against a real scheduler service.
#include "scheduler_ui/context/JobAndGroups.h"

#include "data/db/DataObjectVersion.h"
#include "platform/kernel_objects/SharedEvent.h"
#include "platform/kernel_objects/WaitForObjects.h"
#include "scheduler_ui/controls/WindowMessages.h"
#include "scheduler_ui/fixtures/GuiSession.h"
#include "scheduler_ui/fixtures/MessageRecorder.h"
#include "scheduler_ui/fixtures/SchedulerService.h"

#include <atomic>
#include <chrono>
#include <stdexcept>

namespace {

using namespace std::chrono_literals;
using Scheduler::DataUpdaters::BaseDataUpdater;
using Scheduler::DataUpdaters::JobAndGroups;

// Watches an event from its making on: whether it was set since, also if it was reset at once (a
// pulse), asked once the pulse, if any, must have come.
class PulseWatcher {
public:
    explicit PulseWatcher(Platform::SharedEvent* event) : wait_({event}) {}
    bool Seen() { return wait_.Wait(0) == Platform::kWaitObject0; }

private:
    Platform::BegunWait wait_;
};

class JobAndGroupsTest : public SchedulerServiceTest {
protected:
    void SetUp() override {
        if (!GuiSession::Ensure()) {
            GTEST_SKIP() << "needs Xvfb";
        }
        SchedulerServiceTest::SetUp();
        // The change events of the test's own service, as the program's data context names them:
        // the plain names are the user's service's, which every other test without a name shares.
        Scheduler::Db::DataObjectVersion::SetChangeEventInstance(Instance());
    }

    // An updater woken by the two tables' change events, as the program starts it.
    std::unique_ptr<JobAndGroups> NewUpdater() {
        auto updater = std::make_unique<JobAndGroups>(recorder.Handle(), NewMainConnection());
        updater->AddWaitHandle(Scheduler::Db::DataObjectVersion::GetChangeEvent(u"Jobs")->Handle());
        updater->AddWaitHandle(Scheduler::Db::DataObjectVersion::GetChangeEvent(u"JobGroups")->Handle());
        return updater;
    }

    static bool HasLoaded(const JobAndGroups& updater) {
        return updater.GetJobGroupsVersion() >= 0 && updater.GetJobsVersion() >= 0;
    }

    MessageRecorder recorder{WindowMessages::kUpdaterBusy};
};

TEST_F(JobAndGroupsTest, FirstPassLoadsEmptyTablesAndTellsTheWindowAroundIt) {
    std::unique_ptr<JobAndGroups> updater = NewUpdater();
    PulseWatcher watcher(updater->GetUpdatedEvent());
    ASSERT_TRUE(updater->StartThread());
    // The updater pulses its event before it tells the end of its busy state.
    ASSERT_TRUE(GuiSession::PumpUntil([&] { return recorder.Received().size() == 2; }));
    EXPECT_EQ(recorder.Received(), (std::vector<int>{1, 0}));
    EXPECT_TRUE(watcher.Seen());
    EXPECT_EQ(updater->GetJobGroupsVersion(), 0);
    EXPECT_EQ(updater->GetJobsVersion(), 0);
    JobAndGroups::JobGroupMap groups;
    updater->CopyJobGroups(groups);
    EXPECT_TRUE(groups.empty());

    updater->Stop();
    updater->Stop();
    EXPECT_FALSE(updater->HasThread());
}

TEST_F(JobAndGroupsTest, ChangeOfJobsAloneWakesTheUpdaterAndReplacesBothSnapshots) {
    std::u16string reports = SaveGroup(u"Reports");
    SaveJob(u"Nightly", reports);
    std::unique_ptr<JobAndGroups> updater = NewUpdater();
    ASSERT_TRUE(updater->StartThread());
    ASSERT_TRUE(GuiSession::PumpUntil([&] { return HasLoaded(*updater); }));
    int32_t groupsVersion = updater->GetJobGroupsVersion();
    // What a consumer records with its copies: newer than no copies, not newer than itself.
    const JobAndGroups::Versions copied = updater->GetVersions();
    EXPECT_TRUE(updater->IsNewerThan(JobAndGroups::Versions{}));
    EXPECT_FALSE(updater->IsNewerThan(copied));

    // The interval is 30 s: within the limit only the "Jobs" change event can bring the new job.
    SaveJob(u"Hourly");
    ASSERT_TRUE(GuiSession::PumpUntil(
        [&] {
            JobAndGroups::JobMap jobs;
            updater->CopyJobs(jobs);
            return jobs.size() == 2;
        },
        5000ms));
    EXPECT_EQ(updater->GetJobGroupsVersion(), groupsVersion);
    EXPECT_TRUE(updater->IsNewerThan(copied)) << "a new job alone makes the copies old";
    EXPECT_FALSE(updater->IsNewerThan(updater->GetVersions()));
    JobAndGroups::JobGroupMap groups;
    updater->CopyJobGroups(groups);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups.begin()->second->GetJobGroupName(), u"Reports");
    EXPECT_EQ(groups.begin()->first, groups.begin()->second->GetSerial());
}

TEST_F(JobAndGroupsTest, ChildCopiesSelectByParentWithMinusOneForAll) {
    std::u16string reports = SaveGroup(u"Reports");
    std::u16string daily = SaveGroup(u"Daily", reports);
    SaveGroup(u"Backups");
    SaveJob(u"Top");
    SaveJob(u"In daily", daily);
    std::unique_ptr<JobAndGroups> updater = NewUpdater();
    ASSERT_TRUE(updater->StartThread());
    ASSERT_TRUE(GuiSession::PumpUntil([&] { return HasLoaded(*updater); }));

    auto groupNames = [&](const std::u16string& parent) {
        JobAndGroups::JobGroupList copies;
        updater->CopyChildGroups(parent, copies);
        std::vector<std::u16string> names;
        for (const auto& group : copies) {
            names.push_back(group->GetJobGroupName());
        }
        return names;
    };
    auto jobNames = [&](const std::u16string& group) {
        JobAndGroups::JobList copies;
        updater->CopyChildJobs(group, copies);
        std::vector<std::u16string> names;
        for (const auto& job : copies) {
            names.push_back(job->GetJobName());
        }
        return names;
    };
    // Snapshot order is load order, which is the order the service returns the rows in.
    EXPECT_EQ(groupNames(u""), (std::vector<std::u16string>{u"Reports", u"Backups"}));
    EXPECT_EQ(groupNames(reports), std::vector<std::u16string>{u"Daily"});
    EXPECT_EQ(groupNames(u"-1").size(), 3u);
    EXPECT_TRUE(groupNames(u"no such group").empty());
    EXPECT_EQ(jobNames(u""), std::vector<std::u16string>{u"Top"});
    EXPECT_EQ(jobNames(daily), std::vector<std::u16string>{u"In daily"});
    EXPECT_EQ(jobNames(u"-1").size(), 2u);
}

// Reports a change once and then fails to load it.
class FailingUpdater : public BaseDataUpdater {
public:
    using BaseDataUpdater::BaseDataUpdater;
    ~FailingUpdater() override { Stop(); }
    bool CheckForChanges() override { return !checked_.exchange(true); }
    void Update() override { throw std::runtime_error("the service went away"); }

private:
    std::atomic<bool> checked_{false};
};

TEST_F(JobAndGroupsTest, FailedReloadStillEndsTheBusyStateAndPulsesNothing) {
    FailingUpdater updater(recorder.Handle());
    PulseWatcher watcher(updater.GetUpdatedEvent());
    ASSERT_TRUE(updater.StartThread());
    ASSERT_TRUE(GuiSession::PumpUntil([&] { return recorder.Received().size() == 2; }));
    EXPECT_EQ(recorder.Received(), (std::vector<int>{1, 0}));
    EXPECT_FALSE(watcher.Seen());
}

} // namespace
