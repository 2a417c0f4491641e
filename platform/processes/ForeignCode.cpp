/*
 * Judges whether the code at a path, or a folder searched for programs, could have been put or
 * changed by an account other than this user and root, answering a sentence fragment, empty when
 * none. WalkToCode resolves the path itself, one component at a time from "/": FolderFault checks
 * each folder passed, each link's owner is checked, and ForeignFileFault checks the final file. A
 * link's target components are pushed to the front of the queue still to walk.
 * ForeignProgramFolderFault reuses the walk to check the folders, then judges the folder itself
 * without the sticky exemption.
 */
#include "platform/processes/ForeignCode.h"

#include "platform/files/OthersPermission.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <deque>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

// As many links as the kernel follows in one path before it gives up (ELOOP).
constexpr int kMostLinks = 40;

std::string ModeText(mode_t mode) {
    char text[8];
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits, so a world-writable
    // sticky folder prints as 1777; eight bytes hold the four digits and the terminator.
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// The owner must be the effective user or root.
bool OwnedSafely(const struct stat& info) {
    return info.st_uid == geteuid() || info.st_uid == 0;
}

// Why another account could change the entries of the folder, or empty.
std::string FolderFault(const std::string& folder, const struct stat& info) {
    if (!S_ISDIR(info.st_mode)) {
        return "lies below '" + folder + "', which is not a folder";
    }
    if (!OwnedSafely(info)) {
        return "lies in '" + folder + "', which another user may change (owner uid " +
               std::to_string(info.st_uid) + ", mode " + ModeText(info.st_mode) + ")";
    }
    // In a sticky folder no one renames or removes another's entries.
    if ((info.st_mode & S_ISVTX) != 0) {
        return {};
    }
    // A non-zero answer holds the group or other write bits that let another account write, which
    // the text then names.
    if (const mode_t open = OthersPermission(info, S_IWGRP | S_IWOTH); open != 0) {
        return "lies in '" + folder + "', which may be changed by " +
               OthersPermissionText(info, open, folder);
    }
    return {};
}

} // namespace

std::string ForeignFileFault(const std::string& path, const struct stat& info) {
    if (!S_ISREG(info.st_mode)) {
        return "is not a regular file";
    }
    if (!OwnedSafely(info)) {
        return "belongs to another user (uid " + std::to_string(info.st_uid) + ")";
    }
    if (const mode_t open = OthersPermission(info, S_IWGRP | S_IWOTH); open != 0) {
        return "may be written by " + OthersPermissionText(info, open, path);
    }
    return {};
}

namespace {

// Splits on '/' and drops empty pieces, so "/a//b/" gives {"a", "b"} and "/" gives none.
std::deque<std::string> Components(const std::string& path) {
    std::deque<std::string> components;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) {
            slash = path.size();
        }
        if (slash > start) {
            components.push_back(path.substr(start, slash - start));
        }
        start = slash + 1;
    }
    return components;
}

// Joining at the root avoids a double slash: "/" and "etc" give "/etc".
std::string Join(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// "/usr/lib" gives "/usr", while "/usr" and "/" both give "/", so ".." at the root stays there, as
// the kernel keeps it.
std::string Parent(const std::string& folder) {
    size_t slash = folder.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : folder.substr(0, slash);
}

} // namespace

std::string ForeignCodeFault(const std::string& path) {
    return WalkToCode(path).fault;
}

ForeignCodeWalk WalkToCode(const std::string& path) {
    ForeignCodeWalk walk;
    // Each early return carries whatever the walk recorded before the fault, such as systemError.
    auto fault = [&walk](std::string text) {
        walk.fault = std::move(text);
        return walk;
    };
    if (path.empty() || path.front() != '/') {
        return fault("is not an absolute path");
    }
    struct stat info {};
    // No component names the root, so it is examined here before the walk.
    if (lstat("/", &info) != 0) {
        return fault(std::string("lies in '/', which cannot be examined (") + std::strerror(errno) + ")");
    }
    if (std::string folderFault = FolderFault("/", info); !folderFault.empty()) {
        return fault(folderFault);
    }
    // The folder reached so far, with every link on the way resolved and examined.
    std::string folder = "/";
    std::deque<std::string> rest = Components(path);
    int links = 0;
    while (!rest.empty()) {
        const std::string name = rest.front();
        rest.pop_front();
        // "." and ".." are applied to the folder reached so far, which has no links left, so ".."
        // after a link leads to the parent of the link's target folder.
        if (name == ".") {
            continue;
        }
        if (name == "..") {
            folder = Parent(folder);
            continue;
        }
        const std::string entry = Join(folder, name);
        // lstat does not follow a link, so each link is seen and examined here before its target
        // is walked.
        if (lstat(entry.c_str(), &info) != 0) {
            walk.systemError = errno;
            const std::string reason = std::strerror(errno);
            return fault(entry == path ? "cannot be examined (" + reason + ")"
                                       : "is reached through '" + entry + "', which cannot be examined (" +
                                             reason + ")");
        }
        if (S_ISLNK(info.st_mode)) {
            if (!OwnedSafely(info)) {
                return fault("is reached through the link '" + entry + "', which another user owns (uid " +
                             std::to_string(info.st_uid) + ")");
            }
            // Every link met counts, so the forty-first ends the walk.
            if (++links > kMostLinks) {
                return fault("is reached through too many links");
            }
            char target[PATH_MAX];
            // The target is not terminated, so only `length` bytes are used; a relative target is
            // walked from the link's own folder because `folder` is left unchanged.
            ssize_t length = readlink(entry.c_str(), target, sizeof target - 1);
            if (length < 0) {
                return fault("is reached through the link '" + entry + "', which cannot be read (" +
                             std::strerror(errno) + ")");
            }
            std::deque<std::string> targetComponents =
                Components(std::string(target, static_cast<size_t>(length)));
            rest.insert(rest.begin(), targetComponents.begin(), targetComponents.end());
            if (target[0] == '/') {
                folder = "/";
            }
            continue;
        }
        // The last component that is not a link is the file; its identity is recorded along with
        // whatever ForeignFileFault answers.
        if (rest.empty()) {
            walk.fault = ForeignFileFault(entry, info);
            walk.resolved = entry;
            walk.device = info.st_dev;
            walk.number = info.st_ino;
            return walk;
        }
        // A component that is not the last must be a folder that passes FolderFault.
        if (std::string folderFault = FolderFault(entry, info); !folderFault.empty()) {
            return fault(folderFault);
        }
        folder = entry;
    }
    // The components ran out without reaching a file: the path ended in a folder, ".", "..", or
    // was "/".
    return fault("is a folder");
}

std::string ForeignProgramFolderFault(const std::string& folder) {
    // Walked to its end, every folder on the way examined: "." ends the walk in the folder itself.
    const ForeignCodeWalk walk = WalkToCode(folder + "/.");
    // Any other answer is a fault met on the way, or a file where a folder was expected.
    if (walk.fault != "is a folder") {
        return walk.fault;
    }
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0) {
        return std::string("cannot be examined (") + std::strerror(errno) + ")";
    }
    // The sticky bit does not excuse write access here, since in a sticky folder anyone may still
    // add a name.
    if (const mode_t open = OthersPermission(info, S_IWGRP | S_IWOTH); open != 0) {
        return "may be changed by " + OthersPermissionText(info, open, folder);
    }
    return {};
}

} // namespace Platform
