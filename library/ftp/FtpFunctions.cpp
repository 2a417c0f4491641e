#include "library/ftp/FtpFunctions.h"

#include "helpers/Exception.h"
#include "helpers/Folders.h"
#include "helpers/TextConversion.h"
#include "library/common/NetworkConnection.h"
#include "library/common/ScriptErrors.h"
#include "library/ftp/FtpClientHandleObject.h"
#include "library/ftp/FtpTransfers.h"
#include "platform/LastError.h"

namespace Larkwheel::Library::Ftp {

namespace {

constexpr uint16_t kDefaultFtpPort = 21;

// The session behind the first argument; `message` when there is no live FTP handle.
FtpSession& SessionArgument(const FunctionTemplate& function, const char16_t* message) {
    auto* handle = HandleArgument<FtpClientHandleObject>(function.GetArgument(1));
    if (handle == nullptr)
        throw Helper::Exception(message);
    return handle->Session();
}

// The text of a required argument; `message` when it is missing, or when it must be exactly a
// "string" (the server paths of the transfers) and is not, or must not be empty and is.
std::u16string RequiredText(const FunctionTemplate& function, size_t position, const char16_t* message,
                            bool mustBeString = false, bool mustNotBeEmpty = false) {
    const Value* argument = function.GetArgument(position);
    if (argument == nullptr || (mustBeString && argument->type != TypeNames::String) ||
        (mustNotBeEmpty && argument->GetText().empty()))
        throw Helper::Exception(message);
    return argument->GetText();
}

std::string RequiredUtf8(const FunctionTemplate& function, size_t position, const char16_t* message,
                         bool mustBeString = false) {
    return Helper::WideToUtf8(RequiredText(function, position, message, mustBeString));
}

// Existence tests of the local folders that answer "no" leave their code as the thread's last
// error; a transfer that went through must not be reported as failed because of it.
void ClearLastError() {
    Platform::SetLastError(Platform::kErrorSuccess);
}

} // namespace

void CreateFtpClient::Execute() {
    try {
        const std::string host =
            RequiredUtf8(*this, 1, u"Ftp.CreateFtpClient: missing input argument 'FtpHost'.");
        auto session = std::make_unique<FtpSession>(
            host, PortArgument(*this, 2, kDefaultFtpPort), OptionalUtf8Argument(*this, 3),
            OptionalUtf8Argument(*this, 4), Network::NetworkTimeouts::FromEnvironment());
        SetResult(Value::CreateHandle(u"Ftp", u"FtpClient", new FtpClientHandleObject(std::move(session))));
    } catch (...) {
        RethrowAsScriptError();
    }
}

void DestroyFtpClient::Execute() {
    FtpSession& session =
        SessionArgument(*this, u"Ftp.DestroyFtpClient: missing input argument 'handle:Ftp:FtpClient'.");
    session.close(); // QUIT; a failure to say goodbye is swallowed and the connection closed anyway
    GetArgument(1)->ReleaseHandle();
}

void List::Execute() {
    try {
        FtpSession& session = SessionArgument(*this, u"Ftp.List: missing input argument 1.");
        std::vector<std::u16string> names;
        for (const std::string& line : FtpListNames(session, OptionalUtf8Argument(*this, 2)))
            names.push_back(Helper::Utf8ToWide(line));
        SetResult(Value::CreateStringArray(names));
    } catch (...) {
        RethrowAsScriptError();
    }
}

void IsDirectory::Execute() {
    try {
        FtpSession& session = SessionArgument(*this, u"Ftp.IsDirectory: missing input argument 1.");
        const std::string path = RequiredUtf8(*this, 2, u"Ftp.IsDirectory: missing input argument 2.");
        SetBoolResult(FtpIsDirectory(session, path));
    } catch (...) {
        RethrowAsScriptError();
    }
}

void CreateFtpDirectory::Execute() {
    try {
        FtpSession& session = SessionArgument(*this, u"Ftp.CreateDirectory: missing input argument 1.");
        const std::string path = RequiredUtf8(*this, 2, u"Ftp.CreateDirectory: missing input argument 2.");
        FtpCreateDirectories(session, path);
        SetBoolResult(true);
    } catch (...) {
        RethrowAsScriptError();
    }
}

void Download::Execute() {
    SetBoolResult(false);
    try {
        FtpSession& session =
            SessionArgument(*this, u"Ftp.Download: missing input argument 'handle:Ftp:FtpClient'.");
        const std::string serverPath =
            RequiredUtf8(*this, 2, u"Ftp.Download: missing input argument 'ServerPath'.", true);
        const std::u16string localPath =
            RequiredText(*this, 3, u"Ftp.Download: missing input argument 'LocalPath'.", false, true);
        if (FtpIsDirectory(session, serverPath))
            FtpDownloadFolder(session, serverPath, localPath);
        else
            FtpDownloadFile(session, serverPath, localPath);
        ClearLastError();
        SetBoolResult(true);
    } catch (...) {
        RethrowAsScriptError();
    }
}

void Upload::Execute() {
    SetBoolResult(false);
    try {
        FtpSession& session =
            SessionArgument(*this, u"Ftp.Upload: missing input argument 'handle:Ftp:FtpClient'.");
        const std::u16string localPath =
            RequiredText(*this, 2, u"Ftp.Upload: missing input argument 'LocalPath'.", false, true);
        const std::string serverPath =
            RequiredUtf8(*this, 3, u"Ftp.Upload: missing input argument 'ServerPath'.", true);
        if (Helper::FolderExists(localPath))
            FtpUploadFolder(session, localPath, serverPath);
        else
            FtpUploadFile(session, localPath, serverPath);
        ClearLastError();
        SetBoolResult(true);
    } catch (...) {
        RethrowAsScriptError();
    }
}

} // namespace Larkwheel::Library::Ftp
