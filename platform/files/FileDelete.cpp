/*
 * Deletes a file or an empty folder only after lstat shows that the path is a kind the call
 * accepts, not read-only and not held by a writer, and sets a specific last error for each
 * refusal. Examine serves both public calls and judges a final link as itself. Unlink removes a
 * file or a link, and Fail sets a code and answers false.
 */
#include "platform/files/FileDelete.h"

#include "platform/files/FileSharing.h"
#include "platform/files/PathErrors.h"
#include "platform/system/LastError.h"

#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

bool Fail(uint32_t code) {
    SetLastError(code);
    return false;
}

// lstat, not stat, so a link at the end of the path is examined itself and its target is never
// followed.
bool Examine(const std::string& path, struct stat& status) {
    if (lstat(path.c_str(), &status) != 0) {
        SetLastErrorForPath(path);
        return false;
    }
    return true;
}

// stat follows the link, so a dangling link or one to a file answers false.
bool IsLinkToFolder(const std::string& path) {
    struct stat target {};
    return stat(path.c_str(), &target) == 0 && S_ISDIR(target.st_mode);
}

bool Unlink(const std::string& path) {
    if (unlink(path.c_str()) != 0) {
        SetLastErrorForPath(path);
        return false;
    }
    return true;
}

} // namespace

bool DeleteFile(const std::string& path) {
    struct stat status {};
    if (!Examine(path, status)) {
        return false;
    }
    if (S_ISDIR(status.st_mode)) {
        return Fail(kErrorAccessDenied);
    }
    // Only a regular file's mode counts as read-only; a link's mode is never checked.
    if (S_ISREG(status.st_mode) && IsReadOnlyMode(status.st_mode)) {
        return Fail(kErrorAccessDenied);
    }
    // Regular files only: IsHeldByWriter opens with O_NOFOLLOW and never reports a link as held.
    if (S_ISREG(status.st_mode) && IsHeldByWriter(path)) {
        return Fail(kErrorSharingViolation);
    }
    return Unlink(path);
}

bool RemoveDirectory(const std::string& path) {
    struct stat status {};
    if (!Examine(path, status)) {
        return false;
    }
    if (S_ISLNK(status.st_mode)) {
        // rmdir refuses links, so a link to a folder is unlinked; the folder it points to is left
        // as it is.
        return IsLinkToFolder(path) ? Unlink(path) : Fail(kErrorDirectory);
    }
    if (!S_ISDIR(status.st_mode)) {
        return Fail(kErrorDirectory);
    }
    if (IsReadOnlyMode(status.st_mode)) {
        return Fail(kErrorAccessDenied);
    }
    // rmdir alone finds a folder that still holds entries; its errno becomes the last error.
    if (rmdir(path.c_str()) != 0) {
        SetLastErrorForPath(path);
        return false;
    }
    return true;
}

} // namespace Platform
