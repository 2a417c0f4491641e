#include "platform/kernel_objects/SharedObjectFile.h"

#include "platform/files/OwnerOnlyPermissions.h"
#include "platform/kernel_objects/KernelObjectFolder.h"
#include "platform/kernel_objects/SharedObjectName.h"
#include "platform/system/LastError.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace Platform {

namespace {

constexpr uint32_t kMagic = 0x31574B4C; // "LKW1"

struct Header {
    uint32_t magic;
    uint32_t kind;
    uint64_t payloadSize;
};

// The payload starts on a cache line of its own.
constexpr size_t kPayloadOffset = 64;
static_assert(sizeof(Header) <= kPayloadOffset);

// Byte locks on the file (beyond its end, which is allowed): one serialises opening and closing,
// one is held shared by every open handle, and from kFirstHolderMarker on one byte per holder slot.
constexpr off_t kOpenCloseLock = 0;
constexpr off_t kUsersLock = 1;
constexpr off_t kFirstHolderMarker = 2;

// An opener starts over when the name was removed under it; this many times means something keeps
// removing and remaking the name, and the open gives up.
constexpr int kMaximumOpenAttempts = 1000;

bool SetByteLock(int descriptor, off_t offset, short type, bool wait) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = offset;
    lock.l_len = 1;
    while (fcntl(descriptor, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) == -1) {
        if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

// Closes a descriptor on every way out unless released.
class DescriptorCloser {
public:
    explicit DescriptorCloser(int descriptor) : descriptor_(descriptor) {}
    ~DescriptorCloser() {
        if (descriptor_ >= 0) {
            close(descriptor_);
        }
    }
    DescriptorCloser(const DescriptorCloser&) = delete;
    DescriptorCloser& operator=(const DescriptorCloser&) = delete;
    int Get() const { return descriptor_; }
    int Release() { return std::exchange(descriptor_, -1); }

private:
    int descriptor_;
};

bool OwnedByCurrentUser(int descriptor) {
    struct stat status {};
    return fstat(descriptor, &status) == 0 && status.st_uid == CurrentUserOnly().ownerUid;
}

// Whether the name still leads to the file open on the descriptor: the last user of an object
// removes its name, and a later creator makes a new file under it.
bool StillNamed(int descriptor, int folder, const std::string& fileName) {
    int current = openat(folder, fileName.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (current < 0) {
        return false;
    }
    struct stat named {};
    struct stat open {};
    bool same = fstat(current, &named) == 0 && fstat(descriptor, &open) == 0 && named.st_dev == open.st_dev &&
                named.st_ino == open.st_ino;
    close(current);
    return same;
}

// Sizes the file with its blocks allocated, where the file system can allocate ahead.
bool Reserve(int descriptor, off_t size) {
    int result;
    while ((result = fallocate(descriptor, 0, 0, size)) != 0 && errno == EINTR) {
    }
    if (result != 0 && errno == EOPNOTSUPP) {
        result = ftruncate(descriptor, size);
    }
    return result == 0;
}

void* MapReadWrite(int descriptor, size_t size) {
    void* mapping = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
    return mapping == MAP_FAILED ? nullptr : mapping;
}

// Sizes the file for a fresh object, maps it and fills header and payload. Null with the last error
// set on failure.
void* BuildFresh(int descriptor, SharedObjectKind kind, size_t payloadSize,
                 const SharedObjectFile::Initialiser& initialise) {
    size_t size = kPayloadOffset + payloadSize;
    // Truncating to nothing first drops whatever an earlier generation of the object left. The
    // blocks are then reserved: a file system that ran full under a page of a sparse mapping would
    // end the process that touched it (SIGBUS) rather than fail here.
    if (fchmod(descriptor, CurrentUserOnly().fileMode) != 0 || ftruncate(descriptor, 0) != 0 ||
        !Reserve(descriptor, static_cast<off_t>(size))) {
        SetLastErrorFromErrno();
        return nullptr;
    }
    void* mapping = MapReadWrite(descriptor, size);
    if (mapping == nullptr) {
        SetLastErrorFromErrno();
        return nullptr;
    }
    auto* header = static_cast<Header*>(mapping);
    header->kind = static_cast<uint32_t>(kind);
    header->payloadSize = payloadSize;
    initialise(static_cast<char*>(mapping) + kPayloadOffset, payloadSize);
    header->magic = kMagic;
    return mapping;
}

// Maps an existing object and checks that it is one of the expected kind. Null with the last error
// set on failure; mappingSize receives the size mapped.
void* MapExisting(int descriptor, SharedObjectKind kind, size_t minimumSize, size_t& mappingSize) {
    struct stat status {};
    if (fstat(descriptor, &status) != 0) {
        SetLastErrorFromErrno();
        return nullptr;
    }
    mappingSize = static_cast<size_t>(status.st_size);
    if (mappingSize < kPayloadOffset) {
        SetLastError(kErrorInvalidHandle);
        return nullptr;
    }
    void* mapping = MapReadWrite(descriptor, mappingSize);
    if (mapping == nullptr) {
        SetLastErrorFromErrno();
        return nullptr;
    }
    const auto* header = static_cast<const Header*>(mapping);
    if (header->magic != kMagic || header->kind != static_cast<uint32_t>(kind) ||
        header->payloadSize < minimumSize || header->payloadSize > mappingSize - kPayloadOffset) {
        munmap(mapping, mappingSize);
        // Windows answers this for a name that another kind of object holds.
        SetLastError(kErrorInvalidHandle);
        return nullptr;
    }
    return mapping;
}

} // namespace

SharedObjectFile::SharedObjectFile(int descriptor, int folder, std::string fileName, void* mapping,
                                   size_t mappingSize)
    : descriptor_(descriptor), folder_(folder), fileName_(std::move(fileName)), mapping_(mapping),
      mappingSize_(mappingSize), payload_(static_cast<char*>(mapping) + kPayloadOffset),
      payloadSize_(static_cast<const Header*>(mapping)->payloadSize) {}

std::unique_ptr<SharedObjectFile> SharedObjectFile::Open(std::string_view name, SharedObjectKind kind,
                                                         Disposition disposition, size_t payloadSize,
                                                         size_t minimumSize, const Initialiser& initialise) {
    if (name.empty()) {
        return OpenUnnamed(kind, payloadSize, initialise);
    }
    std::optional<std::string> fileName = SharedObjectName(name);
    if (!fileName) {
        return nullptr;
    }
    const int folder = KernelObjectFolder();
    if (folder < 0) {
        return nullptr;
    }
    const int flags =
        O_RDWR | O_NOFOLLOW | O_CLOEXEC | (disposition == Disposition::CreateOrOpen ? O_CREAT : 0);
    for (int attempt = 0; attempt < kMaximumOpenAttempts; ++attempt) {
        DescriptorCloser descriptor(openat(folder, fileName->c_str(), flags, CurrentUserOnly().fileMode));
        const int fd = descriptor.Get();
        if (fd < 0) {
            // A link in the folder (only this user could have put it there) is no object.
            SetLastError(errno == ELOOP ? kErrorInvalidHandle : Win32ErrorFromErrno(errno));
            return nullptr;
        }
        // Only this user can write in the folder; a file another account owns is refused all the same.
        if (!OwnedByCurrentUser(fd)) {
            SetLastError(kErrorAccessDenied);
            return nullptr;
        }
        if (!SetByteLock(fd, kOpenCloseLock, F_WRLCK, true)) {
            SetLastErrorFromErrno();
            return nullptr;
        }
        if (!StillNamed(fd, folder, *fileName)) {
            continue; // its last user removed it after we opened it; closing drops our lock
        }
        const bool fresh = SetByteLock(fd, kUsersLock, F_WRLCK, false);
        void* mapping = nullptr;
        size_t mappingSize = 0;
        if (fresh) {
            // No handle is open: what the file holds was left by users that are gone.
            if (disposition == Disposition::OpenExisting) {
                SetLastError(kErrorFileNotFound);
                unlinkat(folder, fileName->c_str(), 0);
                return nullptr;
            }
            mappingSize = kPayloadOffset + payloadSize;
            mapping = BuildFresh(fd, kind, payloadSize, initialise);
            if (mapping == nullptr) {
                unlinkat(folder, fileName->c_str(), 0);
                return nullptr;
            }
        } else {
            mapping = MapExisting(fd, kind, minimumSize, mappingSize);
            if (mapping == nullptr) {
                return nullptr;
            }
        }
        // Turns the exclusive lock of a fresh object into the shared one every handle holds; no
        // other handle holds it exclusively while we hold the open-and-close lock.
        if (!SetByteLock(fd, kUsersLock, F_RDLCK, false)) {
            SetLastErrorFromErrno();
            munmap(mapping, mappingSize);
            return nullptr;
        }
        SetByteLock(fd, kOpenCloseLock, F_UNLCK, false);
        const bool created = disposition == Disposition::CreateOrOpen;
        SetLastError(created && !fresh ? kErrorAlreadyExists : kErrorSuccess);
        return std::unique_ptr<SharedObjectFile>(
            new SharedObjectFile(descriptor.Release(), folder, std::move(*fileName), mapping, mappingSize));
    }
    SetLastError(kErrorBusy);
    return nullptr;
}

std::unique_ptr<SharedObjectFile> SharedObjectFile::OpenUnnamed(SharedObjectKind kind, size_t payloadSize,
                                                                const Initialiser& initialise) {
    DescriptorCloser descriptor(memfd_create("larkwheel", MFD_CLOEXEC));
    if (descriptor.Get() < 0) {
        SetLastErrorFromErrno();
        return nullptr;
    }
    void* mapping = BuildFresh(descriptor.Get(), kind, payloadSize, initialise);
    if (mapping == nullptr) {
        return nullptr;
    }
    SetLastError(kErrorSuccess);
    return std::unique_ptr<SharedObjectFile>(
        new SharedObjectFile(descriptor.Release(), -1, std::string(), mapping, kPayloadOffset + payloadSize));
}

SharedObjectFile::~SharedObjectFile() {
    if (!fileName_.empty()) {
        // The last handle removes the name. Openers wait for the open-and-close lock and then check
        // that the name still leads to their file, so none can slip into an object being removed.
        SetByteLock(descriptor_, kOpenCloseLock, F_WRLCK, true);
        if (SetByteLock(descriptor_, kUsersLock, F_WRLCK, false) &&
            StillNamed(descriptor_, folder_, fileName_)) {
            unlinkat(folder_, fileName_.c_str(), 0);
        }
    }
    munmap(mapping_, mappingSize_);
    close(descriptor_); // drops every lock this handle held
}

bool SharedObjectFile::LockHolderMarker(uint32_t index) {
    return SetByteLock(descriptor_, kFirstHolderMarker + index, F_WRLCK, false);
}

void SharedObjectFile::UnlockHolderMarker(uint32_t index) {
    SetByteLock(descriptor_, kFirstHolderMarker + index, F_UNLCK, false);
}

bool SharedObjectFile::HolderMarkerTaken(uint32_t index) const {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = kFirstHolderMarker + index;
    lock.l_len = 1;
    // Locks of this handle's own description never show here. A failed query counts as taken: a
    // count is better kept than handed out twice.
    return fcntl(descriptor_, F_OFD_GETLK, &lock) != 0 || lock.l_type != F_UNLCK;
}

} // namespace Platform
