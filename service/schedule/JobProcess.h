#pragma once

#include "platform/processes/Process.h"
#include "platform/processes/SizedThread.h"
#include "service/job/JobOutcome.h"
#include "service/schedule/JobPrograms.h"

#include <atomic>
#include <functional>
#include <future>
#include <optional>
#include <string>

namespace SchedulerService {

// One run of a job's script in the job program, a child process that leads a process group of its
// own: an abort reaches the programs the script started as well. The script and the outcome pass
// through two files in the scheduler's runs folder, named after the run, which go with the object.
//
// Each run has a thread of its own that starts the job program and stays until the program ends,
// and calls `changed` when the start is over and when the program has ended: so the scheduler
// never waits for a start (which waits for the child to load its program, milliseconds on a busy
// computer) and several programs start at once, the scheduler hears of a start or an end at once
// instead of looking for it, and the program, which ends with the thread that started it, never
// loses its parent thread while it runs.
class JobProcess {
public:
    // Writes the script (UTF-8) and begins to start the job program on it; `Started` tells how that
    // went. Throws std::runtime_error with the reason when the file cannot be written. `changed` is
    // called on the run's thread once the start is over and once the program has ended, each time
    // after HasStarted or TakeOutcome can tell.
    // The program is started and reaped through `programs`, which ends what it leaves behind when
    // a signal ends it, before `changed` tells of its end.
    JobProcess(JobPrograms& programs, const std::string& jobProgram, const std::string& runsFolder,
               const std::string& runId, const std::u16string& script, std::function<void()> changed);
    // A program still running is killed with its group first, so that nothing is left behind.
    ~JobProcess();
    JobProcess(const JobProcess&) = delete;
    JobProcess& operator=(const JobProcess&) = delete;

    // Whether the start is over, the program started or not; the constructor never waits for it.
    bool HasStarted() const;
    // Waits until the start is over and answers whether the program started; when it did not,
    // StartFailure tells why.
    bool Started();
    const std::string& StartFailure() const { return startFailure_; }
    Platform::ProcessId Id() const { return id_; }

    // The script file of the run, which the job program has on its command line: it tells the
    // run's job program from any other process.
    static std::string ScriptFileOf(const std::string& runsFolder, const std::string& runId);

    // How the run ended, once the program has ended; none while it runs. A program that ended
    // without writing its outcome counts as failed, with its exit code in the description; one that
    // a signal ended (it crashed, or was killed) as cut short, with the signal.
    std::optional<JobOutcome> TakeOutcome();

    // Asks the program and the programs it started to end (SIGTERM).
    void Terminate();
    // Ends them at once (SIGKILL); also reaches what the program left behind after it ended.
    void Kill();

private:
    // The run's thread: starts the program, then waits for its end.
    void StartAndWatch(const std::string& jobProgram, std::function<void()> changed);
    JobOutcome ReadOutcome(int exitCode) const;

    JobPrograms& programs_;
    std::string scriptFile_;
    std::string resultFile_;
    std::promise<Platform::ProcessId> started_;
    std::future<Platform::ProcessId> start_;
    Platform::ProcessId id_ = -1;
    std::string startFailure_;
    std::atomic<bool> exited_{false}; // the program has ended and waits to be reaped
    bool ended_ = false;              // reaped
    Platform::SizedThread thread_;
};

} // namespace SchedulerService
