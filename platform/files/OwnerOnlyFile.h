#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Files and folders that only their owner may read or write: the scheduler's databases hold every
// job script, so they are never readable by other accounts, not even for a moment after creation.
namespace Platform {

// Creates the folder (and its missing parents) with mode 0700 when it does not exist. Answers
// false, with the last error set, when it cannot be made or the path is something else.
bool CreateOwnerOnlyFolder(const std::string& path);

// Creates an empty file with mode 0600 when none exists; an existing file of this user keeps its
// contents and loses any group or other permission bits. Answers false, with the last error set,
// when the file cannot be made, is no regular file, or belongs to another user.
bool CreateOwnerOnlyFile(const std::string& path);

// Makes the file as CreateOwnerOnlyFile does and writes `size` bytes as its whole content, in place:
// for a file that nothing reads before the write is over, such as one a program started after it
// is handed. Unlike WriteWholeFile it replaces no file, so the file system never has to flush the
// content ahead of a rename. False with the last error set when the file cannot be made or written;
// what was written of it then stays.
bool WriteOwnerOnlyFile(const std::string& path, const void* data, size_t size);

// Reads the whole of a regular file that belongs to this user and that group and others may neither
// read nor write, without following a link. False with the last error set: kErrorAccessDenied when
// the file is not such a file, kErrorFileTooLarge when it holds more than `maxBytes`.
bool ReadOwnerOnlyFile(const std::string& path, std::string& content, uint64_t maxBytes = UINT64_MAX);

// These functions open an existing file only once it is known to be a regular file: a FIFO, a
// device or a socket in its place is refused (kErrorAccessDenied) without being opened, so that
// neither a read nor a write can wait for a peer that never comes.

// Why another account could change what lies at the path, as words that follow the path in a
// sentence ("is a symbolic link"); empty when only this user can. Here and below, what a group may
// do counts as the owner's own when the group is the owner's alone (GroupIsOwnersAlone), and a
// fault in the mode names who besides the owner it lets in. The path itself is examined
// without following a link: a folder must be a folder and a file a regular file, owned by this user
// and writable by neither group nor others, as ssh demands of its key files.
std::string OwnerOnlyFolderFault(const std::string& path);
std::string OwnerOnlyFileFault(const std::string& path);

// The same for what holds secrets (the scheduler's data, every job script among them): group and
// others may not even read it, nor list or enter a folder, as ssh demands of a private key.
struct PrivateEntryFault {
    std::string text;           // as above; empty when there is no fault
    bool mendedByChmod = false; // the fault lies in the permission bits alone
};
PrivateEntryFault PrivateFolderFault(const std::string& path);
PrivateEntryFault PrivateFileFault(const std::string& path);

// Why another account could put something else in the path's place: each folder above it (links
// resolved) must belong to this user or to root and be writable by no one else, unless it is sticky
// (there no one may rename or remove another's entries). Empty when none could; a folder another
// account may write is named with the chmod that mends it.
std::string ParentFoldersFault(const std::string& path);

// Why another account could have chosen where the path leads: a symbolic link on the way (the path
// as written, each link followed in turn) that belongs to another user than this one or root, or
// that lies in a folder another user may change (as ParentFoldersFault judges a folder). Empty when
// no link is such a link; the path's missing part, if any, is not examined.
std::string LinksOnTheWayFault(const std::string& path);

} // namespace Platform
