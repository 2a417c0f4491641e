#include "platform/files/OwnerOnlyFile.h"

#include "platform/files/Files.h"
#include "platform/files/OthersPermission.h"
#include "platform/system/LastError.h"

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
    if (const mode_t open = OthersPermission(info, S_IWGRP | S_IWOTH); open != 0) {
        return "may be written by " + OthersPermissionText(info, open);
    }
    return {};
}

// Why another account may look into the entry that lstat described, or empty.
std::string ReadableFault(const struct stat& info) {
    const mode_t open = OthersPermission(info, S_IRWXG | S_IRWXO);
    if (open == 0) {
        return {};
    }
    return std::string(S_ISDIR(info.st_mode) ? "may be listed or entered" : "may be read") + " by " +
           OthersPermissionText(info, open);
}

// What the entry is, as words that follow "is".
std::string KindText(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISREG(mode)) {
        return "a regular file";
    }
    if (S_ISFIFO(mode)) {
        return "a FIFO";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    return S_ISSOCK(mode) ? "a socket" : "of an unknown kind";
}

// Examines the entry itself, a link included, and refuses any other kind than `folder` asks for;
// empty with `info` filled when that works.
std::string EntryFault(const std::string& path, bool folder, struct stat& info) {
    if (lstat(path.c_str(), &info) != 0) {
        return std::string("cannot be examined (") + std::strerror(errno) + ")";
    }
    if (S_ISLNK(info.st_mode)) {
        return "is a symbolic link";
    }
    if (folder ? !S_ISDIR(info.st_mode) : !S_ISREG(info.st_mode)) {
        return "is " + KindText(info.st_mode) + (folder ? ", not a folder" : ", not a regular file");
    }
    return {};
}

PrivateEntryFault PrivateFault(const std::string& path, bool folder) {
    struct stat info {};
    if (std::string fault = EntryFault(path, folder, info); !fault.empty()) {
        return {fault, false};
    }
    if (std::string fault = OwnershipFault(info); !fault.empty()) {
        return {fault, info.st_uid == geteuid()};
    }
    std::string fault = ReadableFault(info);
    return {fault, !fault.empty()};
}

// Opens an existing regular file with `flags` without ever opening anything else: what lies at the
// path is first looked at through an O_PATH descriptor, which opens no FIFO and no device, and the
// file then opened must be that very one. The descriptor, with `info` filled; -1 with the last error
// set (kErrorAccessDenied for a link or another kind of file) otherwise.
int OpenRegularFile(const std::string& path, int flags, struct stat& info) {
    struct stat seen {};
    const int probe = open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (probe < 0) {
        Fail();
        return -1;
    }
    const bool examined = fstat(probe, &seen) == 0;
    close(probe);
    if (!examined || !S_ISREG(seen.st_mode)) {
        examined ? FailWith(kErrorAccessDenied) : Fail();
        return -1;
    }
    // Non-blocking, should a FIFO have taken the file's place meanwhile.
    const int descriptor = open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        errno == ELOOP ? FailWith(kErrorAccessDenied) : Fail();
        return -1;
    }
    if (fstat(descriptor, &info) != 0 || info.st_dev != seen.st_dev || info.st_ino != seen.st_ino ||
        !S_ISREG(info.st_mode)) {
        close(descriptor);
        FailWith(kErrorAccessDenied);
        return -1;
    }
    return descriptor;
}

} // namespace

bool ReadOwnerOnlyFile(const std::string& path, std::string& content, uint64_t maxBytes) {
    content.clear();
    struct stat info {};
    FileHandle file(OpenRegularFile(path, O_RDONLY, info));
    if (!file.IsOpen()) {
        return false;
    }
    if (info.st_uid != geteuid() || OthersPermission(info, S_IRWXG | S_IRWXO) != 0) {
        return FailWith(kErrorAccessDenied);
    }
    // Only the user writes the file: its size now is the size read, unless it grows meanwhile.
    if (static_cast<uint64_t>(info.st_size) > maxBytes) {
        return FailWith(kErrorFileTooLarge);
    }
    if (!ReadToEnd(file, content)) {
        return false;
    }
    if (content.size() > maxBytes) {
        content.clear();
        return FailWith(kErrorFileTooLarge);
    }
    return true;
}

std::string OwnerOnlyFolderFault(const std::string& path) {
    struct stat info {};
    std::string fault = EntryFault(path, true, info);
    return fault.empty() ? OwnershipFault(info) : fault;
}

std::string OwnerOnlyFileFault(const std::string& path) {
    struct stat info {};
    std::string fault = EntryFault(path, false, info);
    return fault.empty() ? OwnershipFault(info) : fault;
}

PrivateEntryFault PrivateFolderFault(const std::string& path) {
    return PrivateFault(path, true);
}

PrivateEntryFault PrivateFileFault(const std::string& path) {
    return PrivateFault(path, false);
}

namespace {

// Why another account may change the folder that stat described (see ParentFoldersFault), or empty.
std::string FolderChangeFault(const std::string& folder, const struct stat& info) {
    if (info.st_uid != geteuid() && info.st_uid != 0) {
        return "'" + folder + "', which another user may change (owner uid " + std::to_string(info.st_uid) +
               ", mode " + ModeText(info.st_mode) + ")";
    }
    // In a sticky folder no one renames or removes another's entries.
    if ((info.st_mode & S_ISVTX) != 0) {
        return {};
    }
    if (const mode_t open = OthersPermission(info, S_IWGRP | S_IWOTH); open != 0) {
        return "'" + folder + "', which may be changed by " + OthersPermissionText(info, open, folder);
    }
    return {};
}

} // namespace

std::string LinksOnTheWayFault(const std::string& path) {
    std::string reached; // the part of the path examined so far, its links resolved; "" is the root
    for (size_t begin = 0; begin < path.size();) {
        size_t end = path.find('/', begin);
        end = end == std::string::npos ? path.size() : end;
        const std::string name = path.substr(begin, end - begin);
        begin = end + 1;
        if (name.empty() || name == ".") {
            continue;
        }
        const std::string next = reached + "/" + name;
        struct stat info {};
        if (lstat(next.c_str(), &info) != 0) {
            return {}; // nothing more is there yet
        }
        if (!S_ISLNK(info.st_mode)) {
            reached = next;
            continue;
        }
        if (info.st_uid != geteuid() && info.st_uid != 0) {
            return "is reached through the symbolic link '" + next + "' of another user (uid " +
                   std::to_string(info.st_uid) + ")";
        }
        struct stat holder {};
        const std::string folder = reached.empty() ? "/" : reached;
        if (stat(folder.c_str(), &holder) != 0) {
            return "is reached through '" + folder + "', which cannot be examined (" + std::strerror(errno) +
                   ")";
        }
        if (std::string fault = FolderChangeFault(folder, holder); !fault.empty()) {
            return "is reached through the symbolic link '" + next + "' in " + fault;
        }
        char resolved[PATH_MAX];
        if (realpath(next.c_str(), resolved) == nullptr) {
            return {}; // a link to nothing (yet): nothing is reached through it
        }
        reached = std::strcmp(resolved, "/") == 0 ? "" : resolved;
    }
    return {};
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
        if (std::string fault = FolderChangeFault(folder, info); !fault.empty()) {
            return "lies in " + fault;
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
    // A file made here is a regular file with mode 0600 at most.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
        return fd;
    }
    if (errno != EEXIST) {
        Fail();
        return -1;
    }
    struct stat info {};
    fd = OpenRegularFile(path, O_WRONLY, info);
    if (fd < 0) {
        return -1;
    }
    if (info.st_uid != geteuid()) {
        close(fd);
        FailWith(kErrorAccessDenied);
        return -1;
    }
    if ((info.st_mode & 077) != 0 && fchmod(fd, info.st_mode & 0700) != 0) {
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
