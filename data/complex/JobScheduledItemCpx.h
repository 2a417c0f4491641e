#pragma once

#include "data/Database.h"
#include "data/db/ScheduledItem.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Scheduler::Complex {

class JobCpx;

// One schedule rule of a JobCpx, with a small serial number by which the job's schedule page finds
// it again (the list box keeps the serial as item data).
class JobScheduledItemCpx {
public:
    // A new default rule for the owner.
    explicit JobScheduledItemCpx(JobCpx* owner);
    // Draws a serial of its own, then takes the other's serial, owner and a copy of its rule
    // (Assign): the copy that an edit dialog works on stands for its source.
    JobScheduledItemCpx(const JobScheduledItemCpx& other);
    JobScheduledItemCpx& operator=(const JobScheduledItemCpx& other);
    virtual ~JobScheduledItemCpx();

    // Takes the other's serial and owner and a copy of its rule (columns, new-object flag, serial).
    void Assign(const JobScheduledItemCpx& other);
    // Replaces the rule with the one loaded by id; a failed load throws and keeps the rule.
    void LoadScheduledItem(const std::u16string& id, DataManager::Database& database);

    int32_t GetSerial() const { return serial_; }
    JobCpx* GetOwner() const { return owner_; }
    // Null only while a rule is being loaded.
    Db::ScheduledItem* GetScheduledItem() const { return item_.get(); }

private:
    friend class JobCpx;
    struct WithoutRule {};
    JobScheduledItemCpx(JobCpx* owner, WithoutRule);

    int32_t serial_;
    JobCpx* owner_; // not owned
    std::unique_ptr<Db::ScheduledItem> item_;
};

// The next serial shared by JobCpx and JobScheduledItemCpx: 1 first, unique within the run.
int32_t NextComplexSerial();

} // namespace Scheduler::Complex
