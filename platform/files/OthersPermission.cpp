/*
 * Finds which group and other permission bits of a stat result give access to others than the
 * owner. Group bits are dropped when GroupIsOwnersAlone holds for the file's group and owner. The
 * result is described in text with the mode in octal and, when a path is given, a chmod command
 * that takes those bits away.
 */
#include "platform/files/OthersPermission.h"

#include "platform/files/OwnGroup.h"

#include <cstdio>

namespace Platform {

namespace {

constexpr mode_t kGroupBits = S_IRWXG;
constexpr mode_t kOtherBits = S_IRWXO;

std::string ModeText(mode_t mode) {
    char text[8];
    // 07777 keeps the permission and special bits and drops the file type: mode 0100644 prints as
    // "0644", four digits and a terminator within 8 bytes.
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// The path as one word of a shell command line.
std::string ShellQuoted(const std::string& path) {
    std::string quoted = "'";
    for (char c : path) {
        // Each single quote ends the quoted run, adds an escaped quote and reopens it: it's
        // becomes 'it'\''s'.
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// "g-w", "o-rx", "go-w": the chmod operand that takes the bits away.
std::string Removal(mode_t permission) {
    std::string who;
    who += (permission & kGroupBits) != 0 ? "g" : "";
    who += (permission & kOtherBits) != 0 ? "o" : "";
    // The kinds of access given to either, as others' bits.
    const mode_t kinds = (permission & kOtherBits) | (permission & kGroupBits) >> 3;
    std::string what;
    what += (kinds & S_IROTH) != 0 ? "r" : "";
    what += (kinds & S_IWOTH) != 0 ? "w" : "";
    what += (kinds & S_IXOTH) != 0 ? "x" : "";
    return who + "-" + what;
}

} // namespace

mode_t OthersPermission(const struct stat& info, mode_t bits) {
    const mode_t given = info.st_mode & bits;
    if ((given & kGroupBits) != 0 && GroupIsOwnersAlone(info.st_gid, info.st_uid)) {
        // When the group counts as the owner's alone, only the others' bits remain.
        return given & kOtherBits;
    }
    return given;
}

std::string OthersPermissionText(const struct stat& info, mode_t permission, const std::string& path) {
    std::string text;
    if ((permission & kGroupBits) != 0) {
        text = "the group '" + GroupName(info.st_gid) + "', not the owner's alone";
        text += (permission & kOtherBits) != 0 ? ", and " : "";
    }
    text += (permission & kOtherBits) != 0 ? "others" : "";
    text += " (mode " + ModeText(info.st_mode);
    // An empty path leaves out the chmod advice.
    if (!path.empty()) {
        text += "; to mend it: chmod " + Removal(permission) + " " + ShellQuoted(path);
    }
    return text + ")";
}

} // namespace Platform
