/*
 * Finds each table's change event in the data layer by the table's name, converted from UTF-8, and
 * either pulses it or hands out its handle for waiting.
 */
#include "service/schedule/ChangeEvents.h"

#include "data/db/DataObjectVersion.h"
#include "helpers/TextConversion.h"
#include "platform/kernel_objects/SharedEvent.h"

namespace SchedulerService {

namespace {

Threading::Event& EventOf(const std::string& table) {
    return *Scheduler::Db::DataObjectVersion::GetChangeEvent(Larkwheel::Helper::Utf8ToWide(table));
}

} // namespace

void PulseChangeEvent(const std::string& table) {
    Threading::Event& event = EventOf(table);
    // The event is left cleared, so a thread that begins to wait after this pulse still blocks
    // until the next one.
    event.SetState(true);
    event.SetState(false);
}

std::vector<Platform::WaitableObject*> ChangeEventsOf(const std::vector<std::string>& tables) {
    std::vector<Platform::WaitableObject*> events;
    for (const std::string& table : tables) {
        // One handle per table, in the order of `tables`.
        events.push_back(EventOf(table).Handle());
    }
    return events;
}

} // namespace SchedulerService
