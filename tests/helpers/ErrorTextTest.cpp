/*
 * Tests of the error-text table and of ThrowLastError. Every Win32 code the platform layer can
 * set, directly or from an errno, must have a text ending in CRLF, and chosen codes must give the
 * system's exact wording. ThrowLastError must throw only when a last error is set, and then carry
 * that text.
 */
#include "helpers/ErrorText.h"

#include "helpers/Exception.h"
#include "platform/system/LastError.h"

#include <cerrno>
#include <gtest/gtest.h>

using namespace Larkwheel::Helper;

namespace {

// True only for a text with at least one character before a closing CRLF, so an empty text and a
// bare line break both fail.
bool EndsWithLineBreak(const std::u16string& text) {
    return text.size() > 2 && text.compare(text.size() - 2, 2, u"\r\n") == 0;
}

TEST(GetErrorText, EveryCodeTheLayerSetsHasATextEndingInALineBreak) {
    // Codes the platform layer sets from errno ...
    for (int err = 1; err < 134; ++err) {
        // Each errno from 1 to 133 is mapped as the layer maps it, and whatever code comes out
        // must have a text; a failure names both numbers.
        uint32_t code = Platform::Win32ErrorFromErrno(err);
        EXPECT_TRUE(EndsWithLineBreak(GetErrorText(code))) << "errno " << err << " gives code " << code;
    }
    // ... and every code it can set directly.
    using namespace Platform;
    // Codes the layer sets directly need not come out of any errno, so each one is checked here by
    // name.
    for (uint32_t code : {kErrorInvalidFunction,
                          kErrorFileNotFound,
                          kErrorPathNotFound,
                          kErrorTooManyOpenFiles,
                          kErrorAccessDenied,
                          kErrorInvalidHandle,
                          kErrorNotEnoughMemory,
                          kErrorOutOfMemory,
                          kErrorNotSameDevice,
                          kErrorNoMoreFiles,
                          kErrorWriteProtect,
                          kErrorNotReady,
                          kErrorSeek,
                          kErrorWriteFault,
                          kErrorReadFault,
                          kErrorGenFailure,
                          kErrorSharingViolation,
                          kErrorLockViolation,
                          kErrorHandleEof,
                          kErrorHandleDiskFull,
                          kErrorNotSupported,
                          kErrorFileExists,
                          kErrorCannotMake,
                          kErrorInvalidParameter,
                          kErrorBrokenPipe,
                          kErrorOpenFailed,
                          kErrorBufferOverflow,
                          kErrorDiskFull,
                          kErrorInsufficientBuffer,
                          kErrorInvalidName,
                          kErrorDirNotEmpty,
                          kErrorBusy,
                          kErrorAlreadyExists,
                          kErrorFilenameExcedRange,
                          kErrorFileTooLarge,
                          kErrorWaitTimeout,
                          kErrorDirectory,
                          kErrorNotOwner,
                          kErrorTooManyPosts,
                          kErrorOperationAborted,
                          kErrorIoPending,
                          kErrorNoAssociation,
                          kErrorNoSystemResources,
                          kErrorTimeout,
                          kErrorCantResolveFilename}) {
        EXPECT_TRUE(EndsWithLineBreak(GetErrorText(code))) << "code " << code;
    }
}

TEST(GetErrorText, GivesTheSystemTextsExactly) {
    // Code 0 gives an empty text rather than any message.
    EXPECT_EQ(GetErrorText(0), u"");
    // The texts are compared whole, so a change of wording, of the closing period or of the CRLF
    // fails here.
    EXPECT_EQ(GetErrorText(2), u"The system cannot find the file specified.\r\n");
    EXPECT_EQ(GetErrorText(32),
              u"The process cannot access the file because it is being used by another process.\r\n");
    EXPECT_EQ(GetErrorText(183), u"Cannot create a file when that file already exists.\r\n");
    EXPECT_EQ(GetErrorText(1155),
              u"No application is associated with the specified file for this operation.\r\n");
    EXPECT_EQ(GetErrorText(4242), u""); // a code the system has no text for
}

TEST(ThrowLastError, ThrowsTheLastErrorsTextOnlyWhenThereIsOne) {
    // The last error is cleared first, so a code left by an earlier test cannot make this call
    // throw.
    Platform::SetLastError(0);
    EXPECT_NO_THROW(ThrowLastError());

    errno = ENOENT;
    // ENOENT becomes the layer's last error, and its text is the file-not-found wording.
    Platform::SetLastErrorFromErrno();
    EXPECT_EQ(GetLastErrorText(), u"The system cannot find the file specified.\r\n");
    try {
        ThrowLastError();
        FAIL() << "no exception";
    } catch (const Exception& failure) {
        // The thrown exception carries code -1, as File's failures do, and it keeps the text's
        // CRLF.
        EXPECT_EQ(failure.code, -1);
        EXPECT_EQ(failure.message, u"The system cannot find the file specified.\r\n");
    }
}

} // namespace
