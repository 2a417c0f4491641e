#include "scheduler_ui/controls/PollingThread.h"

#include "platform/kernel_objects/SharedEvent.h"
#include "platform/kernel_objects/WaitForObjects.h"
#include "wx_common/LocalDay.h"

#include <atomic>
#include <chrono>
#include <optional>
#include <system_error>

PollingThread::PollingThread(Threading::CriticalSection& lock, Timing timing)
    : lock_(lock), timing_(timing), stopSignal_(Platform::SharedEvent::Create("", false)) {}

PollingThread::~PollingThread() {
    Stop();
}

bool PollingThread::Start(Work work) {
    if (HasThread()) {
        return true;
    }
    {
        Threading::ScopedLock hold(&lock_);
        running_ = true;
        lastPass_ = 0;
    }
    work_ = std::move(work);
    stopSignal_->Reset();
    ended_ = std::make_shared<Ended>();
    try {
        thread_ = std::thread([this, ended = ended_] {
            Run();
            std::lock_guard<std::mutex> hold(ended->mutex);
            ended->ended = true;
            ended->changed.notify_all();
        });
    } catch (const std::system_error&) {
        Threading::ScopedLock hold(&lock_);
        running_ = false;
        return false;
    }
    return true;
}

namespace {

std::atomic<int> abandonedThreads{0};
// The polling thread that runs on this thread, while it runs.
thread_local const PollingThread* currentThread = nullptr;

} // namespace

int PollingThread::AbandonedThreads() {
    return abandonedThreads.load();
}

bool PollingThread::IsStoppingOnThisThread() {
    return currentThread != nullptr && currentThread->IsStopping();
}

bool PollingThread::Stop() {
    if (!HasThread()) {
        return true;
    }
    {
        Threading::ScopedLock hold(&lock_);
        running_ = false;
    }
    stopSignal_->Set();
    bool ended;
    {
        std::unique_lock<std::mutex> hold(ended_->mutex);
        ended = ended_->changed.wait_for(hold, std::chrono::milliseconds(kStopLimitMs),
                                         [&] { return ended_->ended; });
    }
    if (!ended) {
        thread_.detach();
        ++abandonedThreads;
        return false;
    }
    thread_.join();
    return true;
}

void PollingThread::AddWaitHandle(Platform::WaitableObject* handle) {
    Threading::ScopedLock hold(&lock_);
    waitList_.push_back(handle);
    ++waitListVersion_;
    // Nothing waited on the handle until now: the next round's pass loads what its signals of the
    // meantime would have brought.
    lastPass_ = 0;
}

std::vector<Platform::WaitableObject*> PollingThread::WaitHandles() const {
    Threading::ScopedLock hold(&lock_);
    return waitList_;
}

void PollingThread::RequestPass() {
    Threading::ScopedLock hold(&lock_);
    lastPass_ = 0;
}

bool PollingThread::IsRunning() const {
    Threading::ScopedLock hold(&lock_);
    return running_;
}

void PollingThread::Run() {
    currentThread = this;
    double intervalSeconds = work_.intervalMs() / 1000.0;
    bool signalled = false;
    std::optional<Signals> signals;
    while ((!work_.isAlive || work_.isAlive()) && IsRunning()) {
        // The wait begins before the pass: a change pulsed while the pass runs lets the wait after
        // it through at once, where it would otherwise have had no waiter and waited for the interval.
        // A wait that timed out goes on from where it began: between its end and a new beginning a
        // pulse would find no waiter, and the thread may be held there (by the owner's lock) for long.
        if (!signals || signalled || WaitListChangedSince(*signals)) {
            signals.emplace(BeginWaitForSignal());
        }
        try {
            int64_t now = SecondsNow();
            int64_t last;
            {
                Threading::ScopedLock hold(&lock_);
                last = lastPass_;
            }
            if (signalled || static_cast<double>(now - last) >= intervalSeconds) {
                {
                    Threading::ScopedLock hold(&lock_);
                    lastPass_ = now;
                }
                work_.pass();
            }
        } catch (...) {
            // A failed pass changes nothing; the next one comes after the interval or a signal.
        }
        signalled = WaitForSignal(*signals);
    }
    currentThread = nullptr;
}

PollingThread::Signals PollingThread::BeginWaitForSignal() const {
    std::vector<Platform::WaitableObject*> objects;
    uint64_t version;
    {
        Threading::ScopedLock hold(&lock_);
        objects = waitList_;
        version = waitListVersion_;
    }
    const bool any = !objects.empty();
    // The stop signal goes last, so that an index below it is one of the owner's objects.
    objects.push_back(stopSignal_.get());
    const size_t owners = objects.size() - 1;
    return {Platform::BegunWait(std::move(objects)), owners, any ? timing_.waitMs : timing_.sleepMs, version};
}

bool PollingThread::WaitListChangedSince(const Signals& signals) const {
    Threading::ScopedLock hold(&lock_);
    return waitListVersion_ != signals.listVersion;
}

bool PollingThread::WaitForSignal(Signals& signals) {
    return signals.wait.Wait(signals.timeoutMs) < Platform::kWaitObject0 + signals.owners;
}
