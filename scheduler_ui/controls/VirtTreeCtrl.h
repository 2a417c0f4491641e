#pragma once

#include "helpers/Threading.h"
#include "scheduler_ui/controls/PollingThread.h"
#include "wx_common/LiveWindows.h"

#include <wx/treectrl.h>

#include <cstdint>

// A tree that loads its data on a thread of its own and rebuilds its items on the UI thread. The
// thread wakes on the objects of its wait list (every 500 ms) or once a second without them,
// checks every GetRefreshInterval, lets the subclass load when NeedsRefresh answers true and then
// posts kTreeDataReady to the tree, whose handler calls RebuildTree.
//
// LoadData and RebuildTree both hold the tree's recursive lock for their whole run; code that must
// not wait for a load (menu updates) tries the lock instead. Right clicks reach the parent window
// as context-menu events. Subclasses stop the thread (Stop) first thing in their destructors.
class VirtTreeCtrl : public wxTreeCtrl {
public:
    VirtTreeCtrl();
    ~VirtTreeCtrl() override;

    // Fill the wait list, create the window, start the thread, then call InitTree: the owner's
    // steps, in this order.
    bool Create(wxWindow* parent, wxWindowID id, long style);
    bool StartRefreshThread();
    void Stop();
    bool Destroy() override;

    void AddWaitHandle(Platform::WaitableObject* handle);
    Threading::CriticalSection& GetLock() const { return lock_; }
    WindowHandle GetLiveHandle() const { return live_.Handle(); }
    bool HasRefreshThread() const { return thread_.HasThread(); }

    // UI thread, once after creation.
    virtual void InitTree();

protected:
    // Refresh thread.
    virtual uint32_t GetRefreshInterval();
    virtual bool NeedsRefresh();
    virtual void LoadData();
    // UI thread, on kTreeDataReady.
    virtual void RebuildTree();

    void ForceNextCheck() { thread_.RequestPass(); }

private:
    void OnDataReady(wxThreadEvent& event);
    void RefreshPass();

    mutable Threading::CriticalSection lock_;
    PollingThread thread_;
    LiveWindow live_{this};
};
