#include "platform/files/Files.h"

#include "platform/files/FileSharing.h"
#include "platform/files/PathErrors.h"
#include "platform/system/LastError.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

constexpr mode_t kNewFileMode = 0666; // narrowed by the user's umask
// The most one read() or write() call moves on Linux.
constexpr size_t kLargestTransfer = 0x7ffff000;

// Opens, creating the file when it is missing; `created` tells which happened.
int OpenOrCreateDescriptor(const std::string& path, int flags, bool& created) {
    for (;;) {
        int descriptor = open(path.c_str(), flags | O_CREAT | O_EXCL, kNewFileMode);
        if (descriptor >= 0 || errno != EEXIST) {
            created = descriptor >= 0;
            return descriptor;
        }
        descriptor = open(path.c_str(), flags);
        if (descriptor >= 0 || errno != ENOENT) {
            created = false;
            return descriptor;
        }
        // Deleted between the two calls: try again.
    }
}

// Refuses what the original would refuse once the file is open: folders, a read-only file
// opened for writing, a second writer. A reader takes regular files only: a pipe, a device or a
// socket could keep it waiting for a writer or give endless bytes.
uint32_t RefusalOf(int descriptor, FileAccess access, bool created) {
    struct stat status {};
    if (fstat(descriptor, &status) != 0) {
        return Win32ErrorFromErrno(errno);
    }
    if (S_ISDIR(status.st_mode)) {
        return kErrorAccessDenied;
    }
    if (access != FileAccess::ReadWriteSharingRead) {
        return S_ISREG(status.st_mode) ? kErrorSuccess : kErrorNotSupported;
    }
    if (!created && IsReadOnlyMode(status.st_mode)) {
        return kErrorAccessDenied;
    }
    if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        return errno == EWOULDBLOCK ? kErrorSharingViolation : Win32ErrorFromErrno(errno);
    }
    return kErrorSuccess;
}

bool PathExists(const std::string& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0;
}

} // namespace

FileHandle::FileHandle(FileHandle&& other) noexcept : descriptor_(other.descriptor_) {
    other.descriptor_ = -1;
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        Close();
        descriptor_ = other.descriptor_;
        other.descriptor_ = -1;
    }
    return *this;
}

int FileHandle::Release() {
    int descriptor = descriptor_;
    descriptor_ = -1;
    return descriptor;
}

void FileHandle::Close() {
    if (descriptor_ >= 0) {
        close(descriptor_);
        descriptor_ = -1;
    }
}

FileHandle OpenFile(const std::string& path, FileAccess access, FileDisposition disposition) {
    // A reader opens without waiting: opening a pipe that has no writer would block until one comes.
    int flags = (access == FileAccess::ReadWriteSharingRead ? O_RDWR : O_RDONLY | O_NONBLOCK) | O_CLOEXEC;
    bool created = false;
    int descriptor = disposition == FileDisposition::OpenExisting
                         ? open(path.c_str(), flags)
                         : OpenOrCreateDescriptor(path, flags, created);
    if (descriptor < 0) {
        SetLastErrorForPath(path);
        return {};
    }
    FileHandle file(descriptor);
    if (uint32_t refusal = RefusalOf(descriptor, access, created); refusal != kErrorSuccess) {
        SetLastError(refusal);
        return {};
    }
    // A regular file reads alike either way; the flag goes so that the descriptor is an ordinary one.
    if ((flags & O_NONBLOCK) != 0 &&
        fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) != 0) {
        SetLastErrorFromErrno();
        return {};
    }
    // Emptied only now, after the sharing check: a refused open must not destroy the holder's data.
    if (disposition == FileDisposition::CreateAlways && !created && ftruncate(descriptor, 0) != 0) {
        SetLastErrorFromErrno();
        return {};
    }
    if (!created && disposition != FileDisposition::OpenExisting) {
        SetLastError(kErrorAlreadyExists);
    }
    return file;
}

bool ReadFile(const FileHandle& file, void* buffer, size_t count, size_t& done) {
    auto* bytes = static_cast<char*>(buffer);
    done = 0;
    while (done < count) {
        ssize_t got = read(file.Descriptor(), bytes + done, std::min(count - done, kLargestTransfer));
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            SetLastErrorFromErrno();
            return false;
        }
        if (got == 0) {
            break; // end of file
        }
        done += static_cast<size_t>(got);
    }
    return true;
}

bool ReadToEnd(const FileHandle& file, std::string& content) {
    char buffer[65536];
    size_t done = 0;
    do {
        if (!ReadFile(file, buffer, sizeof buffer, done)) {
            return false;
        }
        content.append(buffer, done);
    } while (done == sizeof buffer);
    return true;
}

bool WriteFile(const FileHandle& file, const void* buffer, size_t count, size_t& done) {
    const auto* bytes = static_cast<const char*>(buffer);
    done = 0;
    while (done < count) {
        ssize_t put = write(file.Descriptor(), bytes + done, std::min(count - done, kLargestTransfer));
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Writing through a handle opened for reading only is an access refusal on the original.
            SetLastError(errno == EBADF && file.IsOpen() ? kErrorAccessDenied : Win32ErrorFromErrno(errno));
            return false;
        }
        done += static_cast<size_t>(put);
    }
    return true;
}

bool SetFilePointer(const FileHandle& file, FileOrigin origin) {
    if (lseek(file.Descriptor(), 0, origin == FileOrigin::Begin ? SEEK_SET : SEEK_END) < 0) {
        SetLastErrorFromErrno();
        return false;
    }
    return true;
}

bool SetEndOfFile(const FileHandle& file) {
    off_t position = lseek(file.Descriptor(), 0, SEEK_CUR);
    if (position < 0 || ftruncate(file.Descriptor(), position) != 0) {
        SetLastError(errno == EINVAL || errno == EBADF ? kErrorAccessDenied : Win32ErrorFromErrno(errno));
        return false;
    }
    return true;
}

bool GetFileSize(const FileHandle& file, uint64_t& size) {
    struct stat status {};
    if (fstat(file.Descriptor(), &status) != 0) {
        SetLastErrorFromErrno();
        return false;
    }
    size = static_cast<uint64_t>(status.st_size);
    return true;
}

bool FlushFileBuffers(const FileHandle& file) {
    if (fdatasync(file.Descriptor()) != 0) {
        SetLastErrorFromErrno();
        return false;
    }
    return true;
}

bool MoveFile(const std::string& from, const std::string& to) {
    if (IsHeldByWriter(from)) {
        SetLastError(kErrorSharingViolation);
        return false;
    }
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno == EINVAL || errno == ENOSYS) {
        // A file system without no-replace renames: check first, then rename.
        if (PathExists(to)) {
            SetLastError(kErrorAlreadyExists);
            return false;
        }
        if (rename(from.c_str(), to.c_str()) == 0) {
            return true;
        }
    }
    // A missing name is the source's unless the source is there; then it is the target's folder.
    int err = errno;
    bool sourceThere = PathExists(from);
    errno = err;
    SetLastErrorForPath(sourceThere ? to : from);
    return false;
}

} // namespace Platform
