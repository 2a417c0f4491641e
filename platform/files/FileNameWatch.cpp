#include "platform/files/FileNameWatch.h"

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

// A watch cancels the poll before it and arms its own: two requests at a time, and room for their
// completions and the cancelled poll's.
constexpr unsigned kRingEntries = 4;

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

FileNameWatch::~FileNameWatch() {
    if (entries_ != nullptr) {
        munmap(entries_, entriesSize_);
    }
    if (rings_ != nullptr) {
        munmap(rings_, ringsSize_);
    }
    ring_.Close(); // the kernel cancels the poll
    notify_.Close();
}

bool FileNameWatch::Watch(const std::string& path) {
    Stop();
    if (ringsRefused.load(std::memory_order_relaxed) || (!ring_.IsOpen() && !Start())) {
        return false;
    }
    watches_[0] = inotify_add_watch(notify_.Descriptor(), path.c_str(), kFileEvents);
    watches_[1] = inotify_add_watch(notify_.Descriptor(), FolderOf(path).c_str(), kFolderEvents);
    if (watches_[0] < 0 || watches_[1] < 0) {
        Stop();
        return false;
    }
    // What was reported of the watches before is read away; the poll then waits for the next
    // report. A poll that has fired, or reports to another thread, makes way for a new one from
    // this thread: its completion comes on this thread's next return from the kernel.
    Drain();
    Reap();
    const std::thread::id self = std::this_thread::get_id();
    if (poll_ == 0 || fired_ || pollThread_ != self) {
        unsigned requests = 0;
        if (poll_ != 0 && !fired_) {
            Queue(IORING_OP_POLL_REMOVE, -1, 0, poll_);
            ++requests;
        }
        poll_ = ++lastPoll_;
        Queue(IORING_OP_POLL_ADD, notify_.Descriptor(), poll_, 0);
        fired_ = false;
        pollThread_ = self;
        if (!Submit(++requests)) {
            poll_ = 0;
            Stop();
            return false;
        }
    }
    watching_ = true;
    return true;
}

bool FileNameWatch::MayHaveChanged() {
    if (!watching_) {
        return true;
    }
    Reap();
    return fired_;
}

void FileNameWatch::Reap() {
    // Completions of cancelled polls and of the cancellations themselves are passed over.
    unsigned head = *completionHead_;
    const unsigned tail = __atomic_load_n(completionTail_, __ATOMIC_ACQUIRE);
    if (head == tail) {
        return;
    }
    for (; head != tail; ++head) {
        const io_uring_cqe& completion =
            static_cast<const io_uring_cqe*>(completions_)[head & completionMask_];
        fired_ = fired_ || (poll_ != 0 && completion.user_data == poll_);
    }
    __atomic_store_n(completionHead_, head, __ATOMIC_RELEASE);
}

void FileNameWatch::Drain() {
    char events[4096];
    while (read(notify_.Descriptor(), events, sizeof events) > 0) {
    }
}

void FileNameWatch::Stop() {
    watching_ = false;
    for (int& watch : watches_) {
        if (watch >= 0) {
            inotify_rm_watch(notify_.Descriptor(), watch);
            watch = -1;
        }
    }
}

bool FileNameWatch::Start() {
    notify_ = FileHandle(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (!notify_.IsOpen()) {
        return false;
    }
    if (!StartRing()) {
        notify_.Close();
        return false;
    }
    return true;
}

bool FileNameWatch::StartRing() {
    io_uring_params params{};
    ring_ = FileHandle(static_cast<int>(syscall(__NR_io_uring_setup, kRingEntries, &params)));
    if (!ring_.IsOpen()) {
        if (errno == ENOSYS || errno == EPERM || errno == EACCES) {
            ringsRefused = true;
        }
        return false;
    }
    if ((params.features & IORING_FEAT_SINGLE_MMAP) == 0 || (params.features & IORING_FEAT_NODROP) == 0) {
        ringsRefused = true; // kernels before 5.5: not worth the older ways
        ring_.Close();
        return false;
    }
    ringsSize_ = std::max(params.sq_off.array + params.sq_entries * sizeof(unsigned),
                          params.cq_off.cqes + params.cq_entries * sizeof(io_uring_cqe));
    void* rings = mmap(nullptr, ringsSize_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE,
                       ring_.Descriptor(), IORING_OFF_SQ_RING);
    entriesSize_ = params.sq_entries * sizeof(io_uring_sqe);
    void* entries = mmap(nullptr, entriesSize_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE,
                         ring_.Descriptor(), IORING_OFF_SQES);
    rings_ = rings == MAP_FAILED ? nullptr : rings;
    entries_ = entries == MAP_FAILED ? nullptr : entries;
    if (rings_ == nullptr || entries_ == nullptr) {
        if (entries_ != nullptr) {
            munmap(entries_, entriesSize_);
            entries_ = nullptr;
        }
        if (rings_ != nullptr) {
            munmap(rings_, ringsSize_);
            rings_ = nullptr;
        }
        ring_.Close();
        return false;
    }
    submissionTail_ = At<unsigned>(rings_, params.sq_off.tail);
    submissionArray_ = At<unsigned>(rings_, params.sq_off.array);
    submissionMask_ = *At<unsigned>(rings_, params.sq_off.ring_mask);
    completionHead_ = At<unsigned>(rings_, params.cq_off.head);
    completionTail_ = At<const unsigned>(rings_, params.cq_off.tail);
    completionMask_ = *At<unsigned>(rings_, params.cq_off.ring_mask);
    completions_ = At<const io_uring_cqe>(rings_, params.cq_off.cqes);
    return true;
}

void FileNameWatch::Queue(uint8_t opcode, int descriptor, uint64_t userData, uint64_t target) {
    const unsigned tail = *submissionTail_;
    const unsigned index = tail & submissionMask_;
    io_uring_sqe& entry = static_cast<io_uring_sqe*>(entries_)[index];
    entry = io_uring_sqe{};
    entry.opcode = opcode;
    entry.fd = descriptor;
    entry.poll32_events = POLLIN;
    entry.addr = target;
    entry.user_data = userData;
    submissionArray_[index] = index;
    __atomic_store_n(submissionTail_, tail + 1, __ATOMIC_RELEASE);
}

bool FileNameWatch::Submit(unsigned count) {
    return syscall(__NR_io_uring_enter, ring_.Descriptor(), count, 0, 0, nullptr, 0) ==
           static_cast<long>(count);
}

} // namespace Platform
