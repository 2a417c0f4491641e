/*
 * Opens a regular file through OpenFile, so its refusals and last error apply, and wraps the
 * descriptor in a binary istream that reads through a libstdc++ stdio_filebuf.
 */
#include "platform/files/FileReadStream.h"

#include "platform/files/Files.h"

#include <ext/stdio_filebuf.h>

namespace Platform {

namespace {

// The stream owns the descriptor its buffer reads from.
class DescriptorStream : public std::istream {
public:
    explicit DescriptorStream(int descriptor)
        : std::istream(nullptr), buffer_(descriptor, std::ios::in | std::ios::binary) {
        // The base is built with a null buffer because the base is constructed before buffer_; the
        // buffer is attached once it exists.
        rdbuf(&buffer_);
    }

private:
    __gnu_cxx::stdio_filebuf<char> buffer_;
};

} // namespace

std::unique_ptr<std::istream> OpenFileReadStream(const std::string& path) {
    FileHandle file = OpenFile(path, FileAccess::ReadSharingAll, FileDisposition::OpenExisting);
    if (!file.IsOpen()) {
        return nullptr;
    }
    // Release keeps the handle's destructor from closing the descriptor the stream now reads.
    return std::make_unique<DescriptorStream>(file.Release());
}

} // namespace Platform
