#include "library/zip/ArchiveExtractor.h"

#include "library/common/PathParts.h"

#include <Poco/Delegate.h>
#include <Poco/Exception.h>
#include <Poco/NullStream.h>
#include <Poco/StreamCopier.h>
#include <Poco/Zip/Decompress.h>
#include <Poco/Zip/ZipArchive.h>
#include <Poco/Zip/ZipLocalFileHeader.h>
#include <Poco/Zip/ZipStream.h>

#include <algorithm>
#include <filesystem>

namespace Larkwheel::Library::Zip {

namespace {

namespace fs = std::filesystem;

using Poco::Zip::ZipLocalFileHeader;

// Whether the name stays below the folder it is extracted to. POCO reads a leading "~" as the home
// folder and a first part ending in ':' as a device, so both count as absolute.
bool IsContainedName(const std::string& name) {
    const std::vector<std::string> parts = PathParts(name);
    if (name.empty() || name.front() == '/' || parts.empty() || parts.front() == "~" ||
        parts.front().back() == ':')
        return false;
    return std::none_of(parts.begin(), parts.end(), [](const std::string& part) { return part == ".."; });
}

bool IsWithin(const fs::path& path, const fs::path& folder) {
    return std::mismatch(folder.begin(), folder.end(), path.begin(), path.end()).first == folder.end();
}

// Whether data in which POCO found no entry is an archive all the same: an empty file, or one that
// ends with the end record of an archive directory (perhaps followed by its comment).
bool IsArchiveWithoutEntries(std::istream& archive) {
    constexpr std::streamoff kEndRecordSize = 22;
    constexpr std::streamoff kLongestComment = 65535;
    archive.clear();
    archive.seekg(0, std::ios::end);
    const std::streamoff size = archive.tellg();
    if (size <= 0)
        return size == 0;
    const std::streamoff tail = std::min(size, kEndRecordSize + kLongestComment);
    std::string bytes(static_cast<size_t>(tail), '\0');
    archive.seekg(size - tail);
    archive.read(bytes.data(), tail);
    return bytes.find(std::string("PK\x05\x06", 4)) != std::string::npos;
}

// POCO's extractor with a guard in front: every entry is checked before POCO writes it, and the
// failures POCO reports for single entries are collected.
class GuardedDecompress : public Poco::Zip::Decompress {
public:
    GuardedDecompress(std::istream& archive, const std::string& destination)
        : Poco::Zip::Decompress(archive, Poco::Path(destination), false, false), destination_(destination),
          realDestination_(fs::canonical(destination_)) {
        EError += Poco::delegate(this, &GuardedDecompress::OnEntryError);
    }
    ~GuardedDecompress() override { EError -= Poco::delegate(this, &GuardedDecompress::OnEntryError); }

    bool handleZipEntry(std::istream& zipStream, const ZipLocalFileHeader& header) override {
        const std::string refusal = WhyRefused(header.getFileName());
        if (refusal.empty())
            return Poco::Zip::Decompress::handleZipEntry(zipStream, header);
        failures_.push_back({header.getFileName(), refusal});
        return SkipEntryData(zipStream, header);
    }

    const std::vector<EntryFailure>& Failures() const { return failures_; }

private:
    void OnEntryError(const void*, std::pair<const ZipLocalFileHeader, const std::string>& error) {
        failures_.push_back({error.first.getFileName(), error.second});
    }

    std::string WhyRefused(const std::string& name) const {
        if (!IsContainedName(name))
            return "its name leads outside the destination folder";
        // A link already in the folder must not take the entry elsewhere: each existing link on
        // the way down has to resolve to a place inside the folder.
        fs::path way = destination_;
        for (const std::string& part : PathParts(name)) {
            way /= part;
            std::error_code error;
            const fs::file_status status = fs::symlink_status(way, error);
            if (!fs::exists(status))
                break;
            if (fs::is_symlink(status)) {
                const fs::path target = fs::canonical(way, error);
                if (error || !IsWithin(target, realDestination_))
                    return "a link on its path leads outside the destination folder";
            }
        }
        return {};
    }

    // Reads past the data of a refused entry so that the next entry is found where it starts.
    static bool SkipEntryData(std::istream& zipStream, const ZipLocalFileHeader& header) {
        if (header.isDirectory()) {
            // As POCO does: a folder stored with Deflate carries the two bytes of an empty stream.
            if (header.getCompressionMethod() == Poco::Zip::ZipCommon::CM_DEFLATE) {
                char empty[2];
                zipStream.read(empty, sizeof empty);
            }
            return true;
        }
        try {
            Poco::Zip::ZipInputStream data(zipStream, header, false);
            Poco::NullOutputStream nowhere;
            Poco::StreamCopier::copyStream(data, nowhere);
            return true;
        } catch (const Poco::Exception&) {
            return false; // POCO then searches for the next entry itself
        }
    }

    const fs::path destination_;
    const fs::path realDestination_;
    std::vector<EntryFailure> failures_;
};

} // namespace

Extraction ExtractArchive(std::istream& archive, const std::string& destinationFolder) {
    // POCO resolves "." and ".." in the folder's path by its text; the guard must see the same folder.
    GuardedDecompress decompress(archive, fs::absolute(destinationFolder).lexically_normal().string());
    const Poco::Zip::ZipArchive found = decompress.decompressAllFiles();
    const bool foundEntries = found.headerBegin() != found.headerEnd();
    return {foundEntries || IsArchiveWithoutEntries(archive), decompress.Failures()};
}

} // namespace Larkwheel::Library::Zip
