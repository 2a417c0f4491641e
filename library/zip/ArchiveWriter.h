#pragma once

#include <Poco/Path.h>
#include <Poco/Zip/Compress.h>

#include <fstream>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace Larkwheel::Library::Zip {

// Thrown when an entry would take a name the archive already holds, or would put a file where the
// archive holds a folder of that name (or the other way round). Nothing was written for it.
class EntryConflict : public std::runtime_error {
public:
    explicit EntryConflict(const std::string& entryName)
        : std::runtime_error("duplicate entry " + entryName), entryName_(entryName) {}
    const std::string& EntryName() const { return entryName_; }

private:
    std::string entryName_;
};

// Whether two paths name the same existing file (through links and relative parts alike).
bool NameSameFile(const std::string& first, const std::string& second);

// Writes one ZIP archive file through POCO's compressor: every file entry Deflate at the normal
// level, written to the file as it is added; Close writes the central directory. Paths are UTF-8.
//
// POCO would keep only the first of two entries with the same name in the archive's directory
// while writing both, so the writer keeps the names it has written and refuses a second one.
class ArchiveWriter {
public:
    // Creates or truncates the archive file; null when it cannot be opened for writing.
    static std::unique_ptr<ArchiveWriter> Create(const std::string& archivePath);

    // True when `path` names the archive file this writer writes.
    bool IsArchiveFile(const std::string& path) const;

    // Adds one file under `entryName`.
    void AddFile(const std::string& file, const std::string& entryName);

    // Adds the tree below `folder` under the folder name `rootName` as POCO's recursive add does
    // with the root excluded: every sub-folder gets an entry "root/sub/", every file
    // "root/sub/file", and the folder itself gets no entry "root/".
    // Folders are listed in name order; the archive file itself is left out when it lies in the
    // tree (it would read its own growing output), and links to folders are neither followed nor
    // stored. All names are checked against the archive before the first entry is written.
    void AddFolder(const std::string& folder, const std::string& rootName);

    // Writes the central directory and closes the file. POCO's exceptions pass through, and so
    // does a Poco::WriteFileException when the file could not be written completely.
    void Close();

private:
    struct PlannedEntry {
        std::string source;
        Poco::Path name; // a directory path for folder entries
    };

    explicit ArchiveWriter(const std::string& archivePath);
    void PlanFolder(const std::string& folder, const Poco::Path& name, std::vector<PlannedEntry>& plan) const;
    void RefuseConflicts(const std::vector<PlannedEntry>& plan) const;
    void WriteFile(const std::string& source, const Poco::Path& name);
    void Remember(const Poco::Path& name);

    std::string archivePath_;
    std::ofstream stream_;
    Poco::Zip::Compress compressor_;
    std::set<std::string> fileNames_;   // entry names of the files
    std::set<std::string> folderNames_; // entry names of the folders, without the final "/"
};

} // namespace Larkwheel::Library::Zip
