#include "service/core/OwnerOnlyRefusal.h"

#include "platform/OwnerOnlyFile.h"

namespace SchedulerService {

namespace {

std::string Refusal(const std::string& what, const std::string& path, const std::string& fault) {
    if (fault.empty()) {
        return {};
    }
    return what + " '" + path + "' " + fault +
           "; the service uses only folders and files that belong to the user and that no one else "
           "may write.";
}

} // namespace

std::string OwnerOnlyFolderRefusal(const std::string& what, const std::string& path) {
    return Refusal(what, path, Platform::OwnerOnlyFolderFault(path));
}

std::string OwnerOnlyFileRefusal(const std::string& what, const std::string& path) {
    return Refusal(what, path, Platform::OwnerOnlyFileFault(path));
}

std::string OwnerOnlyFolderTreeRefusal(const std::string& what, const std::string& path) {
    std::string refusal = OwnerOnlyFolderRefusal(what, path);
    return refusal.empty() ? Refusal(what, path, Platform::ParentFoldersFault(path)) : refusal;
}

} // namespace SchedulerService
