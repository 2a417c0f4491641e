#include "scheduler_ui/controls/VirtListCtrl.h"

#include "scheduler_ui/controls/WindowMessages.h"
#include "scheduler_ui/controls/WxText.h"

#include <algorithm>
#include <set>

namespace {

constexpr PollingThread::Timing kListTiming{500, 1000};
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
    // The rows and the header are child windows of the list: their clicks come to them.
    for (wxWindow* child : GetChildren()) {
        child->Bind(wxEVT_LEFT_DOWN, &VirtListCtrl::OnLeftDown, this);
    }
    CreateColumns();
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

// A row's place in the list before a change, by the id that names it across the change (or by its
// place, for a row without an id).
struct VirtListCtrl::RowKey {
    std::u16string id;
    int row = -1;
};

VirtListCtrl::RowKey VirtListCtrl::KeyOf(long row) const {
    if (row < 0) {
        return {};
    }
    return {GetRowId(static_cast<int>(row)), static_cast<int>(row)};
}

bool VirtListCtrl::Names(const RowKey& key, int row) const {
    if (key.row < 0) {
        return false;
    }
    return key.id.empty() ? key.row == row : GetRowId(row) == key.id;
}

void VirtListCtrl::ChangeRowsKeepingSelection(const std::function<void()>& change) {
    Threading::ScopedLock hold(&lock_);
    std::set<std::u16string> selectedIds;
    std::set<int> selectedRows; // rows without an id keep their place
    for (long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
         row = GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
        std::u16string id = GetRowId(static_cast<int>(row));
        if (id.empty()) {
            selectedRows.insert(static_cast<int>(row));
        } else {
            selectedIds.insert(std::move(id));
        }
    }
    // The current (focused) row is where the next click with Shift, the next arrow key and the
    // next plain click start from: it moves with its row like the selection, else a gesture after
    // the change would start from whatever row took the old place.
    const RowKey current = KeyOf(GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED));
    change();
    const int count = GetRowCount();
    SetItemCount(count);
    // With nothing selected or current before there is nothing to keep or to clear: a long list
    // loaded page by page is not walked once per page.
    const bool anySelected = !selectedIds.empty() || !selectedRows.empty();
    int currentRow = -1;
    int firstSelected = -1;
    for (int row = 0; (anySelected || current.row >= 0) && row < count; ++row) {
        std::u16string id = GetRowId(row);
        const bool wanted = id.empty() ? selectedRows.count(row) != 0 : selectedIds.count(id) != 0;
        if (wanted != (GetItemState(row, wxLIST_STATE_SELECTED) != 0)) {
            SetItemState(row, wanted ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
        }
        if (wanted && firstSelected < 0) {
            firstSelected = row;
        }
        if (currentRow < 0 && Names(current, row)) {
            currentRow = row;
        }
    }
    if (currentRow < 0) {
        currentRow = firstSelected; // the current row is gone: the selection's first row takes over
    }
    MoveCurrentTo(currentRow);
    Refresh();
}

void VirtListCtrl::MoveCurrentTo(int row) {
    const long shown = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
    if (row >= 0) {
        if (shown != row) {
            SetItemState(row, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
        }
    } else if (shown >= 0) {
        SetItemState(shown, 0, wxLIST_STATE_FOCUSED); // no row of the user's is left to start from
    }
}

// The generic list extends a Shift+click from an anchor of its own, which stays at a row's old place
// when a reload moved the rows. The range here runs from the current row, which moves with its row
// (ChangeRowsKeepingSelection), to the clicked row, and the clicked row becomes the current one.
void VirtListCtrl::OnLeftDown(wxMouseEvent& event) {
    event.Skip();
    const long current = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
    if (!event.ShiftDown() || event.ControlDown() || current < 0) {
        return;
    }
    auto* window = static_cast<wxWindow*>(event.GetEventObject());
    const wxPoint point = ScreenToClient(window->ClientToScreen(event.GetPosition()));
    const long top = std::max(0L, GetTopItem());
    const long end = std::min<long>(GetItemCount(), top + GetCountPerPage() + 2);
    for (long row = top; row < end; ++row) {
        wxRect rect;
        if (!GetItemRect(row, rect) || !rect.Contains(point)) {
            continue;
        }
        const long first = std::min(row, current);
        const long last = std::max(row, current);
        for (long selected = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); selected != -1;
             selected = GetNextItem(selected, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
            if (selected < first || selected > last) {
                SetItemState(selected, 0, wxLIST_STATE_SELECTED);
            }
        }
        for (long inRange = first; inRange <= last; ++inRange) {
            SetItemState(inRange, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        }
        SetItemState(row, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
        window->SetFocus();
        event.Skip(false);
        return;
    }
}

void VirtListCtrl::PostDataReady() {
    LiveWindows::PostWindowMessage(GetLiveHandle(), WindowMessages::kListDataReady, 0, 0);
}

void VirtListCtrl::RefreshPass() {
    if (NeedsRefresh()) {
        LoadData();
        PostDataReady();
    }
}

wxString VirtListCtrl::OnGetItemText(long item, long column) const {
    std::u16string text = GetItemText(static_cast<int>(item), static_cast<int>(column));
    if (text.size() > kMaxCellText) {
        text.resize(kMaxCellText);
    }
    return ToWx(text);
}

int VirtListCtrl::OnGetItemImage(long item) const {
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
