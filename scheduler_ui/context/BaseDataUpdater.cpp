/*
 * Pass wraps CheckAndUpdate, which brackets the subclass's Update with busy messages to the target
 * window; NoteLoadResult keeps the last failure under lock_ and posts only when success turns to
 * failure or back.
 */
#include "scheduler_ui/context/BaseDataUpdater.h"

#include "data/SchedulerException.h"
#include "scheduler_ui/controls/WindowMessages.h"

namespace Scheduler::DataUpdaters {
namespace {

constexpr PollingThread::Timing kUpdaterTiming{100, 500};
// 30 seconds: the check interval of a subclass that does not override GetRefreshInterval.
constexpr uint32_t kIntervalMs = 30000;

} // namespace

BaseDataUpdater::BaseDataUpdater(WindowHandle targetWindow)
    : targetWindow_(targetWindow), thread_(lock_, kUpdaterTiming) {
    updatedEvent_.SetState(false);
}

BaseDataUpdater::~BaseDataUpdater() {
    Stop();
}

uint32_t BaseDataUpdater::GetRefreshInterval() {
    return kIntervalMs;
}
// The base updater never sees a change, so Update is reached only through an override.
bool BaseDataUpdater::CheckForChanges() {
    return false;
}
void BaseDataUpdater::Update() {}

bool BaseDataUpdater::StartThread() {
    // The interval is read through the virtual call each time, so a subclass's override applies
    // although the thread is set up here in the base.
    return thread_.Start({[this] { return GetRefreshInterval(); }, nullptr, [this] { Pass(); }});
}

void BaseDataUpdater::Pass() {
    try {
        CheckAndUpdate();
    } catch (const Scheduler::Exception& failure) {
        NoteLoadResult(failure.message);
        // The failure is recorded first; the exception then goes on to the caller.
        throw;
    }
    NoteLoadResult(u"");
}

void BaseDataUpdater::CheckAndUpdate() {
    if (!CheckForChanges()) {
        return;
    }
    LiveWindows::PostWindowMessage(targetWindow_, WindowMessages::kUpdaterBusy, 1, 0);
    try {
        Update();
        PulseUpdatedEvent();
    } catch (...) {
        // Clears the busy state on failure too, so the window is not left busy; no pulse is sent.
        LiveWindows::PostWindowMessage(targetWindow_, WindowMessages::kUpdaterBusy, 0, 0);
        throw;
    }
    LiveWindows::PostWindowMessage(targetWindow_, WindowMessages::kUpdaterBusy, 0, 0);
}

void BaseDataUpdater::NoteLoadResult(const std::u16string& failure) {
    bool changed;
    {
        Threading::ScopedLock hold(&lock_);
        // Only a switch between success and failure counts: two failures with different messages
        // post nothing, though GetLoadFailure returns the newer one.
        changed = failure.empty() != loadFailure_.empty();
        loadFailure_ = failure;
    }
    if (changed) {
        LiveWindows::PostWindowMessage(targetWindow_, WindowMessages::kLoadFailed, failure.empty() ? 0 : 1,
                                       0);
    }
}

std::u16string BaseDataUpdater::GetLoadFailure() const {
    Threading::ScopedLock hold(&lock_);
    return loadFailure_;
}

void BaseDataUpdater::PulseUpdatedEvent() {
    updatedEvent_.SetState(true);
    updatedEvent_.SetState(false);
}

} // namespace Scheduler::DataUpdaters
