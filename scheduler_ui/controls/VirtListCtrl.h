#pragma once

#include "helpers/Threading.h"
#include "scheduler_ui/controls/BaseListCtrl2.h"
#include "scheduler_ui/controls/PollingThread.h"
#include "wx_common/LiveWindows.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

// A list that keeps no rows itself: it asks its subclass for the text and image of each visible
// cell, and a refresh thread of its own asks the subclass whether new data is due and lets it load
// the data, then posts kListDataReady to the list, whose UI-thread handler puts the loaded rows in
// place (TakeLoadedRows) and sets the row count.
//
// The shown rows change only on the UI thread, so a selected row index always names the row the
// user chose. In a list whose rows have ids (GetRowId), the selection, the current (focused) row
// and the anchor follow the rows by their ids whenever they are replaced or reordered: a row that
// is still there stays selected wherever it moved, a row that is gone drops out of the selection,
// a row that comes in is not selected. The list keeps the selection by id itself and reads it
// from the control only after the user changed it, so keeping it across a change costs time in
// the number of selected rows (of unselected ones, when most are selected) and of the rows the
// change added, not in the length of the list, when the subclass finds its rows by id quickly
// (FindsRowsQuickly). Shift with an arrow, Page Up or Down, Home or End, and Shift with a click,
// select from the anchor (the row of the last plain or Ctrl click or plain key move) to the new
// current row. A list without ids keeps its selection by place.
//
// The thread wakes on the objects of its wait list (every 500 ms) or once a second without them,
// and checks every GetRefreshInterval. The list's lock is recursive and guards the subclass's
// rows: LoadData takes it around every change of them, and GetItemText, GetItemImage and
// GetRowCount take it on the UI thread. Code on the thread never sends to a window while it holds
// the lock (posting is fine).
//
// The thread calls the subclass's hooks, so every subclass that overrides a thread hook stops the
// thread (Stop) first thing in its destructor, before its own members go.
class VirtListCtrl : public BaseListCtrl2 {
public:
    VirtListCtrl();
    ~VirtListCtrl() override;

    // Creates the report-style virtual list window, its columns (CreateColumns) and starts the
    // refresh thread; false when the window cannot be created. A thread that cannot be started
    // is not reported: the list then shows only what its owner puts there.
    bool Create(wxWindow* parent, wxWindowID id);
    // Stops the refresh thread; nothing when none runs.
    void Stop();
    bool Destroy() override;

    // Adds an object whose signal makes the thread check at once; may be called while it runs.
    void AddWaitHandle(Platform::WaitableObject* handle);
    Threading::CriticalSection& GetLock() const { return lock_; }
    WindowHandle GetLiveHandle() const { return live_.Handle(); }
    bool HasRefreshThread() const { return thread_.HasThread(); }
    // Counts the changes of the rows and of the selection (UI thread), so that whoever draws
    // conclusions from the selected rows knows when to look again.
    uint64_t GetSelectionChanges() const { return selectionChanges_; }

protected:
    // UI thread.
    virtual std::u16string GetItemText(int row, int column) const;
    virtual int GetItemImage(int row, int column) const;
    virtual int GetRowCount() const;
    virtual void OnColumnClick(int column);
    virtual void CreateColumns();
    // Whether the rows have ids (GetRowId); without, the selection stays by place.
    virtual bool NamesItsRows() const;
    // The id that names the row across reloads.
    virtual std::u16string GetRowId(int row) const;
    // The row that has the id, or -1 (lock held). By default the rows are walked.
    virtual int FindRow(const std::u16string& id) const;
    // Whether FindRow answers without walking the rows, and AddedByLastChange names the rows that
    // the last change added; otherwise keeping the selection walks the rows.
    virtual bool FindsRowsQuickly() const;
    // The ids of the rows that the last TakeLoadedRows or sort added, that the list did not hold
    // before it (lock held).
    virtual std::vector<std::u16string> AddedByLastChange() const;
    // Puts the rows that the last LoadData prepared in place of the shown ones (lock held).
    virtual void TakeLoadedRows();
    // Refresh thread.
    virtual uint32_t GetRefreshInterval();
    virtual bool NeedsRefresh();
    virtual void LoadData();

    // Makes the thread check at its next wake-up, as if the interval had passed.
    void ForceNextCheck() { thread_.RequestPass(); }
    // Refresh thread: whether the list is closing, so that a long load stops early; and tells the UI
    // thread that a part of a load is ready (LoadData may hand its rows over in several parts; the
    // thread tells the UI thread once more after LoadData).
    bool IsStopping() const { return thread_.IsStopping(); }
    void PostDataReady();
    // Sets the row count from GetRowCount and repaints; the rows are new, the selection is read
    // from the control again.
    void ShowRowCount();
    // UI thread: runs `change`, which replaces or reorders the rows, under the lock, then shows the
    // new row count with the rows of the earlier selection selected again by their ids, and the
    // current (focused) row on the row it was on (on the first selected row when that one is gone).
    void ChangeRowsKeepingSelection(const std::function<void()>& change);

private:
    // The selection by id: the selected rows, or, when most rows are selected, the rows that are
    // not (every other row the list held then is selected; rows that come later are not).
    struct Selection {
        bool allBut = false;
        std::unordered_set<std::u16string> ids;
        std::u16string current;
        bool stale = true;   // the user may have changed the control's selection since
        long shownCount = 0; // the control's count of selected rows when it was last read or set
    };
    using RowFinder = std::function<int(const std::u16string&)>;

    void ReadSelectionIfChanged();
    void ReadSelection();
    void ShowSelection(const RowFinder& find, const std::vector<std::u16string>& added);
    RowFinder Finder() const;
    std::unordered_set<std::u16string> AllRowIds() const;
    void SelectOnly(int first, int last);
    void SetSelected(int row, bool selected);
    void MoveCurrentTo(int row);
    int RowAt(wxWindow* window, const wxPoint& position) const;
    int NavigationTarget(int key, int current) const;
    void ExtendOrMove(int target, bool extend);

    wxString OnGetItemText(long item, long column) const override;
    int OnGetItemImage(long item) const override;
    int OnGetItemColumnImage(long item, long column) const override;
    void OnDataReady(wxThreadEvent& event);
    void OnColumnClickEvent(wxListEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnKey(wxKeyEvent& event);
    void OnUserSelection(wxEvent& event);
    void RefreshPass();

    mutable Threading::CriticalSection lock_;
    PollingThread thread_;
    LiveWindow live_{this};
    Selection selection_;
    std::u16string anchor_;
    bool showing_ = false; // the list itself is changing the control's selection
    uint64_t selectionChanges_ = 0;
};
