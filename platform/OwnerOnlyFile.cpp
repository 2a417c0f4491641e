#include "platform/OwnerOnlyFile.h"

#include "platform/Files.h"
#include "platform/LastError.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

bool Fail() {
    SetLastErrorFromErrno();
    return false;
}

bool FailWith(uint32_t code) {
    SetLastError(code);
    return false;
}

bool MakeOneFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0700) == 0 || errno == EEXIST) {
        struct stat info {};
        if (stat(path.c_str(), &info) != 0) {
            return Fail();
        }
        return S_ISDIR(info.st_mode) ? true : FailWith(kErrorDirectory);
    }
    return Fail();
}

std::string ModeText(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// Why the entry that lstat described is not this user's own, or empty.
std::string OwnershipFault(const struct stat& info) {
    if (info.st_uid != geteuid()) {
        return "belongs to another user (uid " + std::to_string(info.st_uid) + ")";
    }
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return "may be written by group or others (mode " + ModeText(info.st_mode) + ")";
    }
    return {};
}

// Examines the entry itself, a link included; empty with `info` filled when that works.
std::string EntryFault(const std::string& path, struct stat& info) {
    if (lstat(path.c_str(), &info) != 0) {
        return std::string("cannot be examined (") + std::strerror(errno) + ")";
    }
    if (S_ISLNK(info.st_mode)) {
        return "is a symbolic link";
    }
    return {};
}

} // namespace

bool ReadOwnerOnlyFile(const std::string& path, std::string& content) {
    content.clear();
    FileHandle file(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (!file.IsOpen()) {
        return errno == ELOOP ? FailWith(kErrorAccessDenied) : Fail();
    }
    struct stat info {};
    if (fstat(file.Descriptor(), &info) != 0) {
        return Fail();
    }
    if (!S_ISREG(info.st_mode) || info.st_uid != geteuid() || (info.st_mode & 077) != 0) {
        return FailWith(kErrorAccessDenied);
    }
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

std::string OwnerOnlyFolderFault(const std::string& path) {
    struct stat info {};
    std::string fault = EntryFault(path, info);
    if (fault.empty() && !S_ISDIR(info.st_mode)) {
        fault = "is not a folder";
    }
    return fault.empty() ? OwnershipFault(info) : fault;
}

std::string OwnerOnlyFileFault(const std::string& path) {
    struct stat info {};
    std::string fault = EntryFault(path, info);
    if (fault.empty() && !S_ISREG(info.st_mode)) {
        fault = "is not a regular file";
    }
    return fault.empty() ? OwnershipFault(info) : fault;
}

std::string ParentFoldersFault(const std::string& path) {
    std::string parent = path.substr(0, path.find_last_of('/'));
    char resolved[PATH_MAX];
    if (realpath(parent.empty() ? "/" : parent.c_str(), resolved) == nullptr) {
        return std::string("lies in a folder that cannot be examined (") + std::strerror(errno) + ")";
    }
    // From the resolved folder up to the root, each in turn.
    for (std::string folder = resolved; !folder.empty();
         folder = folder == "/" ? std::string() : folder.substr(0, std::max<size_t>(folder.rfind('/'), 1))) {
        struct stat info {};
        if (stat(folder.c_str(), &info) != 0) {
            return "lies in '" + folder + "', which cannot be examined (" + std::strerror(errno) + ")";
        }
        const bool ownedSafely = info.st_uid == geteuid() || info.st_uid == 0;
        const bool writableByOthers =
            (info.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (info.st_mode & S_ISVTX) == 0;
        if (!ownedSafely || writableByOthers) {
            return "lies in '" + folder + "', which another user may change (owner uid " +
                   std::to_string(info.st_uid) + ", mode " + ModeText(info.st_mode) + ")";
        }
    }
    return {};
}

bool CreateOwnerOnlyFolder(const std::string& path) {
    if (path.empty()) {
        return FailWith(kErrorPathNotFound);
    }
    // Each missing parent is made in turn; existing ones are left as they are.
    for (std::string::size_type slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        if (!MakeOneFolder(path.substr(0, slash))) {
            return false;
        }
    }
    return MakeOneFolder(path);
}

namespace {

// Opens the file for writing as an owner-only file (see CreateOwnerOnlyFile); -1 with the last error
// set when it cannot be.
int OpenOwnerOnlyFile(const std::string& path) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        Fail();
        return -1;
    }
    struct stat info {};
    bool ok = fstat(fd, &info) == 0;
    if (ok && (!S_ISREG(info.st_mode) || info.st_uid != geteuid())) {
        close(fd);
        FailWith(kErrorAccessDenied);
        return -1;
    }
    if (ok && (info.st_mode & 077) != 0) {
        ok = fchmod(fd, info.st_mode & 0700) == 0;
    }
    if (!ok) {
        Fail();
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

bool CreateOwnerOnlyFile(const std::string& path) {
    int fd = OpenOwnerOnlyFile(path);
    if (fd < 0) {
        return false;
    }
    close(fd);
    return true;
}

bool WriteOwnerOnlyFile(const std::string& path, const void* data, size_t size) {
    // Emptied only once it is known to be this user's own file.
    int fd = OpenOwnerOnlyFile(path);
    if (fd < 0) {
        return false;
    }
    // Emptied only when it holds something: on ext4 a truncation, even of an empty file, makes the
    // close write the new content out to the disk at once, which a run's new file never needs.
    struct stat info {};
    bool ok = fstat(fd, &info) == 0 && (info.st_size == 0 || ftruncate(fd, 0) == 0);
    const char* next = static_cast<const char*>(data);
    while (ok && size > 0) {
        ssize_t written = write(fd, next, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written == 0) {
            errno = EIO;
        }
        ok = written > 0;
        next += ok ? written : 0;
        size -= ok ? static_cast<size_t>(written) : 0;
    }
    if (!ok) {
        SetLastErrorFromErrno();
    }
    close(fd);
    return ok;
}

} // namespace Platform
