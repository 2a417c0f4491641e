#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Platform {

// The kinds of kernel object; they share one namespace, as on Windows.
enum class SharedObjectKind : uint32_t {
    Event = 1,
    Semaphore = 2,
    Memory = 3,
};

// The shared file behind every kernel object: a header naming the object's kind and size, then
// the object's payload, mapped read-write. A named object is an owner-only file in the user's folder
// of kernel objects (KernelObjectFolder.h) under its file name (SharedObjectName.h); an unnamed one
// is an anonymous memory file.
//
// Lifetime follows the Windows rule: the object lives while some handle is open. Every handle holds
// a shared lock on the file; the one that finds no other lock when it opens the file builds the
// payload afresh (so nothing a dead process left behind survives), and the last one to close it
// removes the name. Opening and closing are serialised by a second lock. Both are open-file-
// description locks, which the kernel drops when a process dies.
class SharedObjectFile {
public:
    // Builds a fresh payload of the given size in zero-filled memory.
    using Initialiser = std::function<void(void* payload, size_t size)>;

    enum class Disposition {
        CreateOrOpen,
        OpenExisting,
    };

    // Opens the object of that name (empty: a new unnamed one). A fresh object gets payloadSize
    // bytes, filled by initialise; an existing one keeps its payload, whose size must be at least
    // minimumSize. Null with the last error set on failure; on success the last error is
    // kErrorAlreadyExists when CreateOrOpen found the object, else kErrorSuccess.
    static std::unique_ptr<SharedObjectFile> Open(std::string_view name, SharedObjectKind kind,
                                                  Disposition disposition, size_t payloadSize,
                                                  size_t minimumSize, const Initialiser& initialise);

    ~SharedObjectFile();
    SharedObjectFile(const SharedObjectFile&) = delete;
    SharedObjectFile& operator=(const SharedObjectFile&) = delete;

    void* Payload() const { return payload_; }
    size_t PayloadSize() const { return payloadSize_; }

    // Per-holder markers: a byte lock at `index` held by this handle. It tells other processes that
    // this handle still exists; the kernel drops it when the handle closes or its process dies.
    bool LockHolderMarker(uint32_t index);
    void UnlockHolderMarker(uint32_t index);
    // Whether another handle holds the marker at `index`.
    bool HolderMarkerTaken(uint32_t index) const;

private:
    static std::unique_ptr<SharedObjectFile> OpenUnnamed(SharedObjectKind kind, size_t payloadSize,
                                                         const Initialiser& initialise);
    SharedObjectFile(int descriptor, int folder, std::string fileName, void* mapping, size_t mappingSize);

    int descriptor_;
    int folder_;           // the folder of kernel objects, kept open by KernelObjectFolder()
    std::string fileName_; // empty for an unnamed object
    void* mapping_;
    size_t mappingSize_;
    void* payload_;
    size_t payloadSize_;
};

} // namespace Platform
