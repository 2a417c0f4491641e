#include "service/core/OwnerOnlyRefusal.h"

#include "platform/files/OwnerOnlyFile.h"

namespace SchedulerService {

namespace {

const char* const kRule =
    "; the service uses only folders and files that belong to the user and that no one else may read "
    "or write.";

// The path as one word of a shell command line.
std::string ShellQuoted(const std::string& path) {
    std::string quoted = "'";
    for (char c : path) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

std::string Refusal(const std::string& what, const std::string& path, const std::string& fault) {
    if (fault.empty()) {
        return {};
    }
    return what + " '" + path + "' " + fault + kRule;
}

std::string Refusal(const std::string& what, const std::string& path,
                    const Platform::PrivateEntryFault& fault, const char* mode) {
    std::string refusal = Refusal(what, path, fault.text);
    if (fault.mendedByChmod) {
        refusal += std::string(" To mend it: chmod ") + mode + " " + ShellQuoted(path);
    }
    return refusal;
}

} // namespace

std::string OwnerOnlyFolderRefusal(const std::string& what, const std::string& path) {
    return Refusal(what, path, Platform::PrivateFolderFault(path), "700");
}

std::string OwnerOnlyFileRefusal(const std::string& what, const std::string& path) {
    return Refusal(what, path, Platform::PrivateFileFault(path), "600");
}

std::string OwnerOnlyFolderTreeRefusal(const std::string& what, const std::string& path) {
    std::string refusal = OwnerOnlyFolderRefusal(what, path);
    return refusal.empty() ? Refusal(what, path, Platform::ParentFoldersFault(path)) : refusal;
}

std::string LinkedPathRefusal(const std::string& what, const std::string& path) {
    return Refusal(what, path, Platform::LinksOnTheWayFault(path));
}

} // namespace SchedulerService
