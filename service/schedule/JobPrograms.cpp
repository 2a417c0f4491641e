/*
 * Keeps the set of job programs that have started and are not yet reaped. One mutex guards that
 * set. A shared mutex lets starts and reaps run side by side, but not while the orphans of a
 * program that a signal ended are being ended. A run calls Start, then AwaitEnd, then Reap. Pause
 * and Resume walk the same set.
 */
#include "service/schedule/JobPrograms.h"

#include "platform/processes/Descendants.h"

#include <chrono>
#include <thread>

namespace SchedulerService {

namespace {

// How long a pause waits for the job programs to have stopped; an ended one never does.
constexpr std::chrono::milliseconds kLongestPauseWait{500};

} // namespace

JobPrograms::JobPrograms() {
    Platform::BecomeSubreaper();
}

Platform::ProcessId JobPrograms::Start(const std::string& program, const std::vector<std::string>& arguments,
                                       std::string& refusal) {
    // Held through the start and the insert, so orphans are never judged while a program has
    // started but is not yet in the set.
    std::shared_lock<std::shared_mutex> starting(orphanLook_);
    const Platform::ProcessId id = Platform::StartOwnProgramGroup(program, arguments, "", refusal);
    // A failed start answers -1 and leaves the set unchanged.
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
        // Alone, so no start or reap changes the set that decides which children are spared as job
        // programs.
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

void JobPrograms::Pause() {
    std::lock_guard<std::mutex> lock(listLock_);
    for (const Platform::ProcessId id : running_) {
        Platform::PauseProcessGroup(id);
    }
    // A write under way when the signal came still ends first.
    const auto deadline = std::chrono::steady_clock::now() + kLongestPauseWait;
    // One deadline for all programs: with many programs the whole wait is still at most 500 ms,
    // not 500 ms each.
    for (const Platform::ProcessId id : running_) {
        while (!Platform::IsProcessStopped(id) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

void JobPrograms::Resume() {
    std::lock_guard<std::mutex> lock(listLock_);
    for (const Platform::ProcessId id : running_) {
        Platform::ResumeProcessGroup(id);
    }
}

bool JobPrograms::IsJobProgram(Platform::ProcessId id) {
    std::lock_guard<std::mutex> lock(listLock_);
    return running_.count(id) > 0;
}

} // namespace SchedulerService
