/*
 * Searches folders and creates them, reporting Win32 error codes. FindEntries splits the search
 * path into a folder and its last component. A pattern with wildcards goes to ListMatching, which
 * reads every entry, keeps the matches and sorts them with ComesBefore. A plain name goes to
 * LookUpOne, which stats that one path. An empty result becomes file-not-found.
 */
#include "platform/files/Directories.h"

#include "platform/files/PathErrors.h"
#include "platform/files/Wildcard.h"
#include "platform/system/LastError.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>

namespace Platform {

namespace {

constexpr mode_t kNewFolderMode = 0777; // narrowed by the user's umask

struct DirectoryCloser {
    void operator()(DIR* directory) const { closedir(directory); }
};

// Puts "." before "..", and both before every other name.
int DotRank(const std::string& name) {
    return name == "." ? 0 : name == ".." ? 1 : 2;
}

char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Dot rank comes first, then an ASCII case-folded comparison, then exact bytes to break ties.
// "ABC" and "abc" fold equal, so "ABC" comes first because 'A' (0x41) is below 'a'. This keeps the
// order strict and weak, as std::sort requires.
bool ComesBefore(const DirectoryEntry& a, const DirectoryEntry& b) {
    if (DotRank(a.name) != DotRank(b.name)) {
        return DotRank(a.name) < DotRank(b.name);
    }
    auto folded = [](char x, char y) {
        return static_cast<unsigned char>(AsciiUpper(x)) < static_cast<unsigned char>(AsciiUpper(y));
    };
    if (std::lexicographical_compare(a.name.begin(), a.name.end(), b.name.begin(), b.name.end(), folded)) {
        return true;
    }
    if (std::lexicographical_compare(b.name.begin(), b.name.end(), a.name.begin(), a.name.end(), folded)) {
        return false;
    }
    return a.name < b.name;
}

// Whether a listed entry is a folder itself; a link is not, whatever it points to.
bool IsRealDirectory(DIR* directory, const dirent& entry) {
    // readdir's d_type usually avoids a stat; only file systems that leave it DT_UNKNOWN need
    // fstatat, relative to the open folder and not following links.
    if (entry.d_type != DT_UNKNOWN) {
        return entry.d_type == DT_DIR;
    }
    struct stat status {};
    return fstatat(dirfd(directory), entry.d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISDIR(status.st_mode);
}

bool ListMatching(const std::string& folder, const std::string& pattern,
                  std::vector<DirectoryEntry>& entries) {
    std::unique_ptr<DIR, DirectoryCloser> directory(opendir(folder.c_str()));
    if (!directory) {
        // A missing folder is reported as path-not-found rather than through the general errno
        // mapping.
        SetLastError(errno == ENOENT ? kErrorPathNotFound : Win32ErrorFromErrno(errno));
        return false;
    }
    while (const dirent* entry = readdir(directory.get())) {
        if (MatchesWildcard(entry->d_name, pattern)) {
            entries.push_back({entry->d_name, IsRealDirectory(directory.get(), *entry)});
        }
    }
    std::sort(entries.begin(), entries.end(), ComesBefore);
    return true;
}

bool LookUpOne(const std::string& folder, const std::string& name, std::vector<DirectoryEntry>& entries) {
    // Avoids a doubled slash for the root: folder "/" and name "x" give "/x".
    std::string path = folder == "/" ? "/" + name : folder + "/" + name;
    struct stat status {};
    // stat follows a link, so a named link to a folder counts as a folder here, unlike in a
    // listing.
    if (stat(path.c_str(), &status) != 0) {
        SetLastErrorForPath(path);
        return false;
    }
    entries.push_back({name, S_ISDIR(status.st_mode)});
    return true;
}

} // namespace

bool FindEntries(const std::string& searchPath, std::vector<DirectoryEntry>& entries) {
    entries.clear();
    std::string folder = FolderOfPath(searchPath);
    std::string pattern = searchPath.substr(searchPath.find_last_of('/') + 1); // npos + 1 is 0

    // An empty pattern, from a path ending in "/", is neither listed nor looked up.
    bool listed = HasWildcards(pattern) ? ListMatching(folder, pattern, entries)
                                        : !pattern.empty() && LookUpOne(folder, pattern, entries);
    if (!listed) {
        // Only the empty pattern reaches here without an error already set by ListMatching or
        // LookUpOne.
        if (pattern.empty()) {
            SetLastError(kErrorFileNotFound);
        }
        return false;
    }
    // A wildcard listing that matched nothing still succeeds in ListMatching.
    if (entries.empty()) {
        SetLastError(kErrorFileNotFound);
        return false;
    }
    return true;
}

bool CreateDirectory(const std::string& path) {
    // Creates only the last level; a missing parent fails rather than being created.
    if (mkdir(path.c_str(), kNewFolderMode) != 0) {
        SetLastErrorForPath(path);
        return false;
    }
    return true;
}

} // namespace Platform
