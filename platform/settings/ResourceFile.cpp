/*
 * Reads and rewrites the resource table carried at the end of a program file, using the format
 * functions of ResourceTable.h. ReadProgramFile checks the file's last bytes for a trailer, then
 * decodes the trailer and the table, yielding the program's size and its entries; the lookups and
 * ReadResources build on it. ReplaceResources takes the same split and encodes a new table for the
 * unchanged program size. It writes the program bytes plus that table to a temporary file beside
 * the original and renames it over the original. All reads use pread at explicit offsets, so a
 * caller's descriptor keeps its position.
 */
#include "platform/settings/ResourceFile.h"

#include "platform/processes/ModulePaths.h"
#include "platform/system/LastError.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

constexpr const char* kOwnProgram = "/proc/self/exe";

// Closes a descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Get() const { return fd_; }
    bool IsOpen() const { return fd_ >= 0; }

    // Closes now, so that a failing close (a late write error) is seen.
    bool Close() {
        // fd_ is cleared before closing, so the destructor never closes the same number a second
        // time, even when close fails.
        int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// A program file split into the program itself and its resource table.
struct ProgramFile {
    // The number of bytes before the table; for a file without a table, the whole file.
    uint64_t programSize = 0;
    std::vector<Resource> resources;
};

// Reads exactly `size` bytes at `offset`; false with the last error set otherwise.
bool ReadAt(int fd, std::string& out, uint64_t offset, uint64_t size) {
    // `out` is sized to exactly `size` up front. On failure it holds partial bytes, which callers
    // must not use.
    out.resize(size);
    uint64_t done = 0;
    while (done < size) {
        ssize_t n = ::pread(fd, out.data() + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            SetLastErrorFromErrno();
            return false;
        }
        // pread returns 0 at end of file. Without this check, a file shorter than offset + size
        // would keep the loop running forever.
        if (n == 0) { // the file shrank under us
            SetLastError(kErrorHandleEof);
            return false;
        }
        done += static_cast<uint64_t>(n);
    }
    return true;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // write may accept fewer bytes than offered, so the loop drops what was written and
        // retries with the rest.
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            SetLastErrorFromErrno();
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Copies the first `size` bytes of one file to the end of another.
bool CopyPrefix(int from, int to, uint64_t size) {
    // Copying in 1 MiB chunks bounds memory. For example, a 2.5 MiB program is copied as reads and
    // writes of 1, 1 and 0.5 MiB.
    constexpr uint64_t kChunk = 1 << 20;
    std::string buffer;
    for (uint64_t offset = 0; offset < size; offset += kChunk) {
        uint64_t count = std::min(kChunk, size - offset);
        if (!ReadAt(from, buffer, offset, count) || !WriteAll(to, buffer)) {
            return false;
        }
    }
    return true;
}

std::optional<ProgramFile> ReadProgramFile(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        SetLastErrorFromErrno();
        return std::nullopt;
    }
    // Folders, devices and pipes are refused with access denied, since only a regular file has a
    // meaningful end to read a trailer from.
    if (!S_ISREG(info.st_mode)) {
        SetLastError(kErrorAccessDenied);
        return std::nullopt;
    }
    uint64_t fileSize = static_cast<uint64_t>(info.st_size);
    ProgramFile file{fileSize, {}};
    // A file shorter than the trailer cannot carry a table, so the whole file counts as program
    // with no resources.
    if (fileSize < kResourceTrailerSize) {
        return file;
    }
    std::string trailerBytes;
    if (!ReadAt(fd, trailerBytes, fileSize - kResourceTrailerSize, kResourceTrailerSize)) {
        return std::nullopt;
    }
    // A file without the magic is a plain program, which is not an error.
    if (!HasResourceMagic(trailerBytes)) {
        return file;
    }
    // The magic is present but the trailer is inconsistent, so the file is treated as damaged.
    // This makes ReplaceResources refuse it, since the program's end is unknown.
    std::optional<ResourceTrailer> trailer = DecodeResourceTrailer(trailerBytes, fileSize);
    if (!trailer) {
        SetLastError(kErrorInvalidData);
        return std::nullopt;
    }
    std::string tableBytes;
    if (!ReadAt(fd, tableBytes, trailer->tableOffset, trailer->tableSize)) {
        return std::nullopt;
    }
    std::optional<std::vector<Resource>> resources = DecodeResourceTable(tableBytes, *trailer);
    if (!resources) {
        SetLastError(kErrorInvalidData);
        return std::nullopt;
    }
    // The program part ends where the table starts, so a rewrite drops the old table and trailer.
    file.programSize = trailer->tableOffset;
    file.resources = std::move(*resources);
    return file;
}

std::optional<ProgramFile> ReadProgramFile(const std::filesystem::path& path) {
    // O_CLOEXEC keeps the descriptor out of any program started while it is open.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.IsOpen()) {
        SetLastErrorFromErrno();
        return std::nullopt;
    }
    return ReadProgramFile(fd.Get());
}

// Writes the program part of `source` and the new table to a fresh temporary file beside
// `path`; returns the temporary file's path, or "" after a failure (the file is removed).
std::string WriteReplacement(const std::filesystem::path& path, int source, uint64_t programSize,
                             const std::string& table) {
    // For example, /opt/app/tool gives /opt/app/.tool.XXXXXX, and mkostemp replaces the Xs.
    // Keeping the file in the same folder keeps the later rename on one file system.
    std::string temp = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
    Descriptor out(::mkostemp(temp.data(), O_CLOEXEC));
    if (!out.IsOpen()) {
        SetLastErrorFromErrno();
        return "";
    }
    struct stat info {};
    // Copying the source's permission bits, executable bits included, keeps the replacement
    // runnable.
    bool written = ::fstat(source, &info) == 0 && ::fchmod(out.Get(), info.st_mode & 07777) == 0;
    if (!written) {
        SetLastErrorFromErrno();
    }
    written = written && CopyPrefix(source, out.Get(), programSize) && WriteAll(out.Get(), table);
    // fsync comes before the rename so the data is on disk before the new file becomes visible.
    // close is checked because it can report a late write error.
    if (written && (::fsync(out.Get()) != 0 || !out.Close())) {
        SetLastErrorFromErrno();
        written = false;
    }
    // Any failure removes the temporary file, and the original has not been touched.
    if (!written) {
        ::unlink(temp.c_str());
        return "";
    }
    return temp;
}

// A failed read passes through with the reader's last error kept. An empty list, whether no table
// or a table with zero entries, reports data-not-found. The first entry matching type and name
// wins, whatever its language. Seeing the type without the name selects the name-not-found code
// over type-not-found.
std::optional<std::string> FindIn(std::optional<ProgramFile> file, const ResourceId& type,
                                  const ResourceId& name) {
    if (!file) {
        return std::nullopt;
    }
    if (file->resources.empty()) {
        SetLastError(kErrorResourceDataNotFound);
        return std::nullopt;
    }
    bool typeFound = false;
    for (Resource& resource : file->resources) {
        if (resource.type != type) {
            continue;
        }
        typeFound = true;
        if (resource.name == name) {
            // `file` is a by-value copy owned here, so the data can be moved out instead of
            // copied.
            return std::move(resource.data);
        }
    }
    SetLastError(typeFound ? kErrorResourceNameNotFound : kErrorResourceTypeNotFound);
    return std::nullopt;
}

} // namespace

std::optional<std::vector<Resource>> ReadResources(const std::filesystem::path& path) {
    std::optional<ProgramFile> file = ReadProgramFile(path);
    if (!file) {
        return std::nullopt;
    }
    return std::move(file->resources);
}

std::optional<std::string> FindResource(const std::filesystem::path& path, const ResourceId& type,
                                        const ResourceId& name) {
    return FindIn(ReadProgramFile(path), type, name);
}

std::optional<std::string> FindResource(int descriptor, const ResourceId& type, const ResourceId& name) {
    return FindIn(ReadProgramFile(descriptor), type, name);
}

std::optional<std::string> FindOwnResource(const ResourceId& type, const ResourceId& name) {
    // /proc/self/exe reaches the program file even when it was renamed or replaced since the start;
    // without /proc, the path the program was started by.
    if (::access(kOwnProgram, R_OK) == 0) {
        return FindResource(kOwnProgram, type, name);
    }
    // Used only when /proc/self/exe cannot be read; an empty path means the program's own file
    // cannot be found.
    const std::string own = GetExecutablePath();
    if (own.empty()) {
        return std::nullopt;
    }
    return FindResource(own, type, name);
}

bool ReplaceResources(const std::filesystem::path& path, const std::vector<Resource>& resources) {
    Descriptor source(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!source.IsOpen()) {
        SetLastErrorFromErrno();
        return false;
    }
    std::optional<ProgramFile> file = ReadProgramFile(source.Get());
    if (!file) {
        return false;
    }
    std::string table;
    // An empty list leaves `table` empty, so the new file is the bare program with no trailer,
    // which later reads treat as carrying no table.
    if (!resources.empty()) {
        // The table is encoded for the unchanged program size, so the trailer's offset points
        // right after the copied program bytes.
        std::optional<std::string> encoded = EncodeResourceTable(resources, file->programSize);
        if (!encoded) {
            SetLastError(kErrorInvalidParameter);
            return false;
        }
        table = std::move(*encoded);
    }
    std::string temp = WriteReplacement(path, source.Get(), file->programSize, table);
    if (temp.empty()) {
        return false;
    }
    // rename replaces the target in one step. If it fails, the temporary file is removed and the
    // original stays as it was.
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        SetLastErrorFromErrno();
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

} // namespace Platform
