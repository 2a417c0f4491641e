#pragma once

#include <string>

namespace SchedulerService {

// A new object id in the data layer's form (36-character upper-case GUID text). Throws
// std::runtime_error when the system gives no random bytes.
std::string NewRowId();

} // namespace SchedulerService
