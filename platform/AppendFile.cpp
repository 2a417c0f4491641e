/*
 * Opens a file for appending and records its identity (device, inode number and size) at the
 * moment of opening, and reads the same identity for a path without following a final symbolic
 * link, so both have one form to compare. Open closes any earlier file first, so after a failed
 * Open no file is open.
 */
#include "platform/AppendFile.h"

#include "platform/LastError.h"
#include "platform/PathErrors.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace Platform {

namespace {

constexpr mode_t kNewFileMode = 0666; // narrowed by the user's umask

FileIdentity IdentityOf(const struct stat& status) {
    FileIdentity identity;
    identity.device = static_cast<uint64_t>(status.st_dev);
    identity.number = static_cast<uint64_t>(status.st_ino);
    identity.size = static_cast<uint64_t>(status.st_size);
    return identity;
}

} // namespace

bool GetPathIdentity(const std::string& path, FileIdentity& identity) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) {
        SetLastErrorForPath(path);
        return false;
    }
    identity = IdentityOf(status);
    return true;
}

bool AppendFile::Open(const std::string& path) {
    Close();
    // O_NOFOLLOW makes the open fail when the last path component is a symbolic link; O_CREAT
    // creates a missing file, and O_APPEND makes each write go to the current end.
    FileHandle file(open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, kNewFileMode));
    if (!file.IsOpen()) {
        SetLastErrorForPath(path);
        return false;
    }
    struct stat status {};
    if (fstat(file.Descriptor(), &status) != 0) {
        SetLastErrorFromErrno();
        return false;
    }
    // The identity comes from the descriptor, not the path, so it describes the file actually
    // opened even if the name changed meanwhile.
    identity_ = IdentityOf(status);
    file_ = std::move(file);
    return true;
}

bool AppendFile::Append(const void* data, size_t size) {
    size_t done = 0;
    return WriteFile(file_, data, size, done);
}

} // namespace Platform
