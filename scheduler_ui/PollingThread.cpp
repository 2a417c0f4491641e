#include "scheduler_ui/PollingThread.h"

#include "platform/SharedEvent.h"
#include "platform/WaitForObjects.h"
#include "scheduler_ui/LocalDay.h"

#include <atomic>
#include <chrono>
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
    // Why the next round runs a pass. A pass run for a signal is followed by one more after the
    // next wait: a change pulsed while that pass ran had no waiter and would wait for the interval.
    enum class Reason { kInterval, kSignal, kFollowUp };
    Reason next = Reason::kInterval;
    while ((!work_.isAlive || work_.isAlive()) && IsRunning()) {
        const Reason reason = next;
        try {
            int64_t now = SecondsNow();
            int64_t last;
            {
                Threading::ScopedLock hold(&lock_);
                last = lastPass_;
            }
            if (reason != Reason::kInterval || static_cast<double>(now - last) >= intervalSeconds) {
                {
                    Threading::ScopedLock hold(&lock_);
                    lastPass_ = now;
                }
                work_.pass();
            }
        } catch (...) {
            // A failed pass changes nothing; the next one comes after the interval or a signal.
        }
        if (WaitForSignal()) {
            next = Reason::kSignal;
        } else {
            next = reason == Reason::kSignal ? Reason::kFollowUp : Reason::kInterval;
        }
    }
    currentThread = nullptr;
}

bool PollingThread::WaitForSignal() {
    std::vector<Platform::WaitableObject*> objects = WaitHandles();
    if (objects.empty()) {
        Platform::WaitForObject(*stopSignal_, timing_.sleepMs);
        return false;
    }
    // The stop signal goes last, so that an index below it is one of the owner's objects.
    objects.push_back(stopSignal_.get());
    uint32_t result = Platform::WaitForAnyObject(objects, timing_.waitMs);
    return result < Platform::kWaitObject0 + objects.size() - 1;
}
