/*
 * Describes one folder entry with lstat, so a final link is reported as itself: its kind, whether
 * it is read-only and the whole seconds of its last modification.
 */
#include "platform/files/ItemAttributes.h"

#include "platform/files/FileSharing.h"
#include "platform/files/PathErrors.h"

#include <sys/stat.h>

namespace Platform {

namespace {

ItemKind KindOf(mode_t mode) {
    if (S_ISREG(mode)) {
        return ItemKind::File;
    }
    if (S_ISDIR(mode)) {
        return ItemKind::Directory;
    }
    // Pipes, sockets and devices all end up as Other.
    return S_ISLNK(mode) ? ItemKind::Link : ItemKind::Other;
}

} // namespace

bool GetItemAttributes(const std::string& path, ItemAttributes& attributes) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) {
        SetLastErrorForPath(path);
        return false;
    }
    attributes.kind = KindOf(status.st_mode);
    // A link's mode bits are not consulted, so a link is never read-only.
    attributes.readOnly = attributes.kind != ItemKind::Link && IsReadOnlyMode(status.st_mode);
    // Nanoseconds are dropped, leaving whole seconds.
    attributes.lastWriteTime = static_cast<int64_t>(status.st_mtim.tv_sec);
    return true;
}

} // namespace Platform
