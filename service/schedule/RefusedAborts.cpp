/*
 * A mutex-guarded set of run ids: Add and Forget change it from any thread, and Among filters a
 * list of runs down to those in the set, holding the lock for the whole scan.
 */
#include "service/schedule/RefusedAborts.h"

namespace SchedulerService {

void RefusedAborts::Add(const std::string& runId) {
    std::lock_guard<std::mutex> hold(lock_);
    runs_.insert(runId);
}

std::set<std::string> RefusedAborts::Among(const std::vector<std::string>& runIds) const {
    std::lock_guard<std::mutex> hold(lock_);
    std::set<std::string> refused;
    for (const std::string& runId : runIds) {
        // Ids repeated in runIds appear once in the answer.
        if (runs_.count(runId) > 0) {
            refused.insert(runId);
        }
    }
    return refused;
}

void RefusedAborts::Forget(const std::string& runId) {
    std::lock_guard<std::mutex> hold(lock_);
    runs_.erase(runId);
}

} // namespace SchedulerService
