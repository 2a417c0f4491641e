#pragma once

#include <string>
#include <vector>

namespace Platform {
class WaitableObject;
}

// The tables' change events, under the names the data layer's clients wait on and pulse.
namespace SchedulerService {

// Wakes every thread, in any process, that waits on the table's change event at this moment.
void PulseChangeEvent(const std::string& table);

// The tables' events, to wait on; they stay valid until the process ends.
std::vector<Platform::WaitableObject*> ChangeEventsOf(const std::vector<std::string>& tables);

} // namespace SchedulerService
