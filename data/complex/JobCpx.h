#pragma once

#include "data/Database.h"
#include "data/complex/JobScheduledItemCpx.h"
#include "data/db/Job.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Scheduler::Complex {

// A job with its schedule rules, as the job properties sheet edits them and saves them as one unit.
// Rules removed in the sheet wait in a list of their own until the save deletes them.
class JobCpx {
public:
    using Items = std::vector<std::unique_ptr<JobScheduledItemCpx>>;

    // A new job without rules.
    JobCpx();
    // The stored job and its rules; Scheduler::Exception (201) "Job not found." when there is none.
    JobCpx(const std::u16string& jobId, DataManager::Database& database);
    virtual ~JobCpx();
    JobCpx(const JobCpx&) = delete;
    JobCpx& operator=(const JobCpx&) = delete;

    // Appends the stored rules of the job, each read by its id.
    void LoadScheduledItems(DataManager::Database& database);
    // A new default rule of this job, appended to the items.
    JobScheduledItemCpx& AddItem();
    // The first item with that serial; null when none.
    JobScheduledItemCpx* FindItem(int32_t key) const;
    // Moves the first item with that serial to the end of the removed items; false when none.
    bool RemoveItem(int32_t key);

    // Saves the job, its new and changed rules, the deletion of the removed rules and of the
    // pending occurrences of every rule that was stored before, in one transaction: one request
    // after the existence queries. On success the removed items are gone; on failure nothing is
    // stored, the removed items stay and the exception goes to the caller.
    void Save(DataManager::Database& database);

    int32_t GetSerial() const { return serial_; }
    Db::Job& GetJob() { return *job_; }
    const Items& GetItems() const { return items_; }
    const Items& GetRemovedItems() const { return removedItems_; }

private:
    // The position of the first item with that serial; the item count when none has it.
    size_t IndexOf(int32_t key) const;

    int32_t serial_;
    std::unique_ptr<Db::Job> job_;
    Items items_;        // in the order loaded or added
    Items removedItems_; // in the order removed
};

} // namespace Scheduler::Complex
