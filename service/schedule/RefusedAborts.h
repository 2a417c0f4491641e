#pragma once

#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace SchedulerService {

// The runs whose abort the database refused (a full disk without room left to make): the front
// end's request never became the status the scheduler reads, so it is kept here, where the
// scheduler finds it as it finds that status. Filled from the channels' threads, read by the
// scheduler's.
class RefusedAborts {
public:
    void Add(const std::string& runId);
    // Those of `runIds` whose abort was refused.
    std::set<std::string> Among(const std::vector<std::string>& runIds) const;
    // The run has ended: its refused abort is done with.
    void Forget(const std::string& runId);

private:
    mutable std::mutex lock_;
    std::set<std::string> runs_;
};

} // namespace SchedulerService
