#include "platform/FileNameWatch.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <linux/io_uring.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Platform {

namespace {

// Set once the system has refused a ring: no later watch tries again.
std::atomic<bool> ringsRefused{false};

// What ends the name's hold on the file: a move, the last link's removal (reported as a change of
// the link count, as is the file's replacement by another one moved over it) and a write that
// another writer finished by closing the file.
constexpr uint32_t kFileEvents = IN_MOVE_SELF | IN_DELETE_SELF | IN_ATTRIB | IN_CLOSE_WRITE | IN_DONT_FOLLOW;
constexpr uint32_t kFolderEvents = IN_MOVE_SELF | IN_DELETE_SELF | IN_ONLYDIR;

std::string FolderOf(const std::string& path) {
    const size_t separator = path.rfind('/');
    if (separator == std::string::npos) {
        return ".";
    }
    return separator == 0 ? "/" : path.substr(0, separator);
}

template <class T>
T* At(void* base, uint32_t offset) {
    return reinterpret_cast<T*>(static_cast<char*>(base) + offset);
}

} // namespace

bool FileNameWatch::Watch(const std::string& path) {
    Stop();
    if (ringsRefused.load(std::memory_order_relaxed)) {
        return false;
    }
    notify_ = FileHandle(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (!notify_.IsOpen() || inotify_add_watch(notify_.Descriptor(), path.c_str(), kFileEvents) < 0 ||
        inotify_add_watch(notify_.Descriptor(), FolderOf(path).c_str(), kFolderEvents) < 0 || !StartPoll()) {
        Stop();
        return false;
    }
    return true;
}

bool FileNameWatch::StartPoll() {
    io_uring_params params{};
    ring_ = FileHandle(static_cast<int>(syscall(__NR_io_uring_setup, 1, &params)));
    if (!ring_.IsOpen()) {
        if (errno == ENOSYS || errno == EPERM || errno == EACCES) {
            ringsRefused = true;
        }
        return false;
    }
    if ((params.features & IORING_FEAT_SINGLE_MMAP) == 0) {
        ringsRefused = true; // kernels before 5.4: not worth a second mapping
        return false;
    }
    ringsSize_ = std::max(params.sq_off.array + params.sq_entries * sizeof(unsigned),
                          params.cq_off.cqes + params.cq_entries * sizeof(io_uring_cqe));
    rings_ = mmap(nullptr, ringsSize_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, ring_.Descriptor(),
                  IORING_OFF_SQ_RING);
    entriesSize_ = params.sq_entries * sizeof(io_uring_sqe);
    entries_ = mmap(nullptr, entriesSize_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE,
                    ring_.Descriptor(), IORING_OFF_SQES);
    if (rings_ == MAP_FAILED || entries_ == MAP_FAILED) {
        rings_ = rings_ == MAP_FAILED ? nullptr : rings_;
        entries_ = entries_ == MAP_FAILED ? nullptr : entries_;
        return false;
    }

    // One poll for the inotify descriptor's readiness: it completes at the first reported change.
    io_uring_sqe& poll = *static_cast<io_uring_sqe*>(entries_);
    poll = io_uring_sqe{};
    poll.opcode = IORING_OP_POLL_ADD;
    poll.fd = notify_.Descriptor();
    poll.poll32_events = POLLIN;
    unsigned* submissionTail = At<unsigned>(rings_, params.sq_off.tail);
    At<unsigned>(rings_,
                 params.sq_off.array)[*submissionTail & *At<unsigned>(rings_, params.sq_off.ring_mask)] = 0;
    __atomic_store_n(submissionTail, *submissionTail + 1, __ATOMIC_RELEASE);

    tail_ = At<const unsigned>(rings_, params.cq_off.tail);
    seenTail_ = __atomic_load_n(tail_, __ATOMIC_ACQUIRE);
    if (syscall(__NR_io_uring_enter, ring_.Descriptor(), 1, 0, 0, nullptr, 0) != 1) {
        tail_ = nullptr;
        return false;
    }
    return true;
}

void FileNameWatch::Stop() {
    tail_ = nullptr;
    if (entries_ != nullptr) {
        munmap(entries_, entriesSize_);
        entries_ = nullptr;
    }
    if (rings_ != nullptr) {
        munmap(rings_, ringsSize_);
        rings_ = nullptr;
    }
    ring_.Close();
    notify_.Close();
}

} // namespace Platform
