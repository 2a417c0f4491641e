/*
 * Turns the platform's fault reports into the sentence the service stops with. Each public
 * function asks Platform for a fault at a path and passes it to Refusal. Refusal answers empty
 * when the fault text is empty. Otherwise it joins the subject, the quoted path, the fault and
 * kRule, and appends a chmod command when the fault says one mends it.
 */
#include "service/core/OwnerOnlyRefusal.h"

#include "platform/files/OwnerOnlyFile.h"

#include <algorithm>
#include <filesystem>

namespace SchedulerService {

namespace {

const char* const kRule =
    "; the service uses only folders and files that belong to the user and that no one else may read "
    "or write.";

// The path as one word of a shell command line.
std::string ShellQuoted(const std::string& path) {
    // Each single quote closes the quoting, adds an escaped quote and reopens it: a'b becomes
    // 'a'\''b'.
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
    // The parent folders are checked only when the folder itself passes, so at most one fault is
    // reported.
    return refusal.empty() ? Refusal(what, path, Platform::ParentFoldersFault(path)) : refusal;
}

std::string FoldersToMakeInRefusal(const std::string& what, const std::string& path) {
    // The first part of the path that is not there: it would be made in the folder above it.
    std::string missing;
    // The walk goes up one part at a time until a part exists. For "/home/u/a/b" where only
    // "/home/u" exists, missing ends as "/home/u/a". max(…,1) turns "/home" into "/", which ends
    // the loop.
    for (std::string part = path; !part.empty() && part != "/";
         part = part.substr(0, std::max<size_t>(part.rfind('/'), 1))) {
        std::error_code failure;
        // With an error_code, a part that cannot be looked at has a type other than not_found. It
        // therefore counts as present and stops the walk.
        if (std::filesystem::symlink_status(part, failure).type() != std::filesystem::file_type::not_found) {
            break;
        }
        missing = part;
    }
    return missing.empty() ? std::string() : Refusal(what, path, Platform::ParentFoldersFault(missing));
}

std::string LinkedPathRefusal(const std::string& what, const std::string& path) {
    return Refusal(what, path, Platform::LinksOnTheWayFault(path));
}

} // namespace SchedulerService
