#pragma once

#include <string>

// Small files by which a process tells the user's other processes something (where a service keeps
// its data), in a folder of the user's own that no one else may write. Another account must not be
// able to redirect any of it: the folder is opened without following a link and checked before a
// file in it is touched, as is every folder above it (links resolved, and no link of another's on
// the way), which no one else may change, every file in it is reached through that open folder, a file is
// written under a new temporary name (made with O_EXCL) in the folder and renamed into place, and nothing is
// read or removed through a link.
namespace Platform {

// Writes `content` as the whole of the file `name` in `folder`, making the folder (mode 0700) when
// it is missing; a reader sees the old file or the new one, never part of one. False with the last
// error set: kErrorAccessDenied when the folder is a link, is not the user's own or may be written
// by others.
bool PublishFile(const std::string& folder, const std::string& name, const std::string& content);

// The whole of the file `name` in `folder`, both checked as PublishFile leaves them (the file a
// regular file of the user's own that others may not write). False with the last error set when
// there is no such file.
bool ReadPublishedFile(const std::string& folder, const std::string& name, std::string& content);

// Removes the file `name` from `folder`; nothing when either is missing or is not as PublishFile
// leaves it.
void RemovePublishedFile(const std::string& folder, const std::string& name);

} // namespace Platform
