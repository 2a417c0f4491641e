#pragma once

#include "data/SharedMemSqliteConnection.h"
#include "data/db/Job.h"
#include "data/db/JobGroup.h"
#include "scheduler_ui/context/BaseDataUpdater.h"

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Scheduler::DataUpdaters {

// A snapshot of every job group and every job of the main database, renewed whenever the
// tables' versions show a change. The job-groups tree and the Jobs view never query groups or jobs
// themselves: they copy from here, and the updated event tells them when to.
//
// Both snapshots are keyed by the rows' serial numbers, so they iterate in load order. A version
// is read before its rows and stored together with the new snapshots under the lock, so a
// consumer that reads the versions before it copies never copies rows older than the versions it
// records.
class JobAndGroups : public BaseDataUpdater {
public:
    using JobGroupMap = std::map<int32_t, std::unique_ptr<Db::JobGroup>>;
    using JobMap = std::map<int32_t, std::unique_ptr<Db::Job>>;
    using JobGroupList = std::vector<std::unique_ptr<Db::JobGroup>>;
    using JobList = std::vector<std::unique_ptr<Db::Job>>;

    // Reports to the target window and reads through its own connection to the main database.
    JobAndGroups(WindowHandle targetWindow, std::unique_ptr<DataManager::SharedMemSqliteConnection> database);
    ~JobAndGroups() override;

    // Whether the version of "JobGroups" or of "Jobs" is newer than the snapshot's.
    bool CheckForChanges() override;
    // Reloads both tables and replaces both snapshots.
    void Update() override;

    // The UpdateIDs that the snapshots reflect; -1 before the first reload. Read without the lock.
    int32_t GetJobGroupsVersion() const { return jobGroupsVersion_; }
    int32_t GetJobsVersion() const { return jobsVersion_; }

    // Both versions, as a consumer records them for the copies it made (-1: none made yet).
    struct Versions {
        int32_t jobGroups = -1;
        int32_t jobs = -1;
    };
    // Read before the copies are made, so that a reload in between only causes one more copy.
    Versions GetVersions() const { return {jobGroupsVersion_, jobsVersion_}; }
    // Whether either snapshot is newer than the consumer's copies.
    bool IsNewerThan(const Versions& copied) const {
        return jobGroupsVersion_ > copied.jobGroups || jobsVersion_ > copied.jobs;
    }

    const std::u16string& GetJobGroupsTableName() const { return jobGroupsTable_; }
    const std::u16string& GetJobsTableName() const { return jobsTable_; }

    // Copies for the caller, each with the row's columns, new-object flag and serial number, made
    // under the lock.
    void CopyJobGroups(JobGroupMap& copies) const;
    void CopyJobs(JobMap& copies) const;
    // The groups whose parent is the id (the empty id: the top-level groups; "-1": all groups).
    void CopyChildGroups(const std::u16string& parentId, JobGroupList& copies) const;
    // The jobs of the group (the empty id: the jobs outside any group; "-1": all jobs).
    void CopyChildJobs(const std::u16string& groupId, JobList& copies) const;
    // The name of the job in the snapshot; none when the snapshot has no such job.
    std::optional<std::u16string> FindJobName(const std::u16string& jobId) const;

private:
    void ClearSnapshots();

    JobGroupMap jobGroups_; // under lock_
    JobMap jobs_;           // under lock_
    std::u16string jobGroupsTable_;
    std::u16string jobsTable_;
    std::atomic<int32_t> jobGroupsVersion_{-1};
    std::atomic<int32_t> jobsVersion_{-1};
    std::unique_ptr<DataManager::SharedMemSqliteConnection> database_;
};

} // namespace Scheduler::DataUpdaters
