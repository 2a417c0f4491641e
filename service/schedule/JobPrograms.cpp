#include "service/schedule/JobPrograms.h"

#include "platform/Descendants.h"

namespace SchedulerService {

JobPrograms::JobPrograms() {
    Platform::BecomeSubreaper();
}

Platform::ProcessId JobPrograms::Start(const std::string& program,
                                       const std::vector<std::string>& arguments) {
    std::shared_lock<std::shared_mutex> starting(orphanLook_);
    const Platform::ProcessId id = Platform::StartProcessGroup(program, arguments, "");
    if (id > 0) {
        std::lock_guard<std::mutex> lock(listLock_);
        running_.insert(id);
    }
    return id;
}

bool JobPrograms::AwaitEnd(Platform::ProcessId id) {
    const std::optional<Platform::ProcessEnd> end = Platform::AwaitProcessEnd(id);
    if (!end) {
        return false;
    }
    if (*end == Platform::ProcessEnd::Signalled) {
        std::unique_lock<std::shared_mutex> looking(orphanLook_);
        Platform::EndOrphansOf(id, [this](Platform::ProcessId child) { return IsJobProgram(child); });
    }
    return true;
}

int JobPrograms::Reap(Platform::ProcessId id) {
    std::shared_lock<std::shared_mutex> reaping(orphanLook_);
    const int exitCode = Platform::WaitForProcess(id);
    std::lock_guard<std::mutex> lock(listLock_);
    running_.erase(id);
    return exitCode;
}

bool JobPrograms::IsJobProgram(Platform::ProcessId id) {
    std::lock_guard<std::mutex> lock(listLock_);
    return running_.count(id) > 0;
}

} // namespace SchedulerService
