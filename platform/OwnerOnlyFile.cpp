#include "platform/OwnerOnlyFile.h"

#include "platform/LastError.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

bool Fail() {
    SetLastErrorFromErrno();
    return false;
}

bool FailWith(uint32_t code) {
    SetLastError(code);
    return false;
}

bool MakeOneFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0700) == 0 || errno == EEXIST) {
        struct stat info {};
        if (stat(path.c_str(), &info) != 0) {
            return Fail();
        }
        return S_ISDIR(info.st_mode) ? true : FailWith(kErrorDirectory);
    }
    return Fail();
}

} // namespace

bool CreateOwnerOnlyFolder(const std::string& path) {
    if (path.empty()) {
        return FailWith(kErrorPathNotFound);
    }
    // Each missing parent is made in turn; existing ones are left as they are.
    for (std::string::size_type slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        if (!MakeOneFolder(path.substr(0, slash))) {
            return false;
        }
    }
    return MakeOneFolder(path);
}

bool CreateOwnerOnlyFile(const std::string& path) {
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return Fail();
    }
    struct stat info {};
    bool ok = fstat(fd, &info) == 0;
    if (ok && !S_ISREG(info.st_mode)) {
        close(fd);
        return FailWith(kErrorAccessDenied);
    }
    if (ok && info.st_uid != geteuid()) {
        close(fd);
        return FailWith(kErrorAccessDenied);
    }
    if (ok && (info.st_mode & 077) != 0) {
        ok = fchmod(fd, info.st_mode & 0700) == 0;
    }
    if (!ok) {
        SetLastErrorFromErrno();
    }
    close(fd);
    return ok;
}

} // namespace Platform
