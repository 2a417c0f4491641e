#pragma once

#include "platform/files/Files.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Larkwheel::Helper {

// One open file. A read-only object opens for reading and lets others read, write and delete the
// file meanwhile; any other object opens for reading and writing and lets others only read.
// Every operation but Close throws Exception (code -1) with the system text of the failure, or
// "File is already opened." / "File is not open."; a failed open leaves the object closed, a failed
// read or write leaves it open. Reads and writes try a failing call 5 times in all.
class File {
public:
    explicit File(bool readOnly = false) : readOnly_(readOnly) {}
    virtual ~File() = default;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Decides access and sharing at the next open.
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool IsReadOnly() const { return readOnly_; }
    bool IsOpen() const { return handle_.IsOpen(); }

    // Creates the file, emptying an existing one. Success clears the last error.
    void Create(const std::u16string& path);
    // Opens an existing file. Success clears the last error.
    void Open(const std::u16string& path);
    // Opens the file, creating it when missing; the content stays and the position is at the start.
    // withSecurity is accepted for its callers and has no effect: files get the user's default
    // permissions. Success clears the last error.
    void OpenOrCreate(const std::u16string& path, bool withSecurity = false);

    // Reads from the position to the end of the file, whatever its size; a file too large for
    // memory fails with the system's out-of-memory text rather than coming back cut short.
    void ReadAll(std::vector<uint8_t>& bytes);
    // Reads up to `count` bytes; fewer only at the end of the file.
    void Read(std::vector<uint8_t>& bytes, uint32_t count);
    // Writes the first `count` bytes of the vector.
    void Write(const std::vector<uint8_t>& bytes, uint32_t count);

    void SeekToBegin();
    void SeekToEnd();
    // Empties the file.
    void Truncate();
    // Nothing when closed; never throws.
    void Close() { handle_.Close(); }

private:
    void OpenWith(const std::u16string& path, Platform::FileDisposition disposition);
    void ThrowIfClosed() const;
    size_t ReadRetrying(uint8_t* buffer, size_t count);
    void WriteRetrying(const uint8_t* buffer, size_t count);

    Platform::FileHandle handle_;
    bool readOnly_;
};

// The whole file as bytes, unconverted, without a leading UTF-8 byte-order mark; passes on the
// file object's exceptions.
std::string ReadTextFile(const std::u16string& path);

} // namespace Larkwheel::Helper
