#pragma once

#include "service/job/JobOutcome.h"

#include <string>

namespace SchedulerService {

// Parses and runs a job's script in this process and tells how it ended. The built-in families
// must be installed first.
JobOutcome RunJobScript(const std::u16string& script);

} // namespace SchedulerService
