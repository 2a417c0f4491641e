/*
 * Builds the rule items of a JobCpx. Each item draws its serial from one process-wide atomic
 * counter, and a copy takes over the serial of its source, so an edited copy can be matched back
 * to the original.
 */
#include "data/complex/JobScheduledItemCpx.h"

#include <atomic>

namespace Scheduler::Complex {

int32_t NextComplexSerial() {
    static std::atomic<int32_t> last{0};
    // fetch_add returns the previous value, so the first call yields 1 and concurrent callers get
    // different numbers.
    return last.fetch_add(1) + 1;
}

JobScheduledItemCpx::JobScheduledItemCpx(JobCpx* owner)
    : serial_(NextComplexSerial()), owner_(owner), item_(std::make_unique<Db::ScheduledItem>()) {}

JobScheduledItemCpx::JobScheduledItemCpx(JobCpx* owner, WithoutRule)
    : serial_(NextComplexSerial()), owner_(owner) {}

JobScheduledItemCpx::JobScheduledItemCpx(const JobScheduledItemCpx& other)
    : serial_(NextComplexSerial()), owner_(nullptr) {
    Assign(other);
}

JobScheduledItemCpx& JobScheduledItemCpx::operator=(const JobScheduledItemCpx& other) {
    if (this != &other) {
        Assign(other);
    }
    return *this;
}

JobScheduledItemCpx::~JobScheduledItemCpx() = default;

void JobScheduledItemCpx::Assign(const JobScheduledItemCpx& other) {
    serial_ = other.serial_;
    owner_ = other.owner_;
    // A deep copy gives each object its own rule, so editing one leaves the other as it was; a
    // null rule stays null.
    item_ = other.item_ ? std::make_unique<Db::ScheduledItem>(*other.item_) : nullptr;
}

void JobScheduledItemCpx::LoadScheduledItem(const std::u16string& id, DataManager::Database& database) {
    item_ = std::make_unique<Db::ScheduledItem>(id, database);
}

} // namespace Scheduler::Complex
