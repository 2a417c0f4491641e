/*
 * Holds a job and its schedule rules as one editable unit. The constructors load the job row and
 * then its rules. AddItem and RemoveItem change only the in-memory lists, and Save writes
 * everything back in one transaction. Items are found by the serial each one drew, not by
 * position. Removed items wait in removedItems_ so that their stored rows can still be deleted
 * when the job is saved.
 */
#include "data/complex/JobCpx.h"

#include "data/SqlText.h"
#include "data/Transaction.h"
#include "data/db/ExpandedScheduledItem.h"
#include "data/db/ScheduledItem.h"

namespace Scheduler::Complex {

using DataManager::Database;

JobCpx::JobCpx() : serial_(NextComplexSerial()), job_(std::make_unique<Db::Job>()) {}

JobCpx::JobCpx(const std::u16string& jobId, Database& database)
    : serial_(NextComplexSerial()), job_(std::make_unique<Db::Job>(jobId, database)) {
    // This runs after job_ has loaded, so the search uses the stored JobID. If the job load
    // throws, no rule is read.
    LoadScheduledItems(database);
}

JobCpx::~JobCpx() = default;

void JobCpx::LoadScheduledItems(Database& database) {
    using namespace DataManager::Search;
    Criterion byJob(u"JobID", kEqual, DataManager::Sql::Quoted(job_->GetJobID()));
    Db::Search::QueryScheduledItems query(&byJob);
    for (const auto& rule : RunQuery(database, query)) {
        // Built with new because the WithoutRule constructor is private, so make_unique cannot
        // reach it; JobCpx is a friend. If LoadScheduledItem throws, unique_ptr destroys the item
        // before it is appended.
        std::unique_ptr<JobScheduledItemCpx> item(
            new JobScheduledItemCpx(this, JobScheduledItemCpx::WithoutRule{}));
        item->LoadScheduledItem(rule->GetScheduledItemID(), database);
        items_.push_back(std::move(item));
    }
}

JobScheduledItemCpx& JobCpx::AddItem() {
    items_.push_back(std::make_unique<JobScheduledItemCpx>(this));
    return *items_.back();
}

size_t JobCpx::IndexOf(int32_t key) const {
    size_t index = 0;
    // A linear scan. With serials 4, 7 and 9, key 7 gives 1 and key 5 gives 3, the item count,
    // which callers read as not found.
    while (index < items_.size() && items_[index]->GetSerial() != key) {
        ++index;
    }
    return index;
}

JobScheduledItemCpx* JobCpx::FindItem(int32_t key) const {
    size_t index = IndexOf(key);
    return index < items_.size() ? items_[index].get() : nullptr;
}

bool JobCpx::RemoveItem(int32_t key) {
    size_t index = IndexOf(key);
    if (index == items_.size()) {
        return false;
    }
    // The item is moved out before the erase, so it and its rule survive for Save to delete.
    removedItems_.push_back(std::move(items_[index]));
    items_.erase(items_.begin() + index);
    return true;
}

void JobCpx::Save(Database& database) {
    std::unique_ptr<DataManager::Transaction> transaction(database.BeginTransaction());
    transaction->Begin();
    job_->Save(database);
    for (const auto& removed : removedItems_) {
        Db::ScheduledItem* rule = removed->GetScheduledItem();
        // A rule removed before it was ever stored has nothing to delete.
        if (rule && !rule->GetScheduledItemID().empty()) {
            rule->Remove(database);
        }
    }
    for (const auto& item : items_) {
        Db::ScheduledItem* rule = item->GetScheduledItem();
        if (!rule) {
            continue;
        }
        // Every rule is stamped here, so newly added rules point at this job; job_ was saved
        // above.
        rule->SetField(u"JobID", job_->GetJobID());
        // This is read before Save, because afterwards the rule exists either way.
        const bool existed = rule->Exists(database);
        rule->Save(database);
        // The service expands the changed rule anew; occurrences already under way stay.
        if (existed) {
            Db::ExpandedScheduledItem::DeletePendingOccurrences(rule->GetScheduledItemID(), database);
        }
    }
    transaction->Commit();
    // Cleared only after Commit returns, so the list survives any exception thrown above.
    removedItems_.clear();
}

} // namespace Scheduler::Complex
