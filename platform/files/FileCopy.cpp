#include "platform/files/FileCopy.h"

#include "platform/files/FileSharing.h"
#include "platform/files/Files.h"
#include "platform/files/PathErrors.h"
#include "platform/files/ReplacementFile.h"
#include "platform/system/LastError.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Platform {

namespace {

// The setuid, setgid and sticky bits are not copied.
constexpr mode_t kPermissionBits = 0777;
constexpr size_t kChunk = 1 << 20;

bool Fail(uint32_t code) {
    SetLastError(code);
    return false;
}

bool IsSameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Refuses, before anything is written, what the original refuses about an existing target.
bool TargetAccepts(const std::string& to, const struct stat& source, ExistingTarget existing) {
    struct stat target {};
    if (lstat(to.c_str(), &target) != 0) {
        return true; // not there; a missing folder shows when the copy is made beside it
    }
    if (IsSameFile(target, source)) {
        return Fail(kErrorSharingViolation);
    }
    if (existing == ExistingTarget::Fail) {
        return Fail(kErrorFileExists);
    }
    if (S_ISDIR(target.st_mode) || (S_ISREG(target.st_mode) && IsReadOnlyMode(target.st_mode))) {
        return Fail(kErrorAccessDenied);
    }
    if (S_ISREG(target.st_mode) && IsHeldByWriter(to)) {
        return Fail(kErrorSharingViolation);
    }
    return true;
}

bool CopyByReading(const FileHandle& from, const FileHandle& to) {
    std::vector<char> buffer(kChunk);
    for (;;) {
        size_t got = 0;
        if (!ReadFile(from, buffer.data(), buffer.size(), got)) {
            return false;
        }
        if (got == 0) {
            return true;
        }
        size_t put = 0;
        if (!WriteFile(to, buffer.data(), got, put)) {
            return false;
        }
    }
}

// Copies from the current position of `from` to its end; the kernel copies within the file system
// where it can (sharing blocks where the file system allows that).
bool CopyContent(const FileHandle& from, const FileHandle& to) {
    for (;;) {
        ssize_t copied = copy_file_range(from.Descriptor(), nullptr, to.Descriptor(), nullptr, kChunk, 0);
        if (copied > 0) {
            continue;
        }
        if (copied == 0) {
            return true;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP) {
            return CopyByReading(from, to); // goes on from where the kernel copy stopped
        }
        SetLastErrorFromErrno();
        return false;
    }
}

// The commit's refusal of an existing target is the copy's ERROR_FILE_EXISTS.
bool CommitCopy(ReplacementFile& copy, ExistingTarget existing) {
    if (copy.Commit(existing == ExistingTarget::Replace)) {
        return true;
    }
    if (existing == ExistingTarget::Fail && GetLastError() == kErrorAlreadyExists) {
        SetLastError(kErrorFileExists);
    }
    return false;
}

bool CopyLink(const std::string& from, const std::string& to, const struct stat& source,
              ExistingTarget existing) {
    std::vector<char> text(static_cast<size_t>(source.st_size > 0 ? source.st_size : PATH_MAX) + 1);
    ssize_t length = readlink(from.c_str(), text.data(), text.size());
    if (length < 0) {
        SetLastErrorForPath(from);
        return false;
    }
    if (static_cast<size_t>(length) == text.size()) {
        return Fail(kErrorFilenameExcedRange); // the link grew meanwhile
    }
    if (!TargetAccepts(to, source, existing)) {
        return false;
    }
    ReplacementFile copy;
    if (!copy.CreateLink(to, std::string(text.data(), static_cast<size_t>(length)))) {
        return false;
    }
    const struct timespec times[2] = {source.st_atim, source.st_mtim};
    if (utimensat(AT_FDCWD, copy.Path().c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) {
        SetLastErrorFromErrno();
        return false;
    }
    return CommitCopy(copy, existing);
}

bool CopyOpenRegularFile(const FileHandle& source, const std::string& to, ExistingTarget existing) {
    struct stat status {};
    if (fstat(source.Descriptor(), &status) != 0) {
        SetLastErrorFromErrno();
        return false;
    }
    if (S_ISDIR(status.st_mode)) {
        return Fail(kErrorAccessDenied);
    }
    if (!S_ISREG(status.st_mode)) {
        return Fail(kErrorNotSupported);
    }
    // Held for the whole copy: a writer of the source is refused meanwhile, as it was before. (A
    // file system without locks has no writer holding the file either.)
    if (flock(source.Descriptor(), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        return Fail(kErrorSharingViolation);
    }
    if (!TargetAccepts(to, status, existing)) {
        return false;
    }
    ReplacementFile copy;
    if (!copy.Create(to) || !CopyContent(source, copy.Handle())) {
        return false;
    }
    const struct timespec times[2] = {status.st_atim, status.st_mtim};
    if (fchmod(copy.Handle().Descriptor(), status.st_mode & kPermissionBits) != 0 ||
        futimens(copy.Handle().Descriptor(), times) != 0) {
        SetLastErrorFromErrno();
        return false;
    }
    return CommitCopy(copy, existing);
}

bool CopyRegularFile(const std::string& from, const std::string& to, ExistingTarget existing) {
    FileHandle source(open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)); // a pipe must not block
    if (!source.IsOpen()) {
        SetLastErrorForPath(from);
        return false;
    }
    return CopyOpenRegularFile(source, to, existing);
}

} // namespace

bool CopyOpenFile(int from, const std::string& to, ExistingTarget existing) {
    // A handle of its own, so that the caller's descriptor stays open; the copy starts at the
    // beginning whatever was read of it before.
    FileHandle source(fcntl(from, F_DUPFD_CLOEXEC, 0));
    if (!source.IsOpen() || lseek(source.Descriptor(), 0, SEEK_SET) != 0) {
        SetLastErrorFromErrno();
        return false;
    }
    return CopyOpenRegularFile(source, to, existing);
}

bool CopyFile(const std::string& from, const std::string& to, ExistingTarget existing, SourceLink link) {
    struct stat status {};
    if (link == SourceLink::CopyAsLink && lstat(from.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
        return CopyLink(from, to, status, existing);
    }
    return CopyRegularFile(from, to, existing);
}

bool MoveFileAllowingCopy(const std::string& from, const std::string& to) {
    if (MoveFile(from, to)) {
        return true;
    }
    struct stat status {};
    if (GetLastError() != kErrorNotSameDevice || lstat(from.c_str(), &status) != 0 ||
        S_ISDIR(status.st_mode)) {
        return false;
    }
    if (!CopyFile(from, to, ExistingTarget::Fail, SourceLink::CopyAsLink)) {
        if (GetLastError() == kErrorFileExists) {
            SetLastError(kErrorAlreadyExists); // the move's own code for a target that is there
        }
        return false;
    }
    if (unlink(from.c_str()) != 0) {
        SetLastErrorForPath(from);
        uint32_t code = GetLastError();
        unlink(to.c_str()); // the source stays, so the copy goes: a failed move leaves one file
        SetLastError(code);
        return false;
    }
    return true;
}

} // namespace Platform
