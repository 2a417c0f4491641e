#include "platform/processes/Process.h"

#include "platform/processes/ForeignCode.h"
#include "platform/processes/ProcFile.h"
#include "platform/processes/ProcessLimits.h"
#include "platform/system/LastError.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace Platform {

namespace {

bool IsFolder(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Spawn settings that give the child a clean start: every signal at its default action, no
// blocked signals, and no inherited descriptors besides 0, 1 and 2. With an output descriptor the
// child writes its standard output and error there and reads nothing.
class SpawnSettings {
public:
    // With `errors`, the program's standard error goes there and its standard output nowhere.
    explicit SpawnSettings(int errors = -1) {
        ::posix_spawnattr_init(&attributes_);
        ::posix_spawn_file_actions_init(&actions_);
        sigset_t all;
        sigfillset(&all);
        sigset_t none;
        sigemptyset(&none);
        ::posix_spawnattr_setsigdefault(&attributes_, &all);
        ::posix_spawnattr_setsigmask(&attributes_, &none);
        ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
        if (errors >= 0) {
            ::posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
            ::posix_spawn_file_actions_addopen(&actions_, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
            ::posix_spawn_file_actions_adddup2(&actions_, errors, STDERR_FILENO);
        }
        ::posix_spawn_file_actions_addclosefrom_np(&actions_, 3);
    }
    ~SpawnSettings() {
        ::posix_spawn_file_actions_destroy(&actions_);
        ::posix_spawnattr_destroy(&attributes_);
    }
    SpawnSettings(const SpawnSettings&) = delete;
    SpawnSettings& operator=(const SpawnSettings&) = delete;

    void LeadNewProcessGroup() {
        ::posix_spawnattr_setpgroup(&attributes_, 0);
        short flags = 0;
        ::posix_spawnattr_getflags(&attributes_, &flags);
        ::posix_spawnattr_setflags(&attributes_, flags | POSIX_SPAWN_SETPGROUP);
    }
    void ChangeFolder(const std::string& directory) {
        ::posix_spawn_file_actions_addchdir_np(&actions_, directory.c_str());
    }
    const posix_spawnattr_t* Attributes() const { return &attributes_; }
    const posix_spawn_file_actions_t* Actions() const { return &actions_; }

private:
    posix_spawnattr_t attributes_;
    posix_spawn_file_actions_t actions_;
};

} // namespace

bool IsProgramFile(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string AbsolutePath(const std::string& path) {
    if (path.empty() || path.front() == '/') {
        return path;
    }
    std::unique_ptr<char, decltype(&std::free)> current(::getcwd(nullptr, 0), &std::free);
    return current ? std::string(current.get()) + "/" + path : path;
}

std::string FindProgramOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (name.empty() || name.find('/') != std::string::npos || path == nullptr) {
        return {};
    }
    std::string folders = path;
    size_t start = 0;
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) {
            end = folders.size();
        }
        std::string folder = folders.substr(start, end - start);
        std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + name;
        if (IsProgramFile(candidate)) {
            return candidate;
        }
        start = end + 1;
    }
    return {};
}

namespace {

ProcessId Spawn(const std::string& program, const std::vector<std::string>& arguments,
                const std::string& directory, bool newProcessGroup, int errors = -1) {
    SpawnSettings settings(errors);
    if (newProcessGroup) {
        settings.LeadNewProcessGroup();
    }
    if (!directory.empty()) {
        if (!IsFolder(directory)) {
            SetLastError(kErrorDirectory);
            return -1;
        }
        settings.ChangeFolder(directory);
    }
    const std::string file = directory.empty() ? program : AbsolutePath(program);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    pid_t child = -1;
    int failure =
        ::posix_spawn(&child, file.c_str(), settings.Actions(), settings.Attributes(), argv.data(), environ);
    if (failure != 0) {
        SetLastError(Win32ErrorFromErrno(failure));
        return -1;
    }
    // A limit this process took on for itself is not the started program's.
    RestoreAddressSpaceLimitOf(child);
    return child;
}

// Whether the program file may be started as the system's own choice; `refusal` says why not.
// The file is examined by the path the child is started from, whose folders no one else may change:
// what is examined is what starts. A file that is not there is left to the start, which fails with
// the system's own text.
bool Examined(const std::string& program, std::string& refusal) {
    refusal.clear();
    const std::string path = AbsolutePath(program);
    if (::access(path.c_str(), F_OK) != 0) {
        return true;
    }
    if (std::string fault = ForeignCodeFault(path); !fault.empty()) {
        refusal = path + " " + fault;
        SetLastError(kErrorAccessDenied);
        return false;
    }
    return true;
}

int ExitCode(int status) {
    if (WIFSIGNALED(status)) {
        return 128 + WTERMSIG(status);
    }
    return WEXITSTATUS(status);
}

} // namespace

ProcessId StartProcess(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& directory) {
    return Spawn(program, arguments, directory, false);
}

ProcessId StartOwnProgram(const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& directory, std::string& refusal) {
    return Examined(program, refusal) ? Spawn(program, arguments, directory, false) : -1;
}

ProcessId StartOwnProgramGroup(const std::string& program, const std::vector<std::string>& arguments,
                               const std::string& directory, std::string& refusal) {
    return Examined(program, refusal) ? Spawn(program, arguments, directory, true) : -1;
}

ProgramRun RunOwnProgramForItsErrors(const std::string& program, const std::vector<std::string>& arguments) {
    if (std::string refusal; !Examined(program, refusal)) {
        return {-1, refusal};
    }
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        SetLastError(Win32ErrorFromErrno(errno));
        return {-1, {}};
    }
    const ProcessId child = Spawn(program, arguments, "", false, pipeEnds[1]);
    ::close(pipeEnds[1]);
    ProgramRun run{-1, {}};
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        const size_t room = kMaxProgramOutput - std::min(kMaxProgramOutput, run.errors.size());
        run.errors.append(buffer, std::min(room, static_cast<size_t>(got)));
    } // read to the end even past the limit, so that the program never blocks on a full pipe
    ::close(pipeEnds[0]);
    if (child >= 0) {
        run.exitCode = WaitForProcess(child);
    }
    return run;
}

int WaitForProcess(ProcessId child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    return ExitCode(status);
}

std::optional<int> TryWaitForProcess(ProcessId child) {
    int status = 0;
    pid_t result;
    while ((result = ::waitpid(child, &status, WNOHANG)) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    if (result == 0) {
        return std::nullopt;
    }
    return ExitCode(status);
}

bool WaitUntilProcessEnds(ProcessId child) {
    return AwaitProcessEnd(child).has_value();
}

std::optional<ProcessEnd> AwaitProcessEnd(ProcessId child) {
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT) < 0) {
        if (errno != EINTR) {
            return std::nullopt;
        }
    }
    return info.si_code == CLD_EXITED ? ProcessEnd::Exited : ProcessEnd::Signalled;
}

void SignalProcessGroup(ProcessId leader, StopSignal signal) {
    if (leader > 0) {
        ::kill(-leader, signal == StopSignal::Terminate ? SIGTERM : SIGKILL);
    }
}

void PauseProcessGroup(ProcessId leader) {
    if (leader > 0) {
        ::kill(-leader, SIGSTOP);
    }
}

void ResumeProcessGroup(ProcessId leader) {
    if (leader > 0) {
        ::kill(-leader, SIGCONT);
    }
}

bool IsProcessStopped(ProcessId id) {
    // "pid (name) state ...", where the name may hold blanks and parentheses.
    const std::string stat = ReadProcFile("/proc/" + std::to_string(id) + "/stat");
    const std::string::size_type close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'T';
}

void DetachProcess(ProcessId child) {
    std::thread([child] { WaitForProcess(child); }).detach();
}

} // namespace Platform
