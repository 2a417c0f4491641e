/*
 * Bodies of the script-visible Ftp functions. Each Run reads its arguments by position, reaches
 * the FtpSession owned by the handle in the first argument, and delegates to the session or to the
 * FtpTransfers helpers. It then sets the script result. All bodies except DestroyFtpClient wrap
 * this work in a catch-all that passes any exception, from POCO or from local file handling, to
 * RethrowAsScriptError. Download and Upload set a false result before they start and set true only
 * after the transfer has returned.
 */
#include "library/ftp/FtpFunctions.h"

#include "helpers/Folders.h"
#include "helpers/TextConversion.h"
#include "library/common/Arguments.h"
#include "library/common/NetworkConnection.h"
#include "library/common/ScriptErrors.h"
#include "library/ftp/FtpClientHandleObject.h"
#include "library/ftp/FtpTransfers.h"
#include "platform/system/LastError.h"

namespace Larkwheel::Library::Ftp {

namespace {

// Passed to PortArgument as the value of the optional second argument when the script leaves it
// out.
constexpr uint16_t kDefaultFtpPort = 21;

// The session behind the first argument, refused in the function's wording when there is no live
// FTP handle.
FtpSession& SessionArgument(const FunctionTemplate& function, HandleArgumentWording wording) {
    // Position 1 is always the FtpClient handle. The wording argument only chooses how a missing
    // or wrong handle is reported.
    return *RequireHandle<FtpClientHandleObject>(function, 1, wording).Get();
}

// The server path of a transfer: exactly a "string".
std::string ServerPathArgument(const FunctionTemplate& function, size_t position) {
    // The server receives paths as UTF-8, so the script's UTF-16 text is converted here.
    return Helper::WideToUtf8(
        RequireNamedArgument(function, position, u"ServerPath", TypeNames::String).GetText());
}

// The local path of a transfer: not empty.
std::u16string LocalPathArgument(const FunctionTemplate& function, size_t position) {
    std::u16string path = RequireNamedArgument(function, position, u"LocalPath").GetText();
    // An empty local path is reported as a missing LocalPath argument, so it never reaches the
    // local file helpers.
    if (path.empty())
        ThrowMissingNamedArgument(function, u"LocalPath");
    return path;
}

// Existence tests of the local folders that answer "no" leave their code as the thread's last
// error; a transfer that went through must not be reported as failed because of it.
void ClearLastError() {
    Platform::SetLastError(Platform::kErrorSuccess);
}

} // namespace

void CreateFtpClient::Run() {
    try {
        // FtpHost is the only required argument; Port, UserName and Password are positions 2 to 4.
        const std::string host = Helper::WideToUtf8(RequireNamedArgument(*this, 1, u"FtpHost").GetText());
        // The session constructor connects, reads the greeting and logs in. Any failure throws
        // before a handle exists, so a failed call leaves nothing to destroy.
        auto session = std::make_unique<FtpSession>(
            host, PortArgument(*this, 2, kDefaultFtpPort), OptionalUtf8Argument(*this, 3),
            OptionalUtf8Argument(*this, 4), Network::NetworkTimeouts::FromEnvironment());
        // The handle object takes ownership of the session, and deleting the handle object closes
        // the session.
        SetResult(Value::CreateHandle(u"Ftp", u"FtpClient", new FtpClientHandleObject(std::move(session))));
    } catch (...) {
        RethrowAsScriptError();
    }
}

void DestroyFtpClient::Run() {
    FtpSession& session = SessionArgument(*this, HandleArgumentWording::Missing);
    session.close(); // QUIT; a failure to say goodbye is swallowed and the connection closed anyway
    // Runs only after close has returned; close swallows its own failure, so the handle is
    // released even when QUIT did not get through.
    GetArgument(1)->ReleaseHandle();
}

void List::Run() {
    try {
        FtpSession& session = SessionArgument(*this, HandleArgumentWording::Position);
        std::vector<std::u16string> names;
        // Each NLST line is converted from UTF-8 in the order the server sent it; no filtering or
        // sorting happens here.
        for (const std::string& line : FtpListNames(session, OptionalUtf8Argument(*this, 2)))
            names.push_back(Helper::Utf8ToWide(line));
        SetResult(Value::CreateStringArray(names));
    } catch (...) {
        RethrowAsScriptError();
    }
}

void IsDirectory::Run() {
    try {
        FtpSession& session = SessionArgument(*this, HandleArgumentWording::Position);
        // RequiredText refuses a missing Path; the text is then sent to the server as UTF-8.
        const std::string path = Helper::WideToUtf8(RequiredText(*this, 2));
        SetBoolResult(FtpIsDirectory(session, path));
    } catch (...) {
        RethrowAsScriptError();
    }
}

void CreateFtpDirectory::Run() {
    try {
        FtpSession& session = SessionArgument(*this, HandleArgumentWording::Position);
        const std::string path = Helper::WideToUtf8(RequiredText(*this, 2));
        // Parents are created before the directory itself, and true is set only if no step threw,
        // so true means the whole chain now exists.
        FtpCreateDirectories(session, path);
        SetBoolResult(true);
    } catch (...) {
        RethrowAsScriptError();
    }
}

void Download::Run() {
    // Set first so that the result stays false when anything below throws.
    SetBoolResult(false);
    try {
        FtpSession& session = SessionArgument(*this, HandleArgumentWording::Missing);
        const std::string serverPath = ServerPathArgument(*this, 2);
        const std::u16string localPath = LocalPathArgument(*this, 3);
        // The decision rests on the server: a directory is mirrored as a local tree below
        // LocalPath, and anything else is written to the single local file LocalPath.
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

void Upload::Run() {
    SetBoolResult(false);
    try {
        FtpSession& session = SessionArgument(*this, HandleArgumentWording::Missing);
        const std::u16string localPath = LocalPathArgument(*this, 2);
        const std::string serverPath = ServerPathArgument(*this, 3);
        // The decision rests on the local side: an existing folder uploads its whole tree, and any
        // other path is opened as one file, which throws if it cannot be read.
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
