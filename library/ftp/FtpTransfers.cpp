#include "library/ftp/FtpTransfers.h"

#include <Poco/Exception.h>
#include <Poco/FileStream.h>
#include <Poco/Net/NetException.h>
#include <Poco/StreamCopier.h>
#include <Poco/UTF8String.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace Larkwheel::Library::Ftp {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kCopyBufferSize = 64 * 1024;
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

std::vector<std::string> Segments(const std::string& path) {
    std::vector<std::string> segments;
    std::string::size_type start = 0;
    while (start <= path.size()) {
        const auto end = std::min(path.find('/', start), path.size());
        if (end > start)
            segments.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return segments;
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

// The local counterpart of a server path: its segments without "." and "..", so that the mirror
// of any server path stays below the local root.
fs::path LocalMirror(const std::string& serverPath) {
    fs::path mirror;
    for (const std::string& segment : Segments(serverPath)) {
        if (segment != "." && segment != "..")
            mirror /= segment;
    }
    return mirror;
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
    return name;
}

void CreateLocalFolder(const fs::path& folder) {
    std::error_code error;
    if (fs::is_directory(folder, error))
        return;
    fs::create_directories(folder, error);
    if (error)
        throw Poco::CreateFileException("Failed to create the folder '" + folder.string() +
                                        "': " + error.message());
}

// Opens a local file, turning POCO's bare-path messages into ones that say what failed.
template <typename Stream>
std::unique_ptr<Stream> OpenLocalFile(const std::string& path, std::ios::openmode mode, const char* purpose) {
    try {
        auto stream = std::make_unique<Stream>(path, mode);
        stream->exceptions(std::ios::badbit);
        return stream;
    } catch (const Poco::FileException& error) {
        throw Poco::FileException(std::string("Cannot ") + purpose + " the local file '" + path + "'",
                                  error.name());
    }
}

struct LocalFolderContents {
    std::vector<std::string> folders;
    std::vector<std::string> files;
};

// Sub-folders (symbolic links to folders left out) and files of a local folder, each in name order.
LocalFolderContents ListLocalFolder(const std::string& folder) {
    LocalFolderContents contents;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (it->is_directory(error) && !it->is_symlink(error))
            contents.folders.push_back(name);
        else if (it->is_regular_file(error))
            contents.files.push_back(name);
    }
    if (error)
        throw Poco::FileException("Cannot list the local folder '" + folder + "': " + error.message());
    std::sort(contents.folders.begin(), contents.folders.end());
    std::sort(contents.files.begin(), contents.files.end());
    return contents;
}

bool IsDirectoryOrNo(FtpSession& session, const std::string& path) {
    try {
        return FtpIsDirectory(session, path);
    } catch (const Poco::Exception&) {
        return false; // a refused listing is taken for a directory that is not there
    }
}

void DownloadTree(FtpSession& session, const std::string& serverPath, const fs::path& localRoot, int depth) {
    if (depth > kDeepestFolder)
        throw Poco::Net::FTPException("The server's folder tree is too deep", serverPath);
    const fs::path folder = localRoot / LocalMirror(serverPath);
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
            FtpDownloadFile(session, entry, (folder / name).string());
    }
}

} // namespace

std::string FtpGetParentPath(const std::string& path) {
    std::vector<std::string> segments = Segments(path);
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
        for (std::string line; std::getline(in, line);) {
            const auto first = line.find_first_not_of("\r\n");
            if (first != std::string::npos)
                names.push_back(line.substr(first, line.find_last_not_of("\r\n") - first + 1));
        }
        session.endList();
    });
    return names;
}

bool FtpIsDirectory(FtpSession& session, const std::string& path) {
    const std::vector<std::string> lines = FtpListNames(session, path);
    if (lines.empty()) {
        // An empty directory, or (on servers that do not refuse it) a path that does not exist.
        return session.IsDirectoryByChangingInto(path).value_or(true);
    }
    if (lines.size() > 1)
        return true;
    const std::vector<std::string> segments = Segments(path);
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

void FtpDownloadFolder(FtpSession& session, const std::string& serverPath, const std::string& localRoot) {
    DownloadTree(session, serverPath, fs::path(localRoot), 0);
}

void FtpDownloadFile(FtpSession& session, const std::string& serverPath, const std::string& localFile) {
    Guarded(session, [&] {
        session.setFileType(Poco::Net::FTPClientSession::TYPE_BINARY);
        std::istream& in = session.beginDownload(serverPath);
        in.exceptions(std::ios::badbit);
        auto out =
            OpenLocalFile<Poco::FileOutputStream>(localFile, std::ios::out | std::ios::trunc, "create");
        Poco::StreamCopier::copyStream(in, *out, kCopyBufferSize);
        out->close();
        session.endDownload();
    });
}

void FtpUploadFolder(FtpSession& session, const std::string& localFolder, const std::string& serverPath) {
    FtpCreateDirectories(session, serverPath);
    const LocalFolderContents contents = ListLocalFolder(localFolder);
    for (const std::string& name : contents.folders)
        FtpUploadFolder(session, (fs::path(localFolder) / name).string(), JoinServerPath(serverPath, name));
    for (const std::string& name : contents.files)
        FtpUploadFile(session, (fs::path(localFolder) / name).string(), JoinServerPath(serverPath, name));
}

void FtpUploadFile(FtpSession& session, const std::string& localFile, const std::string& serverPath) {
    auto in = OpenLocalFile<Poco::FileInputStream>(localFile, std::ios::in, "open");
    Guarded(session, [&] {
        session.setFileType(Poco::Net::FTPClientSession::TYPE_BINARY);
        std::ostream& out = session.beginUpload(serverPath);
        out.exceptions(std::ios::badbit);
        Poco::StreamCopier::copyStream(*in, out, kCopyBufferSize);
        out.flush();
        session.endUpload();
    });
}

} // namespace Larkwheel::Library::Ftp
