/*
 * Keeps a per-thread last-error code and turns errno values into Win32 codes. Each thread sees
 * only its own value, which starts at success.
 */
#include "platform/system/LastError.h"

#include <cerrno>

namespace Platform {

namespace {
thread_local uint32_t lastError = kErrorSuccess;
}

uint32_t GetLastError() {
    return lastError;
}

void SetLastError(uint32_t code) {
    lastError = code;
}

// Several errno values share one code, such as EACCES, EPERM and EISDIR all becoming access
// denied.
uint32_t Win32ErrorFromErrno(int err) {
    switch (err) {
    case 0:
        return kErrorSuccess;
    case ENOENT:
        return kErrorFileNotFound;
    case ENOTDIR:
        return kErrorPathNotFound;
    case EMFILE:
    case ENFILE:
        return kErrorTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
        return kErrorAccessDenied;
    case EBADF:
        return kErrorInvalidHandle;
    case ENOMEM:
        return kErrorNotEnoughMemory;
    case EROFS:
        return kErrorWriteProtect;
    case EBUSY:
        return kErrorBusy;
    case ETXTBSY:
        return kErrorSharingViolation;
    case EEXIST:
        return kErrorAlreadyExists;
    case ENOTEMPTY:
        return kErrorDirNotEmpty;
    case ENOSPC:
    case EDQUOT:
        return kErrorDiskFull;
    case EFBIG:
        return kErrorFileTooLarge;
    case ENAMETOOLONG:
        return kErrorFilenameExcedRange;
    case EINVAL:
        return kErrorInvalidParameter;
    case ENOSYS:
    case EOPNOTSUPP:
        return kErrorNotSupported;
    case EPIPE:
        return kErrorBrokenPipe;
    case ELOOP:
        return kErrorCantResolveFilename;
    case ETIMEDOUT:
        return kErrorTimeout;
    case EAGAIN:
        return kErrorNoSystemResources;
    case EIO:
        return kErrorGenFailure;
    case EXDEV:
        return kErrorNotSameDevice;
    case EILSEQ:
        return kErrorInvalidName;
    // An errno with no case here is reported the same way as EIO, a general failure.
    default:
        return kErrorGenFailure;
    }
}

uint32_t SetLastErrorFromErrno() {
    // errno is read first, so this must run before any other call that could change errno.
    uint32_t code = Win32ErrorFromErrno(errno);
    lastError = code;
    return code;
}

} // namespace Platform
