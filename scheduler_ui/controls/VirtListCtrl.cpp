#include "scheduler_ui/controls/VirtListCtrl.h"

#include "scheduler_ui/controls/CellText.h"
#include "scheduler_ui/controls/WindowMessages.h"
#include "wx_common/WxText.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

namespace {

constexpr PollingThread::Timing kListTiming{500, 1000};
constexpr uint32_t kDefaultIntervalMs = 30000;

} // namespace

VirtListCtrl::VirtListCtrl() : thread_(lock_, kListTiming) {
    Bind(EVT_WINDOW_MESSAGE, &VirtListCtrl::OnDataReady, this, WindowMessages::kListDataReady);
    Bind(wxEVT_LIST_COL_CLICK, &VirtListCtrl::OnColumnClickEvent, this);
    for (wxEventType type : {wxEVT_LIST_ITEM_SELECTED, wxEVT_LIST_ITEM_DESELECTED, wxEVT_LIST_ITEM_FOCUSED}) {
        Bind(type, &VirtListCtrl::OnUserSelection, this);
    }
}

VirtListCtrl::~VirtListCtrl() {
    Stop();
    // The base control deletes its rows as it goes, and deselects them: nothing of this list may
    // hear that once its own part is gone.
    for (wxEventType type : {wxEVT_LIST_ITEM_SELECTED, wxEVT_LIST_ITEM_DESELECTED, wxEVT_LIST_ITEM_FOCUSED}) {
        Unbind(type, &VirtListCtrl::OnUserSelection, this);
    }
    for (wxWindow* child : GetChildren()) {
        child->Unbind(wxEVT_LEFT_DOWN, &VirtListCtrl::OnLeftDown, this);
        child->Unbind(wxEVT_RIGHT_DOWN, &VirtListCtrl::OnUserSelection, this);
        child->Unbind(wxEVT_MIDDLE_DOWN, &VirtListCtrl::OnUserSelection, this);
        child->Unbind(wxEVT_KEY_DOWN, &VirtListCtrl::OnKey, this);
        child->Unbind(wxEVT_CHAR, &VirtListCtrl::OnUserSelection, this);
    }
}

bool VirtListCtrl::Create(wxWindow* parent, wxWindowID id) {
    if (!wxListCtrl::Create(parent, id, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_VIRTUAL)) {
        return false;
    }
    // The rows and the header are child windows of the list: their clicks and keys come to them.
    for (wxWindow* child : GetChildren()) {
        child->Bind(wxEVT_LEFT_DOWN, &VirtListCtrl::OnLeftDown, this);
        child->Bind(wxEVT_RIGHT_DOWN, &VirtListCtrl::OnUserSelection, this);
        child->Bind(wxEVT_MIDDLE_DOWN, &VirtListCtrl::OnUserSelection, this);
        child->Bind(wxEVT_KEY_DOWN, &VirtListCtrl::OnKey, this);
        child->Bind(wxEVT_CHAR, &VirtListCtrl::OnUserSelection, this);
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

bool VirtListCtrl::NamesItsRows() const {
    return false;
}
int VirtListCtrl::FindRow(const std::u16string& id) const {
    for (int row = 0, count = GetRowCount(); row < count; ++row) {
        if (GetRowId(row) == id) {
            return row;
        }
    }
    return -1;
}
bool VirtListCtrl::FindsRowsQuickly() const {
    return false;
}
std::vector<std::u16string> VirtListCtrl::AddedByLastChange() const {
    return {};
}

void VirtListCtrl::ShowRowCount() {
    ++selectionChanges_;
    SetItemCount(GetRowCount());
    selection_.stale = true;
    Refresh();
}

// Every change of the selection that the list does not make itself (clicks, keys the control
// handles, a program's SetItemState) makes the list read it again before the next change of rows.
void VirtListCtrl::OnUserSelection(wxEvent& event) {
    event.Skip();
    ++selectionChanges_;
    if (!showing_) {
        selection_.stale = true;
    }
}

void VirtListCtrl::ReadSelectionIfChanged() {
    if (selection_.stale || GetSelectedItemCount() != selection_.shownCount) {
        ReadSelection();
    }
}

// Once per change the user made: the rows the user selected (or, when most are, those not
// selected) by their ids, and the current row's id.
void VirtListCtrl::ReadSelection() {
    const long count = GetItemCount();
    const long selected = GetSelectedItemCount();
    selection_.ids.clear();
    selection_.allBut = selected > 0 && selected > count / 2;
    if (selection_.allBut) {
        for (long row = 0; row < count; ++row) {
            if (GetItemState(row, wxLIST_STATE_SELECTED) == 0) {
                selection_.ids.insert(GetRowId(static_cast<int>(row)));
            }
        }
    } else {
        for (long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
             row = GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
            selection_.ids.insert(GetRowId(static_cast<int>(row)));
        }
    }
    const long current = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
    selection_.current = current >= 0 ? GetRowId(static_cast<int>(current)) : u"";
    selection_.shownCount = selected;
    selection_.stale = false;
}

std::unordered_set<std::u16string> VirtListCtrl::AllRowIds() const {
    std::unordered_set<std::u16string> ids;
    for (int row = 0, count = GetRowCount(); row < count; ++row) {
        ids.insert(GetRowId(row));
    }
    return ids;
}

// A list that finds its rows quickly is asked row by row; another one is walked once.
VirtListCtrl::RowFinder VirtListCtrl::Finder() const {
    if (FindsRowsQuickly()) {
        return [this](const std::u16string& id) { return id.empty() ? -1 : FindRow(id); };
    }
    auto rows = std::make_shared<std::unordered_map<std::u16string, int>>();
    for (int row = 0, count = GetRowCount(); row < count; ++row) {
        rows->emplace(GetRowId(row), row);
    }
    return [rows](const std::u16string& id) {
        auto found = rows->find(id);
        return found == rows->end() ? -1 : found->second;
    };
}

void VirtListCtrl::ChangeRowsKeepingSelection(const std::function<void()>& change) {
    Threading::ScopedLock hold(&lock_);
    ++selectionChanges_;
    if (!NamesItsRows()) {
        change(); // the control keeps the selection by place
        SetItemCount(GetRowCount());
        Refresh();
        return;
    }
    ReadSelectionIfChanged();
    // With most rows selected, the rows that come in must be told from those that were there: a
    // list that does not name them is walked before and after.
    std::unordered_set<std::u16string> before;
    const bool walked = !FindsRowsQuickly();
    if (selection_.allBut && walked) {
        before = AllRowIds();
    }
    change();
    const RowFinder find = Finder();
    std::vector<std::u16string> added;
    if (selection_.allBut && walked) {
        for (int row = 0, count = GetRowCount(); row < count; ++row) {
            if (std::u16string id = GetRowId(row); before.count(id) == 0) {
                added.push_back(std::move(id));
            }
        }
    } else if (selection_.allBut) {
        added = AddedByLastChange();
    }
    showing_ = true;
    SetItemCount(GetRowCount());
    ShowSelection(find, added);
    showing_ = false;
    Refresh();
}

void VirtListCtrl::ShowSelection(const RowFinder& find, const std::vector<std::u16string>& added) {
    int firstSelected = -1;
    if (selection_.allBut) {
        SetItemState(-1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        // Rows that came in are not selected, and stay so.
        selection_.ids.insert(added.begin(), added.end());
    } else if (GetSelectedItemCount() > 0) {
        SetItemState(-1, 0, wxLIST_STATE_SELECTED);
    }
    // Rows that are gone drop out, also if they come back later.
    for (auto id = selection_.ids.begin(); id != selection_.ids.end();) {
        const int row = find(*id);
        if (row < 0) {
            id = selection_.ids.erase(id);
            continue;
        }
        SetSelected(row, !selection_.allBut);
        if (!selection_.allBut) {
            firstSelected = firstSelected < 0 ? row : std::min(firstSelected, row);
        }
        ++id;
    }
    selection_.shownCount = GetSelectedItemCount();
    int current = selection_.current.empty() ? -1 : find(selection_.current);
    if (current < 0 && selection_.shownCount > 0) {
        // The current row is gone: the selection's first row takes over.
        current =
            firstSelected >= 0 ? firstSelected : GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    }
    if (current >= 0 || !selection_.current.empty()) {
        MoveCurrentTo(current);
    }
    selection_.current = current >= 0 ? GetRowId(current) : u"";
}

void VirtListCtrl::SetSelected(int row, bool selected) {
    SetItemState(row, selected ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
}

// Selects the rows from first to last and no other; with most rows in the range, by selecting all
// and clearing the others, so that the cost follows the smaller part.
void VirtListCtrl::SelectOnly(int first, int last) {
    ++selectionChanges_;
    const int count = GetItemCount();
    showing_ = true;
    selection_.ids.clear();
    selection_.allBut = last - first + 1 > count / 2;
    if (selection_.allBut) {
        SetItemState(-1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        for (int row = 0; row < count; ++row) {
            if (row < first || row > last) {
                SetSelected(row, false);
                selection_.ids.insert(GetRowId(row));
            }
        }
    } else {
        if (GetSelectedItemCount() > 0) {
            SetItemState(-1, 0, wxLIST_STATE_SELECTED);
        }
        for (int row = first; row <= last; ++row) {
            SetSelected(row, true);
            selection_.ids.insert(GetRowId(row));
        }
    }
    selection_.shownCount = GetSelectedItemCount();
    selection_.stale = false;
    showing_ = false;
}

void VirtListCtrl::MoveCurrentTo(int row) {
    showing_ = true;
    if (row >= 0) {
        SetItemState(row, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
    } else if (long shown = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED); shown >= 0) {
        SetItemState(shown, 0, wxLIST_STATE_FOCUSED); // no row of the user's is left to start from
    }
    showing_ = false;
}

// The row under a point of one of the list's windows (its rows' window), or -1.
int VirtListCtrl::RowAt(wxWindow* window, const wxPoint& position) const {
    const wxPoint point = ScreenToClient(window->ClientToScreen(position));
    const long top = std::max(0L, GetTopItem());
    const long end = std::min<long>(GetItemCount(), top + GetCountPerPage() + 2);
    for (long row = top; row < end; ++row) {
        wxRect rect;
        if (GetItemRect(row, rect) && rect.Contains(point)) {
            return static_cast<int>(row);
        }
    }
    return -1;
}

// A plain or Ctrl click on a row makes it the anchor (the control selects); a Shift click selects
// from the anchor to the clicked row, which becomes the current one. The control's own Shift
// click would extend from its current row, wherever a reload put it.
void VirtListCtrl::OnLeftDown(wxMouseEvent& event) {
    event.Skip();
    auto* window = static_cast<wxWindow*>(event.GetEventObject());
    if (!NamesItsRows()) {
        return;
    }
    Threading::ScopedLock hold(&lock_);
    ++selectionChanges_;
    selection_.stale = true; // the control handles the click (a click below the rows clears them)
    const int row = RowAt(window, event.GetPosition());
    if (row < 0) {
        return;
    }
    if (!event.ShiftDown() || event.ControlDown()) {
        anchor_ = GetRowId(row);
        return;
    }
    ExtendOrMove(row, true);
    window->SetFocus();
    event.Skip(false);
}

// Up, Down, Page Up, Page Down, Home and End move the current row; with Shift they select from the
// anchor to it, without they select it alone and make it the anchor. Other keys, and these keys
// with Ctrl or Alt, are the control's.
void VirtListCtrl::OnKey(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    const bool moves = key == WXK_UP || key == WXK_DOWN || key == WXK_PAGEUP || key == WXK_PAGEDOWN ||
                       key == WXK_HOME || key == WXK_END;
    if (!moves || event.ControlDown() || event.AltDown() || !NamesItsRows() || GetItemCount() == 0) {
        OnUserSelection(event);
        return;
    }
    Threading::ScopedLock hold(&lock_);
    ReadSelectionIfChanged();
    const int current = selection_.current.empty() ? -1 : FindRow(selection_.current);
    ExtendOrMove(NavigationTarget(key, current), event.ShiftDown());
}

int VirtListCtrl::NavigationTarget(int key, int current) const {
    const int last = GetItemCount() - 1;
    const int page = std::max(1, GetCountPerPage() - 1);
    if (current < 0) {
        return key == WXK_END ? last : 0;
    }
    switch (key) {
    case WXK_UP:
        return std::max(0, current - 1);
    case WXK_DOWN:
        return std::min(last, current + 1);
    case WXK_PAGEUP:
        return std::max(0, current - page);
    case WXK_PAGEDOWN:
        return std::min(last, current + page);
    case WXK_HOME:
        return 0;
    default:
        return last;
    }
}

// Makes the row the current one, selecting it alone (it becomes the anchor) or, extending, the
// rows from the anchor to it. Without an anchor still in the list, the current row is the anchor.
void VirtListCtrl::ExtendOrMove(int target, bool extend) {
    ReadSelectionIfChanged();
    int anchor = anchor_.empty() ? -1 : FindRow(anchor_);
    if (!extend || anchor < 0) {
        const int current = selection_.current.empty() ? -1 : FindRow(selection_.current);
        anchor = extend && current >= 0 ? current : target;
        anchor_ = GetRowId(anchor);
    }
    SelectOnly(std::min(anchor, target), std::max(anchor, target));
    MoveCurrentTo(target);
    selection_.current = GetRowId(target);
    EnsureVisible(target);
    Refresh();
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
    return ToWx(CellText::OneLine(GetItemText(static_cast<int>(item), static_cast<int>(column))));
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
