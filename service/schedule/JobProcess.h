#pragma once

#include "platform/Process.h"
#include "service/job/JobOutcome.h"

#include <optional>
#include <string>

namespace SchedulerService {

// One run of a job's script in the job program, a child process that leads a process group of its
// own: an abort reaches the programs the script started as well. The script and the outcome pass
// through two files in the scheduler's runs folder, named after the run, which go with the object.
class JobProcess {
public:
    // Writes the script (UTF-8) and starts the job program on it. Throws std::runtime_error with the
    // reason when the file cannot be written or the program cannot be started.
    JobProcess(const std::string& jobProgram, const std::string& runsFolder, const std::string& runId,
               const std::u16string& script);
    // A program still running is killed with its group first, so that nothing is left behind.
    ~JobProcess();
    JobProcess(const JobProcess&) = delete;
    JobProcess& operator=(const JobProcess&) = delete;

    Platform::ProcessId Id() const { return id_; }

    // The script file of the run, which the job program has on its command line: it tells the
    // run's job program from any other process.
    static std::string ScriptFileOf(const std::string& runsFolder, const std::string& runId);

    // How the run ended, once the program has ended; none while it runs. A program that ended
    // without writing its outcome (it crashed, or was stopped) counts as failed, with its exit code
    // or signal in the description.
    std::optional<JobOutcome> TakeOutcome();

    // Asks the program and the programs it started to end (SIGTERM).
    void Terminate();
    // Ends them at once (SIGKILL); also reaches what the program left behind after it ended.
    void Kill();

private:
    JobOutcome ReadOutcome(int exitCode) const;

    std::string scriptFile_;
    std::string resultFile_;
    Platform::ProcessId id_ = -1;
    bool ended_ = false;
};

} // namespace SchedulerService
