#pragma once

#include <cstdint>
#include <string>

namespace Platform {

// The folder of this user's named kernel objects (shared memory, events, semaphores), which no
// other account can write, so that none can plant or block a name: "larkwheel-objects" in
// /run/user/<uid> when that folder belongs to the user and has mode 0700, else ".larkwheel-objects"
// in the user's home. Both come from the user id and the account's home in the user database, never
// from the environment, so that every process of the user finds the same folder whether it runs in
// a desktop session or under cron, su or ssh.
std::string KernelObjectFolderPath(const std::string& runtimeRoot, uint32_t uid, const std::string& home);

// The folder for the effective user of this process; empty, with the last error set, when the user
// database has no home for it.
std::string KernelObjectFolderPath();

// For a message when a named object cannot be made: "the folder '<path>'" tried, with the rule it
// was chosen by, or, when there is none, why ("no folder (...)"). The last error is left as it was.
std::string KernelObjectFolderText(const std::string& runtimeRoot, uint32_t uid, const std::string& home);
// The same for the effective user of this process.
std::string KernelObjectFolderText();

// A descriptor of the folder, opened (and made with mode 0700 when missing) at the first call and
// kept open, close-on-exec, for the life of the process. The folder must be a folder of this user's
// own that group and others have no access to; -1 with the last error set (kErrorAccessDenied when
// it is not) otherwise. Later calls answer the same descriptor, or try again after a failure.
int KernelObjectFolder();

} // namespace Platform
