#include "platform/processes/Process.h"

#include "platform/processes/ExaminedCode.h"
#include "platform/processes/ForeignCode.h"
#include "platform/processes/ProcFile.h"
#include "platform/processes/ProcessLimits.h"
#include "platform/system/LastError.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <pthread.h>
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
// blocked signals, and no inherited descriptors besides 0, 1 and 2.
class SpawnSettings {
public:
    SpawnSettings() {
        ::posix_spawnattr_init(&attributes_);
        ::posix_spawn_file_actions_init(&actions_);
        sigset_t all;
        sigfillset(&all);
        sigset_t none;
        sigemptyset(&none);
        ::posix_spawnattr_setsigdefault(&attributes_, &all);
        ::posix_spawnattr_setsigmask(&attributes_, &none);
        ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
        ::posix_spawn_file_actions_addclosefrom_np(&actions_, 3);
    }
    ~SpawnSettings() {
        ::posix_spawn_file_actions_destroy(&actions_);
        ::posix_spawnattr_destroy(&attributes_);
    }
    SpawnSettings(const SpawnSettings&) = delete;
    SpawnSettings& operator=(const SpawnSettings&) = delete;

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

// Starts the program file by its name, as a script's author chose it.
ProcessId Spawn(const std::string& program, const std::vector<std::string>& arguments,
                const std::string& directory) {
    SpawnSettings settings;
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

// What a child started from an examined file needs, all made ready before the fork: the editor has
// threads, so between the fork and the start the child makes only async-signal-safe calls.
struct ChildStart {
    int code = -1;                // the examined file, started through its descriptor
    bool keepCodeOpen = false;    // a script: its interpreter reads it through /dev/fd/N
    const char* byName = nullptr; // a script where /proc is missing: its examined path instead
    char* const* argv = nullptr;
    char* const* envp = nullptr;
    const char* directory = nullptr; // null keeps the current folder
    bool newProcessGroup = false;
    int errors = -1; // standard error goes there, standard output nowhere and input is empty; -1 keeps them
    int report = -1; // the child writes its errno here when it cannot start the program
};

// Closes every descriptor from `first` on but those in `kept` (ascending).
void CloseAllBut(int first, const int* kept, size_t count) {
    for (size_t index = 0; index < count; ++index) {
        if (kept[index] > first) {
            ::close_range(static_cast<unsigned>(first), static_cast<unsigned>(kept[index] - 1), 0);
        }
        first = std::max(first, kept[index] + 1);
    }
    ::close_range(static_cast<unsigned>(first), ~0u, 0);
}

[[noreturn]] void RunChild(const ChildStart& start) {
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal) {
        ::sigaction(signal, &defaultAction, nullptr); // those that cannot be changed stay as they are
    }
    bool ready = (!start.newProcessGroup || ::setpgid(0, 0) == 0) &&
                 (start.directory == nullptr || ::chdir(start.directory) == 0);
    if (ready && start.errors >= 0) {
        const int empty = ::open("/dev/null", O_RDWR);
        ready = empty >= 0 && ::dup2(empty, STDIN_FILENO) == STDIN_FILENO &&
                ::dup2(empty, STDOUT_FILENO) == STDOUT_FILENO &&
                ::dup2(start.errors, STDERR_FILENO) == STDERR_FILENO;
    }
    if (ready) {
        int kept[2] = {std::min(start.code, start.report), std::max(start.code, start.report)};
        CloseAllBut(STDERR_FILENO + 1, kept, 2);
        ready = !start.keepCodeOpen || ::fcntl(start.code, F_SETFD, 0) == 0;
    }
    if (ready) {
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        if (start.byName != nullptr) {
            ::execve(start.byName, start.argv, start.envp);
        } else {
            ::execveat(start.code, "", start.argv, start.envp, AT_EMPTY_PATH);
        }
    }
    const int error = errno;
    ssize_t told = ::write(start.report, &error, sizeof error);
    (void)told;
    ::_exit(127);
}

// The environment of this process, with PATH set to `searchPath` when there is one.
std::vector<std::string> EnvironmentWith(const std::string* searchPath) {
    std::vector<std::string> entries;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        if (searchPath == nullptr || std::strncmp(*entry, "PATH=", 5) != 0) {
            entries.emplace_back(*entry);
        }
    }
    if (searchPath != nullptr) {
        entries.push_back("PATH=" + *searchPath);
    }
    return entries;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// How a start from an examined file is made.
struct OwnStart {
    bool newProcessGroup = false;
    int errors = -1;
    const std::string* searchPath = nullptr;
};

// Starts the examined file itself: never the name again, where another file could lie by now.
ProcessId StartExamined(const ExaminedCode& code, const std::string& program,
                        const std::vector<std::string>& arguments, const std::string& directory,
                        const OwnStart& how) {
    if (!directory.empty() && !IsFolder(directory)) {
        SetLastError(kErrorDirectory);
        return -1;
    }
    std::vector<std::string> argumentTexts{program};
    argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv = Pointers(argumentTexts);
    std::vector<std::string> environment = EnvironmentWith(how.searchPath);
    std::vector<char*> envp = Pointers(environment);

    ChildStart start;
    start.code = code.Descriptor();
    start.keepCodeOpen = code.IsScript();
    const std::string byName = start.keepCodeOpen && code.DescriptorName().empty() ? code.Resolved() : "";
    start.byName = byName.empty() ? nullptr : byName.c_str();
    start.argv = argv.data();
    start.envp = envp.data();
    start.directory = directory.empty() ? nullptr : directory.c_str();
    start.newProcessGroup = how.newProcessGroup;
    start.errors = how.errors;
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        SetLastErrorFromErrno();
        return -1;
    }
    start.report = report[1];

    // No handler of this process runs in the child before it has set them all to their defaults.
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &before);
    const pid_t child = ::fork();
    if (child == 0) {
        RunChild(start);
    }
    const int forkError = errno;
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    ::close(report[1]);
    if (child < 0) {
        ::close(report[0]);
        SetLastError(Win32ErrorFromErrno(forkError));
        return -1;
    }
    int error = 0;
    ssize_t got;
    while ((got = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    if (got == static_cast<ssize_t>(sizeof error)) {
        WaitForProcess(child);
        SetLastError(Win32ErrorFromErrno(error));
        return -1;
    }
    // A limit this process took on for itself is not the started program's.
    RestoreAddressSpaceLimitOf(child);
    return child;
}

// Starts a program of the system's own choosing: examined first, then started from the descriptor
// the examination opened. A refused file is not started: -1 with the last error set and `refusal`
// naming the file and the reason.
ProcessId StartOwn(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& directory, const OwnStart& how, std::string& refusal) {
    const ExaminedCode code = ExaminedCode::Open(program, refusal);
    if (!code.IsOpen()) {
        return -1;
    }
    return StartExamined(code, program, arguments, directory, how);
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
    return Spawn(program, arguments, directory);
}

ProcessId StartOwnProgram(const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& directory, std::string& refusal) {
    return StartOwn(program, arguments, directory, OwnStart{}, refusal);
}

ProcessId StartOwnProgramGroup(const std::string& program, const std::vector<std::string>& arguments,
                               const std::string& directory, std::string& refusal) {
    OwnStart how;
    how.newProcessGroup = true;
    return StartOwn(program, arguments, directory, how, refusal);
}

ProcessId StartOwnProgramOnTrustedPath(const std::string& program, const std::vector<std::string>& arguments,
                                       const std::string& directory, std::string& refusal) {
    const std::string searchPath = TrustedSearchPath();
    OwnStart how;
    how.searchPath = &searchPath;
    return StartOwn(program, arguments, directory, how, refusal);
}

std::string TrustedSearchPath() {
    const char* path = std::getenv("PATH");
    std::string trusted;
    const std::string folders = path != nullptr ? path : "";
    size_t start = 0;
    while (start < folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) {
            end = folders.size();
        }
        // An empty or relative entry names the current folder, which may be anyone's.
        const std::string folder = folders.substr(start, end - start);
        if (!folder.empty() && folder.front() == '/' && ForeignProgramFolderFault(folder).empty()) {
            trusted += (trusted.empty() ? "" : ":") + folder;
        }
        start = end + 1;
    }
    return trusted;
}

ProgramRun RunOwnProgramForItsErrors(const std::string& program, const std::vector<std::string>& arguments) {
    std::string refusal;
    const ExaminedCode code = ExaminedCode::Open(program, refusal);
    if (!code.IsOpen()) {
        return {-1, refusal};
    }
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        SetLastError(Win32ErrorFromErrno(errno));
        return {-1, {}};
    }
    OwnStart how;
    how.errors = pipeEnds[1];
    const ProcessId child = StartExamined(code, program, arguments, "", how);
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
