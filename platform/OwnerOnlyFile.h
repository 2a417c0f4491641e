#pragma once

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

} // namespace Platform
