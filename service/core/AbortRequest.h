#pragma once

#include <optional>
#include <string>
#include <vector>

namespace SchedulerService {

// The run that a request asks to abort: the front end's abort is the one statement
// "UPDATE JobInstances SET JobInstanceStatus=9 WHERE JobInstanceID='<id>' AND JobInstanceStatus IN
// (...)", alone or in a transaction. None when the request holds no such statement. A request that
// the database refuses on a full disk still reaches the run this way (see Service::OnAbortRefused).
std::optional<std::string> RunToAbortOf(const std::vector<std::string>& statements);

} // namespace SchedulerService
