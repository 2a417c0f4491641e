/*
 * Finds the path of the running executable and of the loaded module that holds a given address,
 * and tells whether a path names the running executable, all through the kernel's /proc/self/exe
 * link.
 */
#include "platform/ModulePaths.h"

#include "platform/LastError.h"

#include <climits>
#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {
constexpr const char* kRunningExecutable = "/proc/self/exe";
}

std::string GetExecutablePath() {
    std::string path(PATH_MAX, '\0');
    ssize_t length = readlink(kRunningExecutable, path.data(), path.size());
    if (length < 0) {
        SetLastErrorFromErrno();
        return {};
    }
    // readlink writes no terminating NUL, so the buffer is cut to the returned length.
    path.resize(static_cast<size_t>(length));
    return path;
}

std::string GetModulePathOf(const void* address) {
    Dl_info info{};
    link_map* module = nullptr;
    // With RTLD_DL_LINKMAP, dladdr1 also gives the link_map of the object holding the address; a
    // failure gives an empty path without setting the last error.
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
    // Device and inode are compared rather than names, so any link or other path to the same file
    // matches; a failing stat gives false.
    return stat(path.c_str(), &file) == 0 && stat(kRunningExecutable, &running) == 0 &&
           file.st_dev == running.st_dev && file.st_ino == running.st_ino;
}

} // namespace Platform
