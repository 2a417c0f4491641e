#include "platform/processes/ModulePaths.h"

#include "platform/system/LastError.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <link.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

constexpr const char* kRunningExecutable = "/proc/self/exe";

// The canonical path of an existing program file, or "".
std::string ProgramFile(const std::string& path) {
    char resolved[PATH_MAX];
    struct stat info {};
    if (path.empty() || realpath(path.c_str(), resolved) == nullptr || stat(resolved, &info) != 0 ||
        !S_ISREG(info.st_mode)) {
        return {};
    }
    return resolved;
}

// `name` as the shell found it: a name with a slash as it is (relative to the working folder), a
// bare name in the folders of PATH.
std::string ThroughSearchPath(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos) {
        return ProgramFile(name);
    }
    const char* searchPath = std::getenv("PATH");
    std::string folders = searchPath != nullptr ? searchPath : "";
    for (size_t start = 0; start <= folders.size();) {
        size_t colon = folders.find(':', start);
        if (colon == std::string::npos) {
            colon = folders.size();
        }
        std::string folder = folders.substr(start, colon - start);
        std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) {
            if (std::string found = ProgramFile(candidate); !found.empty()) {
                return found;
            }
        }
        start = colon + 1;
    }
    return {};
}

// Where the program was started from, without /proc (a root or namespace that lacks it): the path
// the kernel was asked to run (relative to the working folder at the start, so this is first asked
// before the program changes its working folder), else the name it was started by, looked up as
// the shell did.
std::string ExecutableWithoutProc() {
    const auto* started = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
    if (started != nullptr) {
        if (std::string found = ProgramFile(started); !found.empty()) {
            return found;
        }
    }
    return ThroughSearchPath(program_invocation_name != nullptr ? program_invocation_name : "");
}

} // namespace

std::string GetExecutablePath() {
    std::string path(PATH_MAX, '\0');
    ssize_t length = readlink(kRunningExecutable, path.data(), path.size());
    if (length >= 0) {
        path.resize(static_cast<size_t>(length));
        return path;
    }
    const int readError = errno;
    static const std::string withoutProc = ExecutableWithoutProc();
    if (withoutProc.empty()) {
        errno = readError;
        SetLastErrorFromErrno();
    }
    return withoutProc;
}

std::string GetModulePathOf(const void* address) {
    Dl_info info{};
    link_map* module = nullptr;
    if (dladdr1(address, &info, reinterpret_cast<void**>(&module), RTLD_DL_LINKMAP) == 0 ||
        module == nullptr) {
        return {};
    }
    // The executable's own entry has no name of its own.
    if (module->l_name == nullptr || module->l_name[0] == '\0') {
        return GetExecutablePath();
    }
    return module->l_name;
}

bool IsRunningExecutable(const std::string& path) {
    struct stat file {};
    struct stat running {};
    if (stat(path.c_str(), &file) != 0) {
        return false;
    }
    if (stat(kRunningExecutable, &running) != 0) {
        const std::string own = GetExecutablePath();
        if (own.empty() || stat(own.c_str(), &running) != 0) {
            return false;
        }
    }
    return file.st_dev == running.st_dev && file.st_ino == running.st_ino;
}

} // namespace Platform
