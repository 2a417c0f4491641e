#pragma once

#include <cstdint>

// The calling thread's last error, in the Win32 numbering the rest of the system speaks.
// Only the platform layer sets it from errno, at the call that failed; everything above
// reads it through GetLastError and never looks at errno.
namespace Platform {

// Win32 error codes the platform layer can set. Each has its system text in ErrorText.cpp.
enum Win32Error : uint32_t {
    kErrorSuccess = 0,
    kErrorInvalidFunction = 1,
    kErrorFileNotFound = 2,
    kErrorPathNotFound = 3,
    kErrorTooManyOpenFiles = 4,
    kErrorAccessDenied = 5,
    kErrorInvalidHandle = 6,
    kErrorNotEnoughMemory = 8,
    kErrorOutOfMemory = 14,
    kErrorNotSameDevice = 17,
    kErrorNoMoreFiles = 18,
    kErrorWriteProtect = 19,
    kErrorNotReady = 21,
    kErrorSeek = 25,
    kErrorWriteFault = 29,
    kErrorReadFault = 30,
    kErrorGenFailure = 31,
    kErrorSharingViolation = 32,
    kErrorLockViolation = 33,
    kErrorHandleEof = 38,
    kErrorHandleDiskFull = 39,
    kErrorNotSupported = 50,
    kErrorFileExists = 80,
    kErrorCannotMake = 82,
    kErrorInvalidParameter = 87,
    kErrorBrokenPipe = 109,
    kErrorOpenFailed = 110,
    kErrorBufferOverflow = 111,
    kErrorDiskFull = 112,
    kErrorInsufficientBuffer = 122,
    kErrorInvalidName = 123,
    kErrorDirNotEmpty = 145,
    kErrorBusy = 170,
    kErrorAlreadyExists = 183,
    kErrorFilenameExcedRange = 206,
    kErrorFileTooLarge = 223,
    kErrorWaitTimeout = 258,
    kErrorDirectory = 267,
    kErrorNotOwner = 288,
    kErrorTooManyPosts = 298,
    kErrorOperationAborted = 995,
    kErrorIoPending = 997,
    kErrorNoAssociation = 1155,
    kErrorNoSystemResources = 1450,
    kErrorTimeout = 1460,
    kErrorCantResolveFilename = 1921,
};

uint32_t GetLastError();
void SetLastError(uint32_t code);

// Maps an errno value to the nearest Win32 code (kErrorGenFailure when nothing fits).
uint32_t Win32ErrorFromErrno(int err);

// Sets the last error from errno as it stands right after a failing system call and returns it.
uint32_t SetLastErrorFromErrno();

} // namespace Platform
