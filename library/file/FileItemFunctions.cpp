#include "library/file/FileItemFunctions.h"

#include "helpers/FileAttributes.h"
#include "helpers/Folders.h"
#include "helpers/PathText.h"
#include "helpers/TextConversion.h"
#include "library/common/Arguments.h"
#include "platform/files/FileAttributes.h"
#include "platform/files/FileCopy.h"
#include "platform/files/FileDelete.h"
#include "platform/system/LastError.h"

// Single files as items: copy, rename, move, delete, size, write time, existence. Failures of the
// system calls reach the script through the instance's Win32 error code, with the result false.
namespace Larkwheel::Library::File {

namespace {

std::string Utf8(const std::u16string& path) {
    return Helper::WideToUtf8(path);
}

// The bool result; a failure keeps the call's error code in the instance, a success leaves no
// stale code behind.
void SetOutcome(FunctionTemplate& function, bool succeeded) {
    function.SetBoolResult(succeeded);
    if (succeeded) {
        Platform::SetLastError(Platform::kErrorSuccess);
    } else {
        function.win32ErrorCode = Platform::GetLastError();
    }
}

void RequireFile(const FunctionTemplate& function, const std::u16string& path) {
    if (!Helper::FileExists(path)) {
        ThrowFunctionError(function, u"argument 1 is not a file.");
    }
}

} // namespace

void Copy::Execute() {
    std::u16string source = RequiredText(*this, 1);
    std::u16string destination = RequiredText(*this, 2);
    SetOutcome(*this, Platform::CopyFile(Utf8(source), Utf8(destination), Platform::ExistingTarget::Replace));
}

void Rename::Execute() {
    std::u16string source = RequiredText(*this, 1);
    std::u16string newName = RequiredText(*this, 2);
    RequireFile(*this, source);
    // The new name stays in the file's folder: a "/" or a dot entry would move it elsewhere.
    if (!Helper::IsSingleName(newName)) {
        ThrowFunctionError(*this, u"NewFileName '" + newName +
                                      u"' must be a single name, without '/' and other "
                                      u"than '.' and '..'.");
    }
    std::u16string renamed = Helper::AddTrailingBackslash(Helper::GetParentFolder(source)) + newName;
    SetOutcome(*this, Platform::MoveFileAllowingCopy(Utf8(source), Utf8(renamed)));
}

void Move::Execute() {
    std::u16string source = RequiredText(*this, 1);
    std::u16string destination = RequiredText(*this, 2);
    RequireFile(*this, source);
    SetOutcome(*this, Platform::MoveFileAllowingCopy(Utf8(source), Utf8(destination)));
}

void Delete::Execute() {
    std::u16string path = RequiredText(*this, 1);
    SetOutcome(*this, Platform::DeleteFile(Utf8(path)));
}

void GetFileSize::Execute() {
    std::u16string path = RequiredText(*this, 1);
    Platform::FileAttributes attributes;
    if (!Platform::GetFileAttributes(Utf8(path), attributes)) {
        win32ErrorCode = Platform::GetLastError();
    }
    SetNumericResult(static_cast<int64_t>(attributes.size));
}

void GetLastModifiedTime::Execute() {
    std::u16string path = RequiredText(*this, 1);
    int64_t time = Helper::GetLastModifiedTime(path);
    if (time == 0) {
        // 0 is what a failure gives: ask again for the reason. A file that really was last written
        // at the start of 1970 is no failure.
        Platform::FileAttributes attributes;
        if (!Platform::GetFileAttributes(Utf8(path), attributes)) {
            win32ErrorCode = Platform::GetLastError();
        }
    }
    SetResult(Value::CreateDateTime(time));
}

void Exists::Execute() {
    // A false answer leaves the search's error code, which the script then sees as its error.
    SetBoolResult(Helper::FileExists(RequiredText(*this, 1)));
}

} // namespace Larkwheel::Library::File
