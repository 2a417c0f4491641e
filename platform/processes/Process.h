#pragma once

#include "platform/files/AbsolutePath.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// Child processes, started without a shell. Paths and arguments are UTF-8.
namespace Platform {

using ProcessId = int;

// The executable file that a program name without "/" names on PATH, or "" when there is none.
std::string FindProgramOnPath(const std::string& name);

// Whether the path names a regular file that this process may execute.
bool IsProgramFile(const std::string& path);

// Starts the program file `program` (a path; a relative one counts from the current folder) with
// `arguments` after it on its command line, in the working folder `directory` ("" keeps the
// current one), with the environment of this process. The child gets default signal handling and
// none of this process's open files other than standard input, output and error.
// Answers the child's id, or -1 with the last error set (ERROR_DIRECTORY when the folder is missing).
// The program is started as it is: this is for what a script asks to run (System.Run), whose
// author chose the file. A program of the system's own choosing starts by StartOwnProgram.
ProcessId StartProcess(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& directory);

// As StartProcess, for a program the system itself chooses to run (its job program beside the
// service, the desktop's opener or systemctl found on PATH): the file is first examined as code is
// before it is loaded (ForeignCodeFault), and one that another account could have put or changed
// there is not started: -1 with the last error ERROR_ACCESS_DENIED and `refusal` naming the file
// and the reason ("<path> belongs to another user (uid 1001)"). `refusal` is empty otherwise.
ProcessId StartOwnProgram(const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& directory, std::string& refusal);

// As StartOwnProgram, but the child leads a new process group, which the programs it starts join in
// turn, so that SignalProcessGroup reaches all of them.
ProcessId StartOwnProgramGroup(const std::string& program, const std::vector<std::string>& arguments,
                               const std::string& directory, std::string& refusal);

// As StartOwnProgram, for a program that starts further programs by their names (the desktop's
// opener): its PATH holds only the folders of this process's PATH that TrustedSearchPath keeps.
ProcessId StartOwnProgramOnTrustedPath(const std::string& program, const std::vector<std::string>& arguments,
                                       const std::string& directory, std::string& refusal);

// The absolute folders of PATH, in their order, in which no one but this user and root can put a
// program (ForeignProgramFolderFault), joined by ":".
std::string TrustedSearchPath();

struct ProgramRun {
    int exitCode;       // as WaitForProcess answers it; -1 when the program could not be started
    std::string errors; // what it wrote to its standard error, up to kMaxProgramOutput bytes
};
inline constexpr size_t kMaxProgramOutput = 64 * 1024;

// Runs a program of the system's own choosing with the arguments, its standard input empty and its
// standard output thrown away, and waits for its end: what it says of a failure is on its standard
// error, not among what it tells on the way. The file is examined first, as StartOwnProgram does: a
// refused one is not started, the exit code is -1 and the errors are the refusal. When it cannot be
// started otherwise the exit code is -1 and the last error says why.
ProgramRun RunOwnProgramForItsErrors(const std::string& program, const std::vector<std::string>& arguments);

// Waits until the child has ended and answers its exit code (128 + the signal number when a signal
// ended it).
int WaitForProcess(ProcessId child);

// The child's exit code, as WaitForProcess answers it, once it has ended (it is reaped then); no
// value while it runs. -1 when it cannot be waited for (it is not a child of this process).
std::optional<int> TryWaitForProcess(ProcessId child);

// Waits until the child has ended without reaping it: its exit code stays for WaitForProcess or
// TryWaitForProcess. Any thread of this process may wait so for a child that another thread
// started. False when it cannot be waited for (it is not a child of this process, or was reaped).
bool WaitUntilProcessEnds(ProcessId child);

enum class ProcessEnd {
    Exited,    // it ended by itself, with an exit code
    Signalled, // a signal ended it (SIGKILL, a crash, the out-of-memory killer ...)
};

// As WaitUntilProcessEnds, and tells how the child ended; nothing when it cannot be waited for.
std::optional<ProcessEnd> AwaitProcessEnd(ProcessId child);

enum class StopSignal {
    Terminate, // asks the processes to end (SIGTERM); they may clean up first
    Kill,      // ends them at once (SIGKILL)
};

// Sends the signal to every process of the group that `leader` leads (see StartProcessGroup).
void SignalProcessGroup(ProcessId leader, StopSignal signal);

// Stops every process of the group (SIGSTOP) until ResumeProcessGroup (SIGCONT).
void PauseProcessGroup(ProcessId leader);
void ResumeProcessGroup(ProcessId leader);

// Whether the process is stopped (its state in /proc is "T"); false when there is none.
bool IsProcessStopped(ProcessId id);

// Lets the child run on by itself; it is reaped in the background when it ends, so it never
// lingers as a zombie.
void DetachProcess(ProcessId child);

} // namespace Platform
