/*
 * Turns errno after a failed call on a path into the last error; a missing name is told apart from
 * a missing folder by checking whether the path's folder exists.
 */
#include "platform/files/PathErrors.h"

#include "platform/system/LastError.h"

#include <cerrno>
#include <sys/stat.h>

namespace Platform {

namespace {

bool FolderOfExists(const std::string& path) {
    struct stat status {};
    return stat(FolderOfPath(path).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

std::string FolderOfPath(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

void SetLastErrorForPath(const std::string& path) {
    int err = errno;
    if (err != ENOENT) {
        SetLastError(Win32ErrorFromErrno(err));
        return;
    }
    // An empty path counts as a missing folder; for "a/b" with a folder "a" present, the answer is
    // kErrorFileNotFound.
    SetLastError(!path.empty() && FolderOfExists(path) ? kErrorFileNotFound : kErrorPathNotFound);
}

} // namespace Platform
