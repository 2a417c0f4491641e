#include "platform/files/WholeFileWrite.h"

#include "platform/files/Files.h"
#include "platform/files/ReplacementFile.h"
#include "platform/files/ReservedRewrite.h"
#include "platform/system/LastError.h"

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

// Writes the content into a new file beside the target and renames it over the target, with the
// target's permissions and, where the caller may set it, its owner. Only where the folder refuses
// new entries is the target rewritten in place, after the space for the content was reserved.
bool ReplaceContent(const FileHandle& held, const struct stat& status, const std::string& real,
                    const void* data, size_t size) {
    ReplacementFile replacement;
    if (!replacement.Create(real)) {
        if (GetLastError() == kErrorAccessDenied) {
            return RewriteWithReservedSpace(held, data, size);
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
    if (existed && !S_ISREG(status.st_mode)) {
        return WriteAll(held, data, size); // a device or a pipe: it keeps no content to lose
    }
    std::string real;
    if (!RealPath(path, real)) {
        return false;
    }
    // A file this write made is empty until the new content takes its place; when the write
    // fails, it goes again, so a failed write leaves no file behind.
    bool replaced = ReplaceContent(held, status, real, data, size);
    if (!replaced && !existed) {
        uint32_t failure = GetLastError();
        unlink(real.c_str());
        SetLastError(failure);
    }
    return replaced;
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
