/*
 * Starts a pthread with a chosen stack size. The body is handed over in a heap-allocated
 * std::function, which the thread's entry function owns and deletes after running it. The object
 * tracks whether a join is still owed. A move transfers that flag, and both destruction and
 * move-assignment join first, so a started thread is always joined exactly once.
 */
#include "platform/processes/SizedThread.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <system_error>

namespace Platform {

namespace {

void* RunBody(void* argument) {
    // Taking ownership here frees the function when the body returns.
    std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(argument));
    (*body)();
    return nullptr;
}

// Attributes that are destroyed with the object, whatever happens between.
class StackSizeAttributes {
public:
    explicit StackSizeAttributes(size_t stackBytes) {
        ::pthread_attr_init(&attributes_);
        ::pthread_attr_setstacksize(&attributes_, std::max<size_t>(stackBytes, PTHREAD_STACK_MIN));
    }
    ~StackSizeAttributes() { ::pthread_attr_destroy(&attributes_); }
    StackSizeAttributes(const StackSizeAttributes&) = delete;
    StackSizeAttributes& operator=(const StackSizeAttributes&) = delete;
    const pthread_attr_t* Get() const { return &attributes_; }

private:
    pthread_attr_t attributes_;
};

} // namespace

SizedThread::SizedThread(std::function<void()> body, size_t stackBytes) {
    StackSizeAttributes attributes(stackBytes);
    auto owned = std::make_unique<std::function<void()>>(std::move(body));
    // pthread_create returns its error number instead of setting errno, which is why `failure`
    // feeds the exception directly.
    const int failure = ::pthread_create(&thread_, attributes.Get(), &RunBody, owned.get());
    if (failure != 0) {
        throw std::system_error(failure, std::generic_category(), "A thread cannot be started");
    }
    // The body is released only after a successful start. If the start fails, `owned` still
    // deletes it when the exception leaves.
    owned.release(); // the thread's now
    joinable_ = true;
}

SizedThread::~SizedThread() {
    Join();
}

SizedThread::SizedThread(SizedThread&& other) noexcept : thread_(other.thread_), joinable_(other.joinable_) {
    // Clearing the source's flag stops its destructor from joining the thread this object now
    // owns.
    other.joinable_ = false;
}

SizedThread& SizedThread::operator=(SizedThread&& other) noexcept {
    if (this != &other) {
        // The thread held so far is joined first, because overwriting thread_ would lose the only
        // handle to it.
        Join();
        thread_ = other.thread_;
        joinable_ = other.joinable_;
        other.joinable_ = false;
    }
    return *this;
}

void SizedThread::Join() {
    if (joinable_) {
        ::pthread_join(thread_, nullptr);
        joinable_ = false;
    }
}

} // namespace Platform
