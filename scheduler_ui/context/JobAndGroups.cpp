/*
 * Keeps in-memory snapshots of every job group and job, keyed by serial, and reloads both whenever
 * either table's version rises above the one recorded at the last load. Update queries outside
 * lock_ and takes it only to swap in the new rows; the Copy methods and FindJobName read under the
 * same lock and hand out deep copies, so callers keep their rows while the thread replaces the
 * snapshots.
 */
#include "scheduler_ui/context/JobAndGroups.h"

#include "data/db/DataObjectVersion.h"
#include "data/db/Job.h"
#include "data/db/JobGroup.h"

namespace Scheduler::DataUpdaters {
namespace {

// The parent or group id that selects every row in CopyChildGroups and CopyChildJobs.
const std::u16string kAll = u"-1";

template <typename Row, typename Snapshot>
void FillSnapshot(Snapshot& snapshot, std::vector<std::unique_ptr<Row>>& rows) {
    for (std::unique_ptr<Row>& row : rows) {
        int32_t serial = row->GetSerial();
        // The row is moved into the snapshot, leaving a null pointer in the vector.
        snapshot.emplace(serial, std::move(row));
    }
}

} // namespace

JobAndGroups::JobAndGroups(WindowHandle targetWindow,
                           std::unique_ptr<DataManager::SharedMemSqliteConnection> database)
    : BaseDataUpdater(targetWindow), jobGroupsTable_(Db::JobGroup().GetTableName()),
      jobsTable_(Db::Job().GetTableName()), database_(std::move(database)) {}

// The base destructor's own Stop would run only after these members were destroyed, too late.
JobAndGroups::~JobAndGroups() {
    // The thread reads the snapshots and the connection: it ends before they go.
    Stop();
}

bool JobAndGroups::CheckForChanges() {
    // Either table having moved on is enough for a reload of both.
    if (Db::DataObjectVersion::GetVersion(*database_, jobGroupsTable_) > jobGroupsVersion_) {
        return true;
    }
    return Db::DataObjectVersion::GetVersion(*database_, jobsTable_) > jobsVersion_;
}

void JobAndGroups::Update() {
    // Each version is read before its query, so a change made between the two leaves the recorded
    // version behind and the next check reloads again.
    int32_t groupsVersion = Db::DataObjectVersion::GetVersion(*database_, jobGroupsTable_);
    Db::Search::QueryJobGroups groupQuery;
    std::vector<std::unique_ptr<Db::JobGroup>> groups = DataManager::Search::RunQuery(*database_, groupQuery);
    int32_t jobsVersion = Db::DataObjectVersion::GetVersion(*database_, jobsTable_);
    Db::Search::QueryJobs jobQuery;
    std::vector<std::unique_ptr<Db::Job>> jobs = DataManager::Search::RunQuery(*database_, jobQuery);

    // The queries ran before the lock, so readers wait only for the swap, not for the database.
    Threading::ScopedLock hold(&lock_);
    ClearSnapshots();
    FillSnapshot(jobGroups_, groups);
    FillSnapshot(jobs_, jobs);
    jobGroupsVersion_ = groupsVersion;
    jobsVersion_ = jobsVersion;
}

void JobAndGroups::ClearSnapshots() {
    jobGroups_.clear();
    jobs_.clear();
}

void JobAndGroups::CopyJobGroups(JobGroupMap& copies) const {
    Threading::ScopedLock hold(&lock_);
    for (const auto& [serial, group] : jobGroups_) {
        copies.emplace(serial, std::make_unique<Db::JobGroup>(*group));
    }
}

void JobAndGroups::CopyJobs(JobMap& copies) const {
    Threading::ScopedLock hold(&lock_);
    for (const auto& [serial, job] : jobs_) {
        copies.emplace(serial, std::make_unique<Db::Job>(*job));
    }
}

// Appends to the caller's list without clearing it.
void JobAndGroups::CopyChildGroups(const std::u16string& parentId, JobGroupList& copies) const {
    Threading::ScopedLock hold(&lock_);
    for (const auto& [serial, group] : jobGroups_) {
        if (parentId == kAll || group->GetParentJobGroupID() == parentId) {
            copies.push_back(std::make_unique<Db::JobGroup>(*group));
        }
    }
}

void JobAndGroups::CopyChildJobs(const std::u16string& groupId, JobList& copies) const {
    Threading::ScopedLock hold(&lock_);
    for (const auto& [serial, job] : jobs_) {
        if (groupId == kAll || job->GetJobGroupID() == groupId) {
            copies.push_back(std::make_unique<Db::Job>(*job));
        }
    }
}

std::optional<std::u16string> JobAndGroups::FindJobName(const std::u16string& jobId) const {
    Threading::ScopedLock hold(&lock_);
    for (const auto& [serial, job] : jobs_) {
        if (job->GetJobID() == jobId) {
            return job->GetJobName();
        }
    }
    // Null when the snapshot lacks the id, as before the first load.
    return std::nullopt;
}

} // namespace Scheduler::DataUpdaters
