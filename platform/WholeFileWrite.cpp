#include "platform/WholeFileWrite.h"

#include "platform/Files.h"
#include "platform/LastError.h"
#include "platform/ReplacementFile.h"

#include <climits>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

// The setuid, setgid and sticky bits are not carried over to new content.
constexpr mode_t kPermissionBits = 0777;

bool WriteAll(const FileHandle& file, const void* data, size_t size) {
    size_t done = 0;
    return WriteFile(file, data, size, done);
}

bool RewriteInPlace(const FileHandle& file, const void* data, size_t size) {
    return SetFilePointer(file, FileOrigin::Begin) && WriteAll(file, data, size) && SetEndOfFile(file);
}

// The path of the file itself, links resolved, so its replacement lands beside it.
bool RealPath(const std::string& path, std::string& real) {
    std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr), &std::free);
    if (!resolved) {
        SetLastErrorFromErrno();
        return false;
    }
    real = resolved.get();
    return true;
}

bool WriteOrReplace(const std::string& path, const void* data, size_t size) {
    SetLastError(kErrorSuccess);
    // Held open until the end: it refuses other writers, and its refusals are the write's.
    FileHandle held = OpenFile(path, FileAccess::ReadWriteSharingRead, FileDisposition::OpenAlways);
    if (!held.IsOpen()) {
        return false;
    }
    bool existed = GetLastError() == kErrorAlreadyExists;
    SetLastError(kErrorSuccess);
    struct stat status {};
    if (fstat(held.Descriptor(), &status) != 0) {
        SetLastErrorFromErrno();
        return false;
    }
    if (!existed || status.st_size == 0) {
        return WriteAll(held, data, size); // nothing there to lose
    }
    std::string real;
    if (!RealPath(path, real)) {
        return false;
    }
    ReplacementFile replacement;
    if (!replacement.Create(real)) {
        if (GetLastError() == kErrorAccessDenied) {
            return RewriteInPlace(held, data, size);
        }
        return false;
    }
    int descriptor = replacement.Handle().Descriptor();
    if (!WriteAll(replacement.Handle(), data, size)) {
        return false;
    }
    if (fchmod(descriptor, status.st_mode & kPermissionBits) != 0) {
        SetLastErrorFromErrno();
        return false;
    }
    if (fchown(descriptor, status.st_uid, status.st_gid) != 0) {
        // Only a privileged caller may give the file back to another owner; the file stays the caller's.
    }
    return replacement.Commit(true);
}

} // namespace

bool WriteWholeFile(const std::string& path, const void* data, size_t size) {
    if (!WriteOrReplace(path, data, size)) {
        return false;
    }
    SetLastError(kErrorSuccess);
    return true;
}

} // namespace Platform
