/*
 * Reports the free space an unprivileged writer can use, and keeps a preallocated file whose
 * removal gives that space back.
 */
#include "platform/files/SpaceReserve.h"

#include "platform/files/Files.h"
#include "platform/system/LastError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace Platform {

std::optional<std::uint64_t> FreeSpace(const std::string& path) {
    struct statvfs info {};
    if (statvfs(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    // f_bavail counts the blocks left to unprivileged users, in units of f_frsize: 1000 blocks of
    // 4096 bytes give 4,096,000 bytes.
    return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

bool KeepSpaceReserve(const std::string& path, std::uint64_t size) {
    // O_NOFOLLOW makes a link in the path's place fail the open.
    FileHandle file(open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!file.IsOpen()) {
        SetLastErrorFromErrno();
        return false;
    }
    struct stat info {};
    if (fstat(file.Descriptor(), &info) != 0) {
        SetLastErrorFromErrno();
        return false;
    }
    // Blocks are counted in 512-byte units whatever the file system's block size.
    if (static_cast<std::uint64_t>(info.st_size) == size &&
        static_cast<std::uint64_t>(info.st_blocks) * 512 >= size) {
        return true;
    }
    // fallocate in mode 0 only grows a file, so ftruncate brings a larger existing file down to
    // the exact size.
    if (fallocate(file.Descriptor(), 0, 0, static_cast<off_t>(size)) != 0 ||
        ftruncate(file.Descriptor(), static_cast<off_t>(size)) != 0) {
        SetLastErrorFromErrno();
        unlink(path.c_str());
        return false;
    }
    return true;
}

} // namespace Platform
