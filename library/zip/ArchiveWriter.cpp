#include "library/zip/ArchiveWriter.h"

#include "helpers/ErrorText.h"
#include "helpers/TextConversion.h"
#include "platform/files/FileReadStream.h"

#include <Poco/Exception.h>
#include <Poco/File.h>

#include <algorithm>
#include <filesystem>

namespace Larkwheel::Library::Zip {

namespace {

constexpr auto kMethod = Poco::Zip::ZipCommon::CM_DEFLATE;
constexpr auto kLevel = Poco::Zip::ZipCommon::CL_NORMAL;

// The entry name as POCO writes it: '/'-separated, folders with a final '/'.
std::string EntryText(const Poco::Path& name) {
    return name.toString(Poco::Path::PATH_UNIX);
}

// The entry name without the final '/' of a folder: a file and a folder of one name collide.
std::string EntryKey(const Poco::Path& name) {
    std::string text = EntryText(name);
    if (!text.empty() && text.back() == '/')
        text.pop_back();
    return text;
}

// The names of a folder's children in name order.
std::vector<std::string> SortedChildren(const std::string& folder) {
    std::vector<std::string> names;
    Poco::File(folder).list(names);
    std::sort(names.begin(), names.end());
    return names;
}

// Folders reached through a link are never walked, and a link leads to nothing that could be
// stored when its target is a folder or missing.
bool IsLinkToNoFile(const Poco::File& entry) {
    return entry.isLink() && (!entry.exists() || entry.isDirectory());
}

} // namespace

bool NameSameFile(const std::string& first, const std::string& second) {
    std::error_code error;
    return std::filesystem::equivalent(first, second, error);
}

std::unique_ptr<ArchiveWriter> ArchiveWriter::Create(const std::string& archivePath) {
    std::unique_ptr<ArchiveWriter> writer(new ArchiveWriter(archivePath));
    if (!writer->stream_.is_open())
        return nullptr;
    return writer;
}

ArchiveWriter::ArchiveWriter(const std::string& archivePath)
    : archivePath_(archivePath), stream_(archivePath, std::ios::binary | std::ios::trunc),
      compressor_(stream_, true) {}

bool ArchiveWriter::IsArchiveFile(const std::string& path) const {
    return NameSameFile(path, archivePath_);
}

void ArchiveWriter::AddFile(const std::string& file, const std::string& entryName) {
    Poco::Path name;
    name.setFileName(entryName); // a name, never parsed as a path
    RefuseConflicts({{file, name}});
    WriteFile(file, name);
}

void ArchiveWriter::AddFolder(const std::string& folder, const std::string& rootName) {
    Poco::Path root;
    root.pushDirectory(rootName);
    std::vector<PlannedEntry> plan;
    PlanFolder(folder, root, plan);
    RefuseConflicts(plan);
    for (const PlannedEntry& entry : plan) {
        if (entry.name.isDirectory()) {
            compressor_.addDirectory(entry.name, Poco::File(entry.source).getLastModified());
            Remember(entry.name);
        } else {
            WriteFile(entry.source, entry.name);
        }
    }
}

void ArchiveWriter::WriteFile(const std::string& source, const Poco::Path& name) {
    // The source path is opened as it is: POCO's path parser would read a leading "~" as the home
    // folder. Only a regular file is read: a pipe in the tree must not keep the call waiting.
    std::unique_ptr<std::istream> in = Platform::OpenFileReadStream(source);
    if (in == nullptr)
        throw Poco::OpenFileException("Cannot read the file '" + source +
                                      "': " + Helper::WideToUtf8(Helper::GetLastErrorText()));
    compressor_.addFile(*in, Poco::File(source).getLastModified(), name, kMethod, kLevel);
    Remember(name);
}

void ArchiveWriter::PlanFolder(const std::string& folder, const Poco::Path& name,
                               std::vector<PlannedEntry>& plan) const {
    for (const std::string& child : SortedChildren(folder)) {
        const std::string source = folder + "/" + child;
        const Poco::File entry(source);
        if (IsLinkToNoFile(entry) || IsArchiveFile(source))
            continue;
        Poco::Path childName(name, child);
        if (entry.isDirectory()) {
            // POCO writes an entry for the parent of every entry two or more folders deep. A
            // sub-folder of the root therefore holds the root's name in its own first part, so
            // that no entry for the root folder itself goes into the archive.
            if (name.depth() == 1) {
                childName = Poco::Path();
                childName.pushDirectory(name[0] + "/" + child);
            }
            childName.makeDirectory();
            plan.push_back({source, childName});
            PlanFolder(source, childName, plan);
        } else {
            plan.push_back({source, childName});
        }
    }
}

void ArchiveWriter::RefuseConflicts(const std::vector<PlannedEntry>& plan) const {
    for (const PlannedEntry& entry : plan) {
        // A folder may come again (POCO ignores the repetition); a file may take no name that the
        // archive holds, and nothing may go below a name that is a file.
        const std::string key = EntryKey(entry.name);
        bool taken = fileNames_.count(key) > 0 || (entry.name.isFile() && folderNames_.count(key) > 0);
        for (size_t slash = key.find('/'); slash != std::string::npos && !taken;
             slash = key.find('/', slash + 1))
            taken = fileNames_.count(key.substr(0, slash)) > 0;
        if (taken)
            throw EntryConflict(EntryText(entry.name));
    }
}

void ArchiveWriter::Remember(const Poco::Path& name) {
    // POCO adds the parent folders of every entry itself.
    const std::string key = EntryKey(name);
    for (size_t slash = key.find('/'); slash != std::string::npos; slash = key.find('/', slash + 1))
        folderNames_.insert(key.substr(0, slash));
    (name.isFile() ? fileNames_ : folderNames_).insert(key);
}

void ArchiveWriter::Close() {
    compressor_.close();
    stream_.close();
    if (stream_.fail())
        throw Poco::WriteFileException("Cannot write the archive", archivePath_);
}

} // namespace Larkwheel::Library::Zip
