#include "library/ftp/FtpTransfers.h"

#include "helpers/ErrorText.h"
#include "helpers/Exception.h"
#include "helpers/File.h"
#include "helpers/Folders.h"
#include "helpers/PathText.h"
#include "helpers/TextConversion.h"
#include "library/common/BoundedRead.h"
#include "library/common/PathParts.h"

#include <Poco/Exception.h>
#include <Poco/Net/NetException.h>
#include <Poco/UTF8String.h>

namespace Larkwheel::Library::Ftp {

namespace {

constexpr uint32_t kCopyBufferSize = 64 * 1024;
constexpr int kDeepestFolder = 256;

// Runs one listing or transfer; when it fails, the session is brought back into step (or closed)
// before the failure goes on to the caller.
template <typename Work>
void Guarded(FtpSession& session, Work&& work) {
    try {
        work();
    } catch (...) {
        session.RecoverFrom(std::current_exception());
        throw;
    }
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    return Poco::UTF8::icompare(a, b) == 0;
}

std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string JoinServerPath(const std::string& directory, const std::string& name) {
    if (directory.empty())
        return name;
    return directory.back() == '/' ? directory + name : directory + "/" + name;
}

// The local folder that mirrors a server path below `localRoot`: the path's segments without "."
// and "..", so that the mirror of any server path stays below the local root.
std::u16string LocalMirror(const std::u16string& localRoot, const std::string& serverPath) {
    std::u16string folder = Helper::AddTrailingBackslash(localRoot);
    for (const std::string& segment : PathParts(serverPath)) {
        if (segment != "." && segment != "..")
            folder += Helper::Utf8ToWide(segment) + Helper::kPathSeparator;
    }
    return Helper::RemoveTrailingBackslash(folder);
}

// The name of a listed entry inside `directory`, or "" for entries to pass over ("." and "..").
// Servers list either bare names or the directory path followed by the name; anything else
// ("../x", "/etc/passwd", "a/b") would lead out of the directory and is refused.
std::string EntryName(const std::string& directory, const std::string& line) {
    std::string name = line;
    const std::string prefix = directory.empty() ? "" : JoinServerPath(directory, "");
    if (!prefix.empty() && name.compare(0, prefix.size(), prefix) == 0)
        name.erase(0, prefix.size());
    if (name == "." || name == "..")
        return {};
    if (name.empty() || name.find('/') != std::string::npos)
        throw Poco::Net::FTPException("The server listed an entry outside the folder '" + directory + "'",
                                      line);
    if (Helper::Utf8ToWide(name).empty())
        throw Poco::Net::FTPException("The server listed an entry whose name is not UTF-8", line);
    return name;
}

void CreateLocalFolder(const std::u16string& folder) {
    if (!Helper::FolderExists(folder) && !Helper::CreateFolder(folder))
        throw Helper::Exception(u"Failed to create the folder '" + folder + u"': " +
                                Helper::GetLastErrorText());
}

// Copies the rest of a download stream into an open local file, a buffer at a time.
void CopyToFile(std::istream& in, Helper::File& file) {
    std::vector<uint8_t> buffer(kCopyBufferSize);
    while (in) {
        in.read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(buffer.size()));
        if (in.gcount() > 0)
            file.Write(buffer, static_cast<uint32_t>(in.gcount()));
    }
}

// Copies an open local file from its position to its end into an upload stream.
void CopyFromFile(Helper::File& file, std::ostream& out) {
    std::vector<uint8_t> buffer;
    do {
        file.Read(buffer, kCopyBufferSize);
        out.write(reinterpret_cast<const char*>(buffer.data()), static_cast<std::streamsize>(buffer.size()));
    } while (buffer.size() == kCopyBufferSize);
}

bool IsDirectoryOrNo(FtpSession& session, const std::string& path) {
    try {
        return FtpIsDirectory(session, path);
    } catch (const Poco::Exception&) {
        return false; // a refused listing is taken for a directory that is not there
    }
}

void DownloadTree(FtpSession& session, const std::string& serverPath, const std::u16string& localRoot,
                  int depth) {
    if (depth > kDeepestFolder)
        throw Poco::Net::FTPException("The server's folder tree is too deep", serverPath);
    const std::u16string folder = LocalMirror(localRoot, serverPath);
    CreateLocalFolder(folder);
    const std::string directory = WithoutTrailingSlashes(serverPath);
    for (const std::string& line : FtpListNames(session, directory)) {
        const std::string name = EntryName(directory, line);
        if (name.empty())
            continue;
        const std::string entry = JoinServerPath(directory, name);
        if (FtpIsDirectory(session, entry))
            DownloadTree(session, entry, localRoot, depth + 1);
        else
            FtpDownloadFile(session, entry, Helper::AddTrailingBackslash(folder) + Helper::Utf8ToWide(name));
    }
}

} // namespace

std::string FtpGetParentPath(const std::string& path) {
    std::vector<std::string> segments = PathParts(path);
    const std::string root = !path.empty() && path.front() == '/' ? "/" : "";
    if (segments.size() < 2)
        return segments.empty() ? "" : root;
    segments.pop_back();
    std::string parent = root;
    for (std::size_t i = 0; i < segments.size(); ++i)
        parent += (i == 0 ? "" : "/") + segments[i];
    return parent;
}

std::vector<std::string> FtpListNames(FtpSession& session, const std::string& path) {
    std::vector<std::string> names;
    Guarded(session, [&] {
        std::istream& in = session.beginList(path);
        in.exceptions(std::ios::badbit);
        std::string listing;
        ReadAtMost(in, listing, kLongestListing,
                   path.empty() ? "the server's listing of the current folder"
                                : "the server's listing of '" + path + "'",
                   "a listing");
        session.AwaitTransferReply();
        session.endList();
        for (std::size_t start = 0; start < listing.size();) {
            std::size_t end = listing.find('\n', start);
            end = end == std::string::npos ? listing.size() : end;
            const std::string line = listing.substr(start, end - start);
            const auto first = line.find_first_not_of("\r\n");
            if (first != std::string::npos)
                names.push_back(line.substr(first, line.find_last_not_of("\r\n") - first + 1));
            start = end + 1;
        }
    });
    return names;
}

bool FtpIsDirectory(FtpSession& session, const std::string& path) {
    const std::vector<std::string> lines = FtpListNames(session, path);
    if (lines.empty()) {
        // An empty directory, or (on servers that do not refuse it) a path that does not exist. The
        // empty path is the current directory.
        return path.empty() || session.IsDirectoryByChangingInto(path).value_or(true);
    }
    if (lines.size() > 1)
        return true;
    const std::vector<std::string> segments = PathParts(path);
    const bool namesThePath = SameIgnoringCase(lines.front(), path);
    const bool namesTheLastSegment = !segments.empty() && SameIgnoringCase(lines.front(), segments.back());
    if (!namesThePath && !namesTheLastSegment)
        return true;
    // A file, or a directory holding one entry of its own name: only the server can tell.
    return session.IsDirectoryByChangingInto(path).value_or(!namesThePath);
}

void FtpCreateDirectories(FtpSession& session, const std::string& path) {
    const std::string parent = FtpGetParentPath(path);
    if (!parent.empty() && parent != "/" && !IsDirectoryOrNo(session, parent))
        FtpCreateDirectories(session, parent);
    if (IsDirectoryOrNo(session, path))
        return;
    std::string response;
    const int status = session.SendChecked("MKD", path, response);
    if (status / 100 != 2)
        throw Poco::Net::FTPException("Cannot create directory " + path, response, status);
}

void FtpDownloadFolder(FtpSession& session, const std::string& serverPath, const std::u16string& localRoot) {
    DownloadTree(session, serverPath, localRoot, 0);
}

void FtpDownloadFile(FtpSession& session, const std::string& serverPath, const std::u16string& localFile) {
    Guarded(session, [&] {
        session.setFileType(Poco::Net::FTPClientSession::TYPE_BINARY);
        std::istream& in = session.beginDownload(serverPath);
        in.exceptions(std::ios::badbit);
        Helper::File file;
        file.OpenOrCreate(localFile);
        file.Truncate();
        CopyToFile(in, file);
        file.Close();
        session.AwaitTransferReply();
        session.endDownload();
    });
}

void FtpUploadFolder(FtpSession& session, const std::u16string& localFolder, const std::string& serverPath) {
    FtpCreateDirectories(session, serverPath);
    for (const std::u16string& folder : Helper::ListFolders(localFolder))
        FtpUploadFolder(session, folder,
                        JoinServerPath(serverPath, Helper::WideToUtf8(Helper::GetFileName(folder))));
    for (const std::u16string& file : Helper::ListFiles(localFolder))
        FtpUploadFile(session, file,
                      JoinServerPath(serverPath, Helper::WideToUtf8(Helper::GetFileName(file))));
}

void FtpUploadFile(FtpSession& session, const std::u16string& localFile, const std::string& serverPath) {
    Helper::File file(true);
    file.Open(localFile); // before STOR: a file that cannot be read leaves the server's copy alone
    Guarded(session, [&] {
        session.setFileType(Poco::Net::FTPClientSession::TYPE_BINARY);
        std::ostream& out = session.beginUpload(serverPath);
        out.exceptions(std::ios::badbit);
        CopyFromFile(file, out);
        out.flush();
        session.AwaitTransferReply();
        session.endUpload();
    });
}

} // namespace Larkwheel::Library::Ftp
