#pragma once

#include "platform/processes/Process.h"

#include <mutex>
#include <set>
#include <shared_mutex>
#include <string>
#include <vector>

namespace SchedulerService {

// The job programs of the runs in progress, and what each leaves behind. A job program ends all the
// programs its script started before it ends; one that a signal ends (SIGKILL, a crash, the
// out-of-memory killer) cannot. This process is therefore the subreaper of the job programs'
// descendants: what a killed job program leaves is handed to it, and is ended before the run is
// settled, so that the job's next run never starts beside what the last one left.
//
// A program handed over is told from a job program by this list: job programs are entered as they
// start and leave it once reaped, each while no orphans are looked for.
class JobPrograms {
public:
    // Makes this process the subreaper of its descendants (a failure leaves orphans to init, as
    // before, and is not fatal: the job program ends its descendants itself).
    JobPrograms();
    JobPrograms(const JobPrograms&) = delete;
    JobPrograms& operator=(const JobPrograms&) = delete;

    // Starts a job program leading a process group of its own (Platform::StartOwnProgramGroup, which
    // examines the program file first); -1 with the last error set when it cannot start, and
    // `refusal` naming the file and the reason when the examination refused it.
    Platform::ProcessId Start(const std::string& program, const std::vector<std::string>& arguments,
                              std::string& refusal);
    // Waits until the job program has ended, without reaping it; when a signal ended it, ends what
    // it left behind first. False when it cannot be waited for.
    bool AwaitEnd(Platform::ProcessId id);
    // Reaps the ended job program and answers its exit code (Platform::WaitForProcess).
    int Reap(Platform::ProcessId id);

    // Stops the job programs with their process groups (SIGSTOP), and waits a little for each to
    // have stopped, until Resume: while the service makes room on a full disk, the room goes to it
    // and not to a run that writes all it can. Any thread may call them.
    void Pause();
    void Resume();

private:
    bool IsJobProgram(Platform::ProcessId id);

    // Held shared while a job program starts or is reaped, alone while orphans are looked for.
    std::shared_mutex orphanLook_;
    std::mutex listLock_;
    std::set<Platform::ProcessId> running_; // started and not yet reaped
};

} // namespace SchedulerService
