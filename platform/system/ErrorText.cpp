/*
 * Gives the fixed UTF-16 message for a Win32 error code from a constant table kept sorted by code.
 * A compile-time check enforces the order, and lookup is a binary search. The returned views point
 * at string literals, so they stay valid for the whole run.
 */
#include "platform/system/ErrorText.h"

#include "platform/system/LastError.h"

#include <algorithm>
#include <iterator>

namespace Platform {

namespace {

// One table row, the code and its message with the trailing CRLF.
struct ErrorText {
    uint32_t code;
    std::u16string_view text;
};

// Sorted by code. Every code of the Win32Error enumeration has its line here.
constexpr ErrorText kErrorTexts[] = {
    {kErrorSuccess, u"The operation completed successfully.\r\n"},
    {kErrorInvalidFunction, u"Incorrect function.\r\n"},
    {kErrorFileNotFound, u"The system cannot find the file specified.\r\n"},
    {kErrorPathNotFound, u"The system cannot find the path specified.\r\n"},
    {kErrorTooManyOpenFiles, u"The system cannot open the file.\r\n"},
    {kErrorAccessDenied, u"Access is denied.\r\n"},
    {kErrorInvalidHandle, u"The handle is invalid.\r\n"},
    {kErrorNotEnoughMemory, u"Not enough memory resources are available to process this command.\r\n"},
    {kErrorOutOfMemory, u"Not enough memory resources are available to complete this operation.\r\n"},
    {kErrorNotSameDevice, u"The system cannot move the file to a different disk drive.\r\n"},
    {kErrorNoMoreFiles, u"There are no more files.\r\n"},
    {kErrorWriteProtect, u"The media is write protected.\r\n"},
    {kErrorNotReady, u"The device is not ready.\r\n"},
    {kErrorSeek, u"The drive cannot locate a specific area or track on the disk.\r\n"},
    {kErrorWriteFault, u"The system cannot write to the specified device.\r\n"},
    {kErrorReadFault, u"The system cannot read from the specified device.\r\n"},
    {kErrorGenFailure, u"A device attached to the system is not functioning.\r\n"},
    {kErrorSharingViolation,
     u"The process cannot access the file because it is being used by another process.\r\n"},
    {kErrorLockViolation,
     u"The process cannot access the file because another process has locked a portion of the file.\r\n"},
    {kErrorHandleEof, u"Reached the end of the file.\r\n"},
    {kErrorHandleDiskFull, u"The disk is full.\r\n"},
    {kErrorNotSupported, u"The request is not supported.\r\n"},
    {kErrorFileExists, u"The file exists.\r\n"},
    {kErrorCannotMake, u"The directory or file cannot be created.\r\n"},
    {kErrorInvalidParameter, u"The parameter is incorrect.\r\n"},
    {kErrorBrokenPipe, u"The pipe has been ended.\r\n"},
    {kErrorOpenFailed, u"The system cannot open the device or file specified.\r\n"},
    {kErrorBufferOverflow, u"The file name is too long.\r\n"},
    {kErrorDiskFull, u"There is not enough space on the disk.\r\n"},
    {kErrorInsufficientBuffer, u"The data area passed to a system call is too small.\r\n"},
    {kErrorInvalidName, u"The filename, directory name, or volume label syntax is incorrect.\r\n"},
    {kErrorDirNotEmpty, u"The directory is not empty.\r\n"},
    {kErrorBusy, u"The requested resource is in use.\r\n"},
    {kErrorAlreadyExists, u"Cannot create a file when that file already exists.\r\n"},
    {kErrorFilenameExcedRange, u"The filename or extension is too long.\r\n"},
    {kErrorFileTooLarge, u"The file size exceeds the limit allowed and cannot be saved.\r\n"},
    {kErrorWaitTimeout, u"The wait operation timed out.\r\n"},
    {kErrorDirectory, u"The directory name is invalid.\r\n"},
    {kErrorNotOwner, u"Attempt to release mutex not owned by caller.\r\n"},
    {kErrorTooManyPosts, u"Too many posts were made to a semaphore.\r\n"},
    {kErrorOperationAborted,
     u"The I/O operation has been aborted because of either a thread exit or an application request.\r\n"},
    {kErrorIoPending, u"Overlapped I/O operation is in progress.\r\n"},
    {kErrorNoAssociation, u"No application is associated with the specified file for this operation.\r\n"},
    {kErrorNoSystemResources, u"Insufficient system resources exist to complete the requested service.\r\n"},
    {kErrorTimeout, u"This operation returned because the timeout period expired.\r\n"},
    {kErrorCantResolveFilename, u"The name of the file cannot be resolved by the system.\r\n"},
};

// Requires strictly ascending codes, so a duplicate code fails too: 4 then 4 breaks the rule just
// as 5 then 4 does.
constexpr bool IsSortedByCode() {
    for (size_t i = 1; i < std::size(kErrorTexts); ++i) {
        if (kErrorTexts[i - 1].code >= kErrorTexts[i].code) {
            return false;
        }
    }
    return true;
}
// An entry added out of order stops the build here rather than making lower_bound silently miss
// codes.
static_assert(IsSortedByCode(), "the error texts must stay sorted by code for the binary search");

} // namespace

std::u16string_view SystemErrorText(uint32_t code) {
    // lower_bound finds the first row whose code is not below the one asked for: 7 lands on the
    // row for 8.
    auto found =
        std::lower_bound(std::begin(kErrorTexts), std::end(kErrorTexts), code,
                         [](const ErrorText& entry, uint32_t wanted) { return entry.code < wanted; });
    // Past the end (any code above the last row) or landing on a different code means the code has
    // no text, so an empty view is returned.
    if (found == std::end(kErrorTexts) || found->code != code) {
        return {};
    }
    return found->text;
}

} // namespace Platform
