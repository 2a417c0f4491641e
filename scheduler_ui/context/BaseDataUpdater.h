#pragma once

#include "helpers/Threading.h"
#include "helpers/ThreadingEvent.h"
#include "scheduler_ui/controls/PollingThread.h"
#include "wx_common/LiveWindows.h"

#include <cstdint>
#include <string>

namespace Scheduler::DataUpdaters {

// Keeps data of the main database in memory and renews it on a background thread. The thread
// wakes at once when an object of its wait list is signalled (it waits 100 ms at a time, or sleeps
// 500 ms without a wait list) and otherwise checks every GetRefreshInterval. When CheckForChanges
// answers true it tells the target window (kUpdaterBusy with 1), runs Update, pulses the updated
// event and tells the window again (kUpdaterBusy with 0; also after a failed Update, which then
// pulses nothing). Every exception of a pass is dropped, but a pass that fails with the data
// layer's exception (no service, for one) is a failed load: the window is told when loading starts
// to fail (kLoadFailed with 1; GetLoadFailure says why) and when it succeeds again (with 0).
class BaseDataUpdater {
public:
    explicit BaseDataUpdater(WindowHandle targetWindow);
    // Stops the thread.
    virtual ~BaseDataUpdater();
    BaseDataUpdater(const BaseDataUpdater&) = delete;
    BaseDataUpdater& operator=(const BaseDataUpdater&) = delete;

    virtual uint32_t GetRefreshInterval();
    virtual bool CheckForChanges();
    virtual void Update();

    // Filled by the owner before the thread starts.
    void AddWaitHandle(Platform::WaitableObject* handle) { thread_.AddWaitHandle(handle); }
    std::vector<Platform::WaitableObject*> GetWaitHandles() const { return thread_.WaitHandles(); }
    // Starts the loop on a new thread unless one runs; false when no thread could be made.
    bool StartThread();
    bool HasThread() const { return thread_.HasThread(); }
    // Ends the thread; nothing without one, so a second call is harmless.
    void Stop() { thread_.Stop(); }

    // Pulsed after every reload; the consumers put it on their wait lists.
    Platform::SharedEvent* GetUpdatedEvent() const { return updatedEvent_.Handle(); }
    WindowHandle GetTargetWindow() const { return targetWindow_; }
    // The message of the failure of the last pass; "" when it succeeded (any thread).
    std::u16string GetLoadFailure() const;

protected:
    // Guards the running flag and the subclass's snapshots; recursive.
    mutable Threading::CriticalSection lock_;

private:
    void Pass();
    void CheckAndUpdate();
    // Records how the last pass ended ("" for success) and tells the window when that changes.
    void NoteLoadResult(const std::u16string& failure);
    void PulseUpdatedEvent();

    WindowHandle targetWindow_;
    std::u16string loadFailure_; // under lock_
    Threading::Event updatedEvent_{u""};
    PollingThread thread_;
};

} // namespace Scheduler::DataUpdaters
