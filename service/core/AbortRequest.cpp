/*
 * Finds the run that a request asks to abort by matching each statement against the one abort
 * update, in order. Only the first whole match counts, and its quoted id is returned unescaped.
 */
#include "service/core/AbortRequest.h"

#include "data/RunStatus.h"

#include <regex>

namespace SchedulerService {

std::optional<std::string> RunToAbortOf(const std::vector<std::string>& statements) {
    static const std::regex abort(
        "UPDATE JobInstances SET JobInstanceStatus=" + std::to_string(Scheduler::RunStatus::kAbortInitiated) +
        " WHERE JobInstanceID='((?:[^']|'')*)' AND JobInstanceStatus IN \\([0-9,]*\\)");
    for (const std::string& statement : statements) {
        std::smatch match;
        if (std::regex_match(statement, match, abort)) {
            // The capture keeps SQL's doubled quotes, so they are undone here: a captured a''b
            // gives the run id a'b.
            return std::regex_replace(match[1].str(), std::regex("''"), "'");
        }
    }
    return std::nullopt;
}

} // namespace SchedulerService
