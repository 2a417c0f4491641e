/*
 * Wraps a SharedObjectFile of the memory kind: Create rejects size 0 and creates or opens the file
 * with an initialiser that does nothing, and Data and Size hand out the mapped payload.
 */
#include "platform/kernel_objects/SharedMemory.h"

#include "platform/kernel_objects/SharedObjectFile.h"
#include "platform/system/LastError.h"

namespace Platform {

std::unique_ptr<SharedMemory> SharedMemory::Create(std::string_view name, size_t size) {
    if (size == 0) {
        SetLastError(kErrorInvalidParameter);
        return nullptr;
    }
    // A fresh file is zero-filled already.
    auto file =
        SharedObjectFile::Open(name, SharedObjectKind::Memory, SharedObjectFile::Disposition::CreateOrOpen,
                               size, 1, [](void*, size_t) {});
    if (!file) {
        return nullptr;
    }
    return std::unique_ptr<SharedMemory>(new SharedMemory(std::move(file)));
}

SharedMemory::SharedMemory(std::unique_ptr<SharedObjectFile> file) : file_(std::move(file)) {}

SharedMemory::~SharedMemory() = default;

void* SharedMemory::Data() const {
    return file_->Payload();
}

// The size comes from the file's header, so an existing mapping reports its own size, not the one
// asked of Create.
size_t SharedMemory::Size() const {
    return file_->PayloadSize();
}

} // namespace Platform
