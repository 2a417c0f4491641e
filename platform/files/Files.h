#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Files with the behaviour of the original platform's file functions that the helpers rely on:
// open and create dispositions, sharing refusals, the read-only attribute and its error codes.
// Paths are UTF-8. Every failing call sets the thread's last error and answers false (or a closed
// handle); a succeeding call leaves it as it was unless said otherwise.
namespace Platform {

// The two ways the helpers open a file, each with the access and sharing of the original.
enum class FileAccess {
    // Reading; others may read, write, rename and delete the file meanwhile.
    ReadSharingAll,
    // Reading and writing; others may only read. While the handle is open a second writer (in this
    // or any other process) and a rename are refused with ERROR_SHARING_VIOLATION. A read-only file
    // (platform/files/FileSharing.h) is refused with ERROR_ACCESS_DENIED, for every user alike.
    ReadWriteSharingRead,
};

enum class FileDisposition {
    CreateAlways, // create, or empty an existing file
    OpenExisting, // open; ERROR_FILE_NOT_FOUND (or ERROR_PATH_NOT_FOUND) when missing
    OpenAlways,   // open, or create when missing
};

enum class FileOrigin { Begin, End };

// An open file, closed when the object goes. Move-only.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(int descriptor) : descriptor_(descriptor) {}
    FileHandle(FileHandle&& other) noexcept;
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() { Close(); }

    bool IsOpen() const { return descriptor_ >= 0; }
    void Close();
    int Descriptor() const { return descriptor_; }
    // Hands the descriptor over to a new owner; the object is closed then.
    int Release();

private:
    int descriptor_ = -1;
};

// Opens or creates a file; a folder is refused with ERROR_ACCESS_DENIED. ReadSharingAll takes
// regular files only: a pipe, a device or a socket is refused at once with ERROR_NOT_SUPPORTED,
// without waiting for a writer. When CreateAlways or
// OpenAlways finds the file there already, the last error is ERROR_ALREADY_EXISTS, as on the original.
FileHandle OpenFile(const std::string& path, FileAccess access, FileDisposition disposition);

// Reads up to `count` bytes at the file position, stopping early only at the end of the file.
bool ReadFile(const FileHandle& file, void* buffer, size_t count, size_t& done);

// Appends everything from the file position to the end of the file to `content`.
bool ReadToEnd(const FileHandle& file, std::string& content);

// Writes `count` bytes at the file position; `done` tells how many went out before a failure.
bool WriteFile(const FileHandle& file, const void* buffer, size_t count, size_t& done);

bool SetFilePointer(const FileHandle& file, FileOrigin origin);

// Ends the file at the file position.
bool SetEndOfFile(const FileHandle& file);

bool GetFileSize(const FileHandle& file, uint64_t& size);

// Puts what was written to the file on the disk, with what reading it back needs (its size), so
// that a rename that follows never leaves an empty or partial file after a crash.
bool FlushFileBuffers(const FileHandle& file);

// Renames a file or folder within its file system. An existing target is kept and refused with
// ERROR_ALREADY_EXISTS; a file held open for writing is refused with ERROR_SHARING_VIOLATION;
// a move to another file system gives ERROR_NOT_SAME_DEVICE.
bool MoveFile(const std::string& from, const std::string& to);

} // namespace Platform
