/*
 * Opens a file of code once and checks it only through that descriptor. Open makes the path
 * absolute, walks it with WalkToCode, and opens the resolved file without following a link. It
 * then moves the descriptor above the standard ones, checks the opened file with ForeignFileFault,
 * and requires the device and inode the walk recorded. Every refusal goes through Refuse, which
 * sets the message and last error and returns an object that is not open. The object owns its
 * descriptor until Release; moves leave the source at -1.
 */
#include "platform/processes/ExaminedCode.h"

#include "platform/files/AbsolutePath.h"
#include "platform/processes/ForeignCode.h"
#include "platform/system/LastError.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace Platform {

namespace {

constexpr int kFirstFreeDescriptor = 3; // after standard input, output and error

bool IsSameFile(const struct stat& a, dev_t device, ino_t number) {
    return a.st_dev == device && a.st_ino == number;
}

// Refuses with `reason`, naming the file; the last error is `code`.
ExaminedCode Refuse(const std::string& path, const std::string& reason, uint32_t code, std::string& refusal) {
    refusal = path + " " + reason;
    SetLastError(code);
    return {};
}

// The descriptor moved above the standard ones; -1 when it cannot be.
int AboveStandardDescriptors(int descriptor) {
    if (descriptor >= kFirstFreeDescriptor) {
        return descriptor;
    }
    // The duplicate gets the lowest free descriptor of 3 or above, and the original is closed
    // either way; a descriptor 0 left by a closed standard input thus becomes 3 or higher.
    const int moved = ::fcntl(descriptor, F_DUPFD_CLOEXEC, kFirstFreeDescriptor);
    ::close(descriptor);
    return moved;
}

} // namespace

ExaminedCode::~ExaminedCode() {
    Close();
}

ExaminedCode::ExaminedCode(ExaminedCode&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), path_(std::move(other.path_)),
      resolved_(std::move(other.resolved_)) {}

ExaminedCode& ExaminedCode::operator=(ExaminedCode&& other) noexcept {
    // Without this test a self-move would close the descriptor it is about to keep.
    if (this != &other) {
        Close();
        descriptor_ = std::exchange(other.descriptor_, -1);
        path_ = std::move(other.path_);
        resolved_ = std::move(other.resolved_);
    }
    return *this;
}

void ExaminedCode::Close() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
        descriptor_ = -1;
    }
}

ExaminedCode ExaminedCode::Open(const std::string& path, std::string& refusal) {
    refusal.clear();
    const std::string absolute = AbsolutePath(path);
    const ForeignCodeWalk walk = WalkToCode(absolute);
    if (!walk.fault.empty()) {
        return Refuse(absolute, walk.fault,
                      walk.systemError != 0 ? Win32ErrorFromErrno(walk.systemError) : kErrorAccessDenied,
                      refusal);
    }
    // The file the walk ended on, whose folders no one else may change: opened without following a
    // link, and without waiting should it have become a FIFO meanwhile.
    int descriptor = ::open(walk.resolved.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        const int error = errno;
        // ELOOP under O_NOFOLLOW means the last name became a symbolic link after the walk, so it
        // counts as a replacement.
        return Refuse(absolute,
                      error == ELOOP ? std::string("was replaced while it was examined")
                                     : std::string("cannot be opened (") + std::strerror(error) + ")",
                      error == ELOOP ? kErrorAccessDenied : Win32ErrorFromErrno(error), refusal);
    }
    descriptor = AboveStandardDescriptors(descriptor);
    // Holding the descriptor in `code` before the checks lets every refusal below close it when
    // `code` is destroyed.
    ExaminedCode code;
    code.descriptor_ = descriptor;
    struct stat info {};
    if (descriptor < 0 || ::fstat(descriptor, &info) != 0) {
        const int error = errno;
        return Refuse(absolute, std::string("cannot be examined (") + std::strerror(error) + ")",
                      Win32ErrorFromErrno(error), refusal);
    }
    if (std::string fault = ForeignFileFault(walk.resolved, info); !fault.empty()) {
        return Refuse(absolute, fault, kErrorAccessDenied, refusal);
    }
    // A file put in place after the walk is refused here even when ForeignFileFault finds nothing
    // against it.
    if (!IsSameFile(info, walk.device, walk.number)) {
        return Refuse(absolute, "was replaced while it was examined", kErrorAccessDenied, refusal);
    }
    code.path_ = absolute;
    code.resolved_ = walk.resolved;
    return code;
}

bool ExaminedCode::IsScript() const {
    char start[2] = {};
    // pread reads at offset 0 without moving the file offset; a file shorter than two bytes is no
    // script.
    return descriptor_ >= 0 && ::pread(descriptor_, start, sizeof start, 0) == 2 && start[0] == '#' &&
           start[1] == '!';
}

std::string ExaminedCode::DescriptorName() const {
    if (descriptor_ < 0) {
        return {};
    }
    std::string name = "/proc/self/fd/" + std::to_string(descriptor_);
    struct stat named {};
    struct stat open {};
    // The name is returned only when it reaches the same device and inode as the open descriptor;
    // without /proc, stat fails and "" is returned.
    if (::stat(name.c_str(), &named) != 0 || ::fstat(descriptor_, &open) != 0 ||
        !IsSameFile(named, open.st_dev, open.st_ino)) {
        return {};
    }
    return name;
}

int ExaminedCode::Release() {
    // The -1 left behind keeps the destructor from closing what the caller now owns.
    return std::exchange(descriptor_, -1);
}

} // namespace Platform
