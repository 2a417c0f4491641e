#include "platform/files/PublishedFile.h"

#include "platform/files/Files.h"
#include "platform/files/OwnerOnlyFile.h"
#include "platform/files/OwnerOnlyPermissions.h"
#include "platform/system/LastError.h"
#include "platform/system/SystemRandom.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

constexpr int kNameAttempts = 16;

// Of the user's own and not writable by group or others.
bool OwnedAndClosed(const struct stat& info) {
    return info.st_uid == CurrentUserOnly().ownerUid && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The folder, opened without following a link, when it is a folder of the user's own that no one
// else may write; a closed handle with the last error set otherwise.
FileHandle OpenTrustedFolder(const std::string& path, bool create) {
    // Nor may another account change a folder above it, where it could put a folder of its own in
    // this one's place.
    if (!ParentFoldersFault(path).empty() || !LinksOnTheWayFault(path).empty()) {
        SetLastError(kErrorAccessDenied);
        return FileHandle();
    }
    if (create && mkdir(path.c_str(), CurrentUserOnly().folderMode) != 0 && errno != EEXIST) {
        SetLastErrorFromErrno();
        return FileHandle();
    }
    FileHandle folder(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.IsOpen()) {
        SetLastError(errno == ELOOP || errno == ENOTDIR ? kErrorAccessDenied : Win32ErrorFromErrno(errno));
        return folder;
    }
    struct stat info {};
    if (fstat(folder.Descriptor(), &info) != 0 || !OwnedAndClosed(info)) {
        SetLastError(kErrorAccessDenied);
        return FileHandle();
    }
    return folder;
}

bool WriteAll(int descriptor, const std::string& content) {
    size_t done = 0;
    while (done < content.size()) {
        const ssize_t written = write(descriptor, content.data() + done, content.size() - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            if (written == 0) {
                errno = EIO;
            }
            SetLastErrorFromErrno();
            return false;
        }
        done += static_cast<size_t>(written);
    }
    return true;
}

// A new file of a fresh hidden name in the folder, made exclusively (no link, no file of another's
// can be in its place); -1 with the last error set when none can be made.
int CreateTemporary(int folder, const std::string& name, std::string& temporary) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        uint64_t random = 0;
        if (!FillWithSystemRandom(&random, sizeof random)) {
            return -1;
        }
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, ".%016llx", static_cast<unsigned long long>(random));
        temporary = "." + name + suffix;
        const int descriptor =
            openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                   CurrentUserOnly().fileMode);
        if (descriptor >= 0 || errno != EEXIST) {
            if (descriptor < 0) {
                SetLastErrorFromErrno();
            }
            return descriptor;
        }
    }
    SetLastError(kErrorAlreadyExists);
    return -1;
}

} // namespace

bool PublishFile(const std::string& folder, const std::string& name, const std::string& content) {
    FileHandle directory = OpenTrustedFolder(folder, true);
    if (!directory.IsOpen()) {
        return false;
    }
    std::string temporary;
    FileHandle file(CreateTemporary(directory.Descriptor(), name, temporary));
    if (!file.IsOpen()) {
        return false;
    }
    bool done = WriteAll(file.Descriptor(), content);
    file.Close();
    // Within the folder opened and checked above, whatever its path leads to by now.
    if (done &&
        renameat(directory.Descriptor(), temporary.c_str(), directory.Descriptor(), name.c_str()) != 0) {
        SetLastErrorFromErrno();
        done = false;
    }
    if (!done) {
        unlinkat(directory.Descriptor(), temporary.c_str(), 0);
    }
    return done;
}

bool ReadPublishedFile(const std::string& folder, const std::string& name, std::string& content) {
    content.clear();
    FileHandle directory = OpenTrustedFolder(folder, false);
    if (!directory.IsOpen()) {
        return false;
    }
    // Non-blocking: nothing but a regular file is read, and a FIFO in its place must not hold the
    // reader up before the check.
    FileHandle file(
        openat(directory.Descriptor(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.IsOpen()) {
        SetLastError(errno == ELOOP ? kErrorAccessDenied : Win32ErrorFromErrno(errno));
        return false;
    }
    struct stat info {};
    if (fstat(file.Descriptor(), &info) != 0 || !S_ISREG(info.st_mode) || !OwnedAndClosed(info)) {
        SetLastError(kErrorAccessDenied);
        return false;
    }
    if (!ReadToEnd(file, content)) {
        return false;
    }
    return true;
}

void RemovePublishedFile(const std::string& folder, const std::string& name) {
    FileHandle directory = OpenTrustedFolder(folder, false);
    if (directory.IsOpen()) {
        unlinkat(directory.Descriptor(), name.c_str(), 0);
    }
}

} // namespace Platform
