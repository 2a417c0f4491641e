#include "platform/files/ReservedRewrite.h"

#include "platform/system/LastError.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>

namespace Platform {

namespace {

// File systems that write every changed block to a new place, so that space reserved beforehand
// does not keep an overwrite from running out of it.
bool CopiesOnWrite(int descriptor) {
    constexpr long kZfsMagic = 0x2FC12FC1;
    constexpr long kBcachefsMagic = 0xCA451A4E;
    struct statfs system {};
    if (fstatfs(descriptor, &system) != 0) {
        return false; // fallocate then decides
    }
    const long type = static_cast<long>(system.f_type);
    return type == static_cast<long>(BTRFS_SUPER_MAGIC) || type == kZfsMagic || type == kBcachefsMagic;
}

bool ReserveSpace(int descriptor, size_t size) {
    if (CopiesOnWrite(descriptor)) {
        errno = EOPNOTSUPP;
        SetLastErrorFromErrno();
        return false;
    }
    if (size == 0) {
        return true; // nothing to reserve; fallocate refuses an empty range
    }
    int reserved;
    do {
        reserved = fallocate(descriptor, 0, 0, static_cast<off_t>(size));
    } while (reserved != 0 && errno == EINTR);
    if (reserved != 0) {
        SetLastErrorFromErrno();
        return false;
    }
    return true;
}

} // namespace

bool RewriteWithReservedSpace(const FileHandle& file, const void* data, size_t size) {
    if (!ReserveSpace(file.Descriptor(), size)) {
        return false;
    }
    size_t done = 0;
    return SetFilePointer(file, FileOrigin::Begin) && WriteFile(file, data, size, done) && SetEndOfFile(file);
}

} // namespace Platform
