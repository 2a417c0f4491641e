#pragma once

#include "library/ftp/FtpSession.h"

#include <cstdint>
#include <string>
#include <vector>

// The FTP operations behind the script functions. Server paths are UTF-8 with "/" between
// segments and go to the server as given (relative ones against the login directory); local paths
// are wide texts handled by the helper layer's files and folders. Failures are POCO exceptions, or
// Helper::Exception for local files; after a failed listing or transfer the session is back in
// step with the server, or closed when that cannot be ensured.
namespace Larkwheel::Library::Ftp {

// The path without its last segment: "pub/a/b" gives "pub/a", "pub" gives "". A leading "/" is
// kept, so the parent of "/pub/a" is "/pub" and that of "/pub" is "/".
std::string FtpGetParentPath(const std::string& path);

// The longest listing read: about 200 000 names of 80 bytes, far more than a real folder holds.
constexpr uint64_t kLongestListing = 16 * 1024 * 1024;

// The lines of an NLST of `path` (the current directory when empty), in the server's order,
// without line ends, empty lines dropped. A listing longer than kLongestListing fails with
// std::length_error naming the limit, once the limit is passed.
std::vector<std::string> FtpListNames(FtpSession& session, const std::string& path);

// Whether `path` is a directory. NLST of a file names that file; where the answer is ambiguous
// (an empty listing, or a single line that is the bare file name) the server is asked further.
bool FtpIsDirectory(FtpSession& session, const std::string& path);

// Makes the directory and its missing parents. Throws when the server refuses a MKD.
void FtpCreateDirectories(FtpSession& session, const std::string& path);

// Copies the server directory tree at `serverPath` below `localRoot`, mirroring the server path
// (the "." and ".." segments of it left out): "pub/a" with the root "/dl" fills "/dl/pub/a".
// Entries that the server lists are accepted only as plain names inside the listed directory, so
// nothing is ever written outside the local root.
void FtpDownloadFolder(FtpSession& session, const std::string& serverPath, const std::u16string& localRoot);

// Copies one server file to the local file (created, or emptied first, once the server has
// agreed to send it).
void FtpDownloadFile(FtpSession& session, const std::string& serverPath, const std::u16string& localFile);

// Copies a local folder tree to the server directory (made first with its parents): sub-folders
// first, depth first, then files, each in name order. Links to folders are not followed.
void FtpUploadFolder(FtpSession& session, const std::u16string& localFolder, const std::string& serverPath);

// Copies one local file to the server file. A local file that cannot be opened fails before the
// server's file is touched.
void FtpUploadFile(FtpSession& session, const std::u16string& localFile, const std::string& serverPath);

} // namespace Larkwheel::Library::Ftp
