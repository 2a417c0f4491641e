/*
 * Picks the folder for the user's named objects from the uid and the home in the user database. It
 * opens the folder once per process behind a mutex, making it when missing and refusing it unless
 * the opened folder is this user's and closed to others. The three-argument forms take the runtime
 * root, uid and home as arguments, while the others fill them in for this process. The text forms
 * describe the same choice for messages.
 */
#include "platform/kernel_objects/KernelObjectFolder.h"

#include "platform/files/OwnerOnlyPermissions.h"
#include "platform/system/LastError.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Platform {

namespace {

const char* const kRuntimeRoot = "/run/user";
const char* const kRuntimeFolderName = "larkwheel-objects";
const char* const kHomeFolderName = ".larkwheel-objects";

// Owned by the user, a folder, and closed to group and others.
bool PrivateFolder(const struct stat& info, uint32_t uid) {
    return S_ISDIR(info.st_mode) && info.st_uid == uid && (info.st_mode & 077) == 0;
}

std::string HomeOf(uid_t uid) {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf answers -1 when it has no limit, so 16384 is the starting size then; each ERANGE
    // from getpwuid_r doubles it until the entry fits.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    while (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == ERANGE) {
        buffer.resize(buffer.size() * 2);
    }
    // No entry or no home gives the empty string, which the callers take as no home.
    return found != nullptr && found->pw_dir != nullptr ? found->pw_dir : "";
}

int OpenPrivateFolder(const std::string& path) {
    // An existing folder is accepted here; whether it is fit is checked below on the opened
    // descriptor, so the check covers what was opened and not what the path may name later.
    if (mkdir(path.c_str(), CurrentUserOnly().folderMode) != 0 && errno != EEXIST) {
        SetLastErrorFromErrno();
        return -1;
    }
    const int descriptor = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) {
        // A link in the folder's place gives ELOOP (or ENOTDIR): someone else's doing.
        SetLastError(errno == ELOOP || errno == ENOTDIR ? kErrorAccessDenied : Win32ErrorFromErrno(errno));
        return -1;
    }
    struct stat info {};
    if (fstat(descriptor, &info) != 0 || !PrivateFolder(info, CurrentUserOnly().ownerUid)) {
        close(descriptor);
        SetLastError(kErrorAccessDenied);
        return -1;
    }
    return descriptor;
}

} // namespace

std::string KernelObjectFolderPath(const std::string& runtimeRoot, uint32_t uid, const std::string& home) {
    const std::string runtime = runtimeRoot + "/" + std::to_string(uid);
    struct stat info {};
    // lstat does not follow a link at /run/user/<uid>, and the mode must be exactly 0700: a 0500
    // folder passes PrivateFolder but not this.
    if (lstat(runtime.c_str(), &info) == 0 && PrivateFolder(info, uid) && (info.st_mode & 0777) == 0700) {
        return runtime + "/" + kRuntimeFolderName;
    }
    if (home.empty()) {
        return {};
    }
    // A home of "/" gives "/.larkwheel-objects" rather than a doubled slash.
    return (home == "/" ? std::string() : home) + "/" + kHomeFolderName;
}

std::string KernelObjectFolderPath() {
    const uid_t uid = CurrentUserOnly().ownerUid;
    std::string path = KernelObjectFolderPath(kRuntimeRoot, uid, HomeOf(uid));
    if (path.empty()) {
        SetLastError(kErrorPathNotFound);
    }
    return path;
}

std::string KernelObjectFolderText(const std::string& runtimeRoot, uint32_t uid, const std::string& home) {
    const std::string runtime = runtimeRoot + "/" + std::to_string(uid);
    const std::string rule =
        "'" + runtime + "' is used only when it is a folder of the user's own with mode 0700";
    const std::string path = KernelObjectFolderPath(runtimeRoot, uid, home);
    if (path.empty()) {
        return "no folder (" + rule + ", and the user database gives the user no home)";
    }
    // A starts-with test: the path lies under the runtime folder.
    if (path.rfind(runtime + "/", 0) == 0) {
        return "the folder '" + path + "'";
    }
    return "the folder '" + path + "' in the user's home (" + rule + ")";
}

std::string KernelObjectFolderText() {
    const uint32_t lastError = GetLastError();
    const uid_t uid = CurrentUserOnly().ownerUid;
    std::string text = KernelObjectFolderText(kRuntimeRoot, uid, HomeOf(uid));
    SetLastError(lastError);
    return text;
}

int KernelObjectFolder() {
    static std::mutex mutex;
    static int descriptor = -1;
    std::lock_guard<std::mutex> lock(mutex);
    if (descriptor < 0) {
        const std::string path = KernelObjectFolderPath();
        if (!path.empty()) {
            descriptor = OpenPrivateFolder(path);
        }
    }
    return descriptor;
}

} // namespace Platform
