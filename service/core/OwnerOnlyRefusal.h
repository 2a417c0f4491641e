#pragma once

#include <string>

namespace SchedulerService {

// The service trusts only folders and files that are the user's own, and keeps them the user's
// alone: another account that could write one of them could make the service run its script as
// this user, and one that could read one would read every job script (passwords among them). Each
// of these answers why `what` ("The data folder") at `path` is refused, as the sentence the service
// stops with (with the chmod that mends it, where one does), or empty when it is the user's alone.
std::string OwnerOnlyFolderRefusal(const std::string& what, const std::string& path);
std::string OwnerOnlyFileRefusal(const std::string& what, const std::string& path);
// The same for the folder, and for every folder above it, which others may read but not change.
std::string OwnerOnlyFolderTreeRefusal(const std::string& what, const std::string& path);
// Why `what` at `path`, a folder still to be made (in part or whole), is refused before anything of
// it is made: the folder its first missing part would be made in, and every folder above that one,
// must be ones others may read but not change. Empty when they are, or when nothing is missing.
std::string FoldersToMakeInRefusal(const std::string& what, const std::string& path);
// Why `what` at `path`, as written, is refused for a link on the way another account could have
// chosen; empty when there is none.
std::string LinkedPathRefusal(const std::string& what, const std::string& path);

} // namespace SchedulerService
