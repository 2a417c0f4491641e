#pragma once

#include "platform/files/Files.h"

#include <cstddef>
#include <cstdint>
#include <string>

// A file kept open for appending, for writers that add to one file over and over (the helper log)
// and must notice cheaply when the name has been given to another file meanwhile. Paths are UTF-8.
// Failing calls set the thread's last error.
namespace Platform {

// Which file a name leads to, and its size. Two names of one file have the same device and number.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t number = 0;
    uint64_t size = 0;

    bool IsSameFile(const FileIdentity& other) const {
        return device == other.device && number == other.number;
    }
};

// The identity of the entry at `path` itself: a symbolic link there is described, not followed.
// False when nothing is there.
bool GetPathIdentity(const std::string& path, FileIdentity& identity);

// An open file that every Append writes to at its end. Move-only; closed when the object goes.
class AppendFile {
public:
    // Opens the file, creating it when missing. A symbolic link in place of the file is refused
    // (ERROR_CANT_RESOLVE_FILENAME) rather than followed. What is found there is written only when it
    // is a regular file of this user's own with no other name: another account's file, a FIFO (whose
    // opening never waits for a reader), a device or a hard link another account made is refused
    // (ERROR_ACCESS_DENIED), so that nothing is written through what another account placed in a
    // folder it may write. Refused() then says why. Programs this process starts do not inherit the
    // handle.
    bool Open(const std::string& path);
    // Why the last Open refused what lies at its path, as words that follow the path ("belongs to
    // another user (uid 1001)", "is not a regular file", "is a symbolic link", "is a folder"),
    // whatever kind of entry took the name; empty after an Open that succeeded or failed for another
    // reason (a missing folder, no right to create the file or to write the user's own).
    const std::string& Refused() const { return refused_; }
    void Close() { file_.Close(); }
    bool IsOpen() const { return file_.IsOpen(); }

    // Appends the bytes with one write: appends of several handles and processes never overwrite
    // one another, and what others append meanwhile is never overwritten.
    bool Append(const void* data, size_t size);

    // The file as it was opened (its size then). It stays this file when its name moves on.
    const FileIdentity& Identity() const { return identity_; }

private:
    FileHandle file_;
    FileIdentity identity_;
    std::string refused_;
};

// Appends the bytes with one write to the end of the file, creating it when missing. Appends of
// several processes never overwrite one another. A symbolic link in place of the file is refused
// (ERROR_CANT_RESOLVE_FILENAME) rather than followed. A writer that appends again and again keeps
// an AppendFile open instead.
bool AppendToFile(const std::string& path, const void* data, size_t size);

} // namespace Platform
