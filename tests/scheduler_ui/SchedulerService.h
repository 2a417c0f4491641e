#pragma once

#include "data/ChannelProtocol.h"
#include "data/SharedMemSqliteConnection.h"
#include "data/db/ExpandedScheduledItem.h"
#include "data/db/Job.h"
#include "data/db/JobGroup.h"
#include "data/db/JobInstance.h"
#include "data/db/ScheduledItem.h"
#include "helpers/TextConversion.h"
#include "support/ServiceProcess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

// A scheduler service of the test's own (a separate process on a temporary data folder, with
// channels of its own) and a connection of the test's to each of its databases.
class SchedulerServiceTest : public testing::Test {
protected:
    void SetUp() override {
        // The service runs no jobs: the tests' rows and log stay as they put them.
        service = std::make_unique<ServiceProcess>(folder.Path().string(), instance,
                                                   std::vector<std::string>{"--no-jobs"});
        mainDb = NewMainConnection();
        logDb = NewConnection(Scheduler::SharedMem::LogDatabaseChannel(Instance()));
    }

    std::u16string Instance() const { return Utf8ToWide(instance); }

    std::unique_ptr<DataManager::SharedMemSqliteConnection> NewMainConnection() const {
        return NewConnection(Scheduler::SharedMem::MainDatabaseChannel(Instance()));
    }

    static std::unique_ptr<DataManager::SharedMemSqliteConnection>
    NewConnection(const Scheduler::SharedMem::ChannelNames& names) {
        return std::make_unique<DataManager::SharedMemSqliteConnection>(
            std::make_unique<Scheduler::SharedMem::Client>(names.semaphore, names.mapping, names.serverEvent,
                                                           names.clientEvent));
    }

    // Stores a group and answers its id.
    std::u16string SaveGroup(const std::u16string& name, const std::u16string& parentId = u"",
                             const std::u16string& description = u"") {
        Scheduler::Db::JobGroup group;
        group.SetField(u"JobGroupName", name);
        group.SetField(u"ParentJobGroupID", parentId);
        group.SetField(u"JobGroupDescription", description);
        group.Save(*mainDb);
        return group.GetJobGroupID();
    }

    // Stores a job and answers its id.
    std::u16string SaveJob(const std::u16string& name, const std::u16string& groupId = u"",
                           const std::u16string& description = u"", bool active = true) {
        Scheduler::Db::Job job;
        job.SetField(u"JobName", name);
        job.SetField(u"JobGroupID", groupId);
        job.SetField(u"JobDescription", description);
        job.SetIsActive(active);
        job.Save(*mainDb);
        return job.GetJobID();
    }

    // Stores a one-off rule of the job (its own occurrences are the test's) and answers its id.
    std::u16string SaveRule(const std::u16string& jobId) {
        Scheduler::Db::ScheduledItem rule;
        rule.SetField(u"JobID", jobId);
        rule.SetOneOff(2100, 1, 1, 0, 0);
        rule.Save(*mainDb);
        return rule.GetScheduledItemID();
    }

    // Stores an occurrence of the rule and answers its id.
    std::u16string SaveOccurrence(const std::u16string& ruleId, int64_t when, int32_t status,
                                  const std::u16string& runId = u"") {
        Scheduler::Db::ExpandedScheduledItem occurrence;
        occurrence.SetField(u"ScheduledItemID", ruleId);
        occurrence.SetField(u"ExpandedKey", ruleId + u"/" + Utf8ToWide(std::to_string(when)));
        occurrence.SetFieldInt64(u"OccurrenceDateTime", when);
        occurrence.SetFieldInt(u"Status", status);
        occurrence.SetField(u"JobInstanceID", runId);
        occurrence.Save(*mainDb);
        return occurrence.GetExpandedScheduledItemID();
    }

    // Stores a run of the job and answers its id.
    std::u16string SaveRun(const std::u16string& jobId, int32_t status, int64_t started, int64_t finished,
                           const std::u16string& text) {
        Scheduler::Db::JobInstance run;
        run.SetField(u"JobID", jobId);
        run.SetFieldInt(u"JobInstanceStatus", status);
        run.SetFieldInt64(u"StartedAt", started);
        run.SetFieldInt64(u"FinishedAt", finished);
        run.SetField(u"JobInstanceStatusDescription", text);
        run.Save(*mainDb);
        return run.GetJobInstanceID();
    }

    TempFolder folder;
    std::string instance = ServiceProcess::UniqueInstance();
    std::unique_ptr<ServiceProcess> service;
    std::unique_ptr<DataManager::SharedMemSqliteConnection> mainDb;
    std::unique_ptr<DataManager::SharedMemSqliteConnection> logDb;
};
