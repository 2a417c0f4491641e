#pragma once

#include <string>

namespace SchedulerService {

// The service trusts only folders and files that are the user's own: another account that could
// write one of them could make the service run its script as this user. Each of these answers why
// `what` ("The data folder") at `path` is refused, as the sentence the service stops with, or empty
// when it is the user's own.
std::string OwnerOnlyFolderRefusal(const std::string& what, const std::string& path);
std::string OwnerOnlyFileRefusal(const std::string& what, const std::string& path);
// The same for the folder and every folder above it.
std::string OwnerOnlyFolderTreeRefusal(const std::string& what, const std::string& path);

} // namespace SchedulerService
