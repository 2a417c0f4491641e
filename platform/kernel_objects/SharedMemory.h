#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace Platform {

class SharedObjectFile;

// A file mapping over memory, named (shared by every process of the user that opens the name) or
// unnamed, mapped read-write. A new mapping is zero-filled.
class SharedMemory final {
public:
    // Creates a mapping of size bytes, or opens the existing one of that name, which keeps its size
    // and contents. Null with the last error set on failure (as SharedEvent::Create;
    // kErrorInvalidParameter for size 0). On success the last error is kErrorAlreadyExists when the
    // mapping existed, else kErrorSuccess.
    static std::unique_ptr<SharedMemory> Create(std::string_view name, size_t size);

    ~SharedMemory();
    SharedMemory(const SharedMemory&) = delete;
    SharedMemory& operator=(const SharedMemory&) = delete;

    void* Data() const;
    size_t Size() const;

private:
    explicit SharedMemory(std::unique_ptr<SharedObjectFile> file);

    std::unique_ptr<SharedObjectFile> file_;
};

} // namespace Platform
