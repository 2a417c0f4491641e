/*
 * Implements the virtual list base. Its polling thread calls RefreshPass, which asks the subclass
 * whether the data changed, has it load, and posts kListDataReady to the window. On the UI thread,
 * OnDataReady lets the subclass take the loaded rows inside ChangeRowsKeepingSelection, which
 * resizes the list and keeps the selection by row id. The paint callbacks pull text and images
 * from the subclass's hooks; the base hooks give an empty list that never refreshes.
 */
#include "scheduler_ui/VirtListCtrl.h"

#include "scheduler_ui/WindowMessages.h"
#include "scheduler_ui/WxText.h"

#include <set>

namespace {

constexpr PollingThread::Timing kListTiming{500, 1000};
// 30 seconds between passes when no signal wakes the thread earlier.
constexpr uint32_t kDefaultIntervalMs = 30000;

} // namespace

VirtListCtrl::VirtListCtrl() : thread_(lock_, kListTiming) {
    Bind(EVT_WINDOW_MESSAGE, &VirtListCtrl::OnDataReady, this, WindowMessages::kListDataReady);
    Bind(wxEVT_LIST_COL_CLICK, &VirtListCtrl::OnColumnClickEvent, this);
}

VirtListCtrl::~VirtListCtrl() {
    Stop();
}

bool VirtListCtrl::Create(wxWindow* parent, wxWindowID id) {
    if (!wxListCtrl::Create(parent, id, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_VIRTUAL)) {
        return false;
    }
    CreateColumns();
    // The thread is given the window handle rather than this to test, and it ends its loop once
    // the window is gone.
    WindowHandle handle = GetLiveHandle();
    thread_.Start({[this] { return GetRefreshInterval(); },
                   [handle] { return LiveWindows::IsWindow(handle); }, [this] { RefreshPass(); }});
    return true;
}

void VirtListCtrl::Stop() {
    thread_.Stop();
}

bool VirtListCtrl::Destroy() {
    Stop();
    // Stops the thread before the window goes, so no pass loads data for a window that is being
    // destroyed or posts to it.
    return BaseListCtrl2::Destroy();
}

void VirtListCtrl::AddWaitHandle(Platform::WaitableObject* handle) {
    thread_.AddWaitHandle(handle);
}

std::u16string VirtListCtrl::GetItemText(int, int) const {
    return u"Item not initialized yet...";
}
int VirtListCtrl::GetItemImage(int, int) const {
    return -1;
}
int VirtListCtrl::GetRowCount() const {
    return 0;
}
void VirtListCtrl::OnColumnClick(int) {}
void VirtListCtrl::CreateColumns() {}
std::u16string VirtListCtrl::GetRowId(int) const {
    return u"";
}
void VirtListCtrl::TakeLoadedRows() {}
uint32_t VirtListCtrl::GetRefreshInterval() {
    return kDefaultIntervalMs;
}
bool VirtListCtrl::NeedsRefresh() {
    return false;
}
void VirtListCtrl::LoadData() {}

void VirtListCtrl::ShowRowCount() {
    SetItemCount(GetRowCount());
    Refresh();
}

void VirtListCtrl::ChangeRowsKeepingSelection(const std::function<void()>& change) {
    // The lock is held across the whole change, so the rows cannot change under the selection
    // walk.
    Threading::ScopedLock hold(&lock_);
    std::set<std::u16string> selectedIds;
    std::set<int> selectedRows; // rows without an id keep their place
    for (long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
         row = GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
        // Selected rows are remembered by id, so a selected row stays selected when a reload or a
        // sort moves it.
        std::u16string id = GetRowId(static_cast<int>(row));
        if (id.empty()) {
            selectedRows.insert(static_cast<int>(row));
        } else {
            selectedIds.insert(std::move(id));
        }
    }
    change();
    const int count = GetRowCount();
    // The count is set before the selection is restored, so rows beyond the old count can be
    // selected.
    SetItemCount(count);
    // With nothing selected before there is nothing to keep or to clear: a long list loaded page
    // by page is not walked once per page.
    const bool anySelected = !selectedIds.empty() || !selectedRows.empty();
    for (int row = 0; anySelected && row < count; ++row) {
        std::u16string id = GetRowId(row);
        const bool wanted = id.empty() ? selectedRows.count(row) != 0 : selectedIds.count(id) != 0;
        // Only rows whose state differs are touched.
        if (wanted != (GetItemState(row, wxLIST_STATE_SELECTED) != 0)) {
            SetItemState(row, wanted ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
        }
    }
    Refresh();
}

void VirtListCtrl::PostDataReady() {
    LiveWindows::PostWindowMessage(GetLiveHandle(), WindowMessages::kListDataReady, 0, 0);
}

void VirtListCtrl::RefreshPass() {
    // A pass that finds no change posts nothing, so the UI thread wakes only for new data.
    if (NeedsRefresh()) {
        LoadData();
        PostDataReady();
    }
}

wxString VirtListCtrl::OnGetItemText(long item, long column) const {
    std::u16string text = GetItemText(static_cast<int>(item), static_cast<int>(column));
    if (text.size() > kMaxCellText) {
        // Cell text longer than kMaxCellText is cut to that length.
        text.resize(kMaxCellText);
    }
    return ToWx(text);
}

int VirtListCtrl::OnGetItemImage(long item) const {
    // The single-image callback stands for column 0.
    return GetItemImage(static_cast<int>(item), 0);
}

int VirtListCtrl::OnGetItemColumnImage(long item, long column) const {
    return GetItemImage(static_cast<int>(item), static_cast<int>(column));
}

void VirtListCtrl::OnDataReady(wxThreadEvent&) {
    ChangeRowsKeepingSelection([this] { TakeLoadedRows(); });
}

void VirtListCtrl::OnColumnClickEvent(wxListEvent& event) {
    OnColumnClick(event.GetColumn());
}
