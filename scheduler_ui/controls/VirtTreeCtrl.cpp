/*
 * Ties a wxTreeCtrl to a PollingThread: the thread calls RefreshPass, which runs the subclass's
 * NeedsRefresh and LoadData and then posts kTreeDataReady, whose handler runs RebuildTree on the
 * UI thread. The base hooks load nothing, and NeedsRefresh always answers false.
 */
#include "scheduler_ui/controls/VirtTreeCtrl.h"

#include "scheduler_ui/controls/WindowMessages.h"

namespace {

constexpr PollingThread::Timing kTreeTiming{500, 1000};
constexpr uint32_t kTreeIntervalMs = 30000;

} // namespace

VirtTreeCtrl::VirtTreeCtrl() : thread_(lock_, kTreeTiming) {
    Bind(EVT_WINDOW_MESSAGE, &VirtTreeCtrl::OnDataReady, this, WindowMessages::kTreeDataReady);
}

VirtTreeCtrl::~VirtTreeCtrl() {
    Stop();
}

bool VirtTreeCtrl::Create(wxWindow* parent, wxWindowID id, long style) {
    return wxTreeCtrl::Create(parent, id, wxDefaultPosition, wxDefaultSize, style);
}

bool VirtTreeCtrl::StartRefreshThread() {
    // The handle is read here, on the calling thread, and copied into the liveness test, so the
    // thread checks that the window is alive without touching the tree's members.
    WindowHandle handle = GetLiveHandle();
    return thread_.Start({[this] { return GetRefreshInterval(); },
                          [handle] { return LiveWindows::IsWindow(handle); }, [this] { RefreshPass(); }});
}

void VirtTreeCtrl::Stop() {
    thread_.Stop();
}

bool VirtTreeCtrl::Destroy() {
    Stop();
    return wxTreeCtrl::Destroy();
}

void VirtTreeCtrl::AddWaitHandle(Platform::WaitableObject* handle) {
    thread_.AddWaitHandle(handle);
}

void VirtTreeCtrl::InitTree() {}
uint32_t VirtTreeCtrl::GetRefreshInterval() {
    return kTreeIntervalMs;
}
bool VirtTreeCtrl::NeedsRefresh() {
    return false;
}
void VirtTreeCtrl::LoadData() {}
void VirtTreeCtrl::RebuildTree() {}

void VirtTreeCtrl::RefreshPass() {
    if (NeedsRefresh()) {
        LoadData();
        LiveWindows::PostWindowMessage(GetLiveHandle(), WindowMessages::kTreeDataReady, 0, 0);
    }
}

void VirtTreeCtrl::OnDataReady(wxThreadEvent&) {
    RebuildTree();
}
