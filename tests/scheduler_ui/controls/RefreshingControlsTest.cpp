// The refreshing list and tree: loads on their threads, counts and rebuilds on the UI thread.
#include "platform/kernel_objects/SharedEvent.h"
#include "scheduler_ui/controls/VirtListCtrl.h"
#include "scheduler_ui/controls/VirtTreeCtrl.h"
#include "scheduler_ui/fixtures/GuiSession.h"
#include "support/TimeFactor.h"
#include "wx_common/WxText.h"

#include <wx/frame.h>
#include <wx/weakref.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// What a test list or tree saw, kept outside the control so that it can be read after the
// control is gone.
struct Probe {
    // Counts NeedsRefresh calls; atomic because the control's thread writes it while the test
    // thread reads it.
    std::atomic<int> checks{0};
    // Counts LoadData calls, made on the control's thread.
    std::atomic<int> loads{0};
    // What NeedsRefresh answers; true by default, so a new control loads at once.
    std::atomic<bool> needsRefresh{true};

    // The rows the next load takes: set by the test while the control's thread may load.
    void SetSource(std::vector<std::u16string> rows) {
        std::lock_guard<std::mutex> hold(sourceLock);
        source = std::move(rows);
    }
    std::vector<std::u16string> Source() const {
        std::lock_guard<std::mutex> hold(sourceLock);
        return source;
    }

private:
    // Mutable so the const Source can lock it; it guards source between the test thread and the
    // loading thread.
    mutable std::mutex sourceLock;
    std::vector<std::u16string> source;
};

// Loads the probe's rows into rows_ on its thread and serves them to the UI thread; both sides
// take the control's lock, so a load never runs while a cell is read.
class TestList : public VirtListCtrl {
public:
    explicit TestList(Probe& probe) : probe_(probe) {}
    // Stops the thread while rows_ and probe_ still exist, since the loading thread uses both.
    ~TestList() override { Stop(); }

    std::vector<int> clickedColumns;
    std::vector<int> activatedRows;

protected:
    std::u16string GetItemText(int row, int column) const override {
        Threading::ScopedLock hold(&GetLock());
        // A row past the loaded ones, as when a load shrank rows_, answers empty text.
        if (row >= static_cast<int>(rows_.size())) {
            return u"";
        }
        // Column 0 shows the stored row; every other column shows the fixed text "second".
        return column == 0 ? rows_[row] : u"second";
    }
    int GetRowCount() const override {
        Threading::ScopedLock hold(&GetLock());
        return static_cast<int>(rows_.size());
    }
    void CreateColumns() override {
        AppendColumn("First");
        AppendColumn("Second");
    }
    bool NeedsRefresh() override {
        ++probe_.checks;
        return probe_.needsRefresh;
    }
    void LoadData() override {
        Threading::ScopedLock hold(&GetLock());
        rows_ = probe_.Source();
        ++probe_.loads;
    }
    void OnColumnClick(int column) override { clickedColumns.push_back(column); }
    void ItemDoubleClicked(int row) override { activatedRows.push_back(row); }

private:
    Probe& probe_;
    std::vector<std::u16string> rows_;
};

// Shows one row without telling its text.
class MuteList : public VirtListCtrl {
protected:
    int GetRowCount() const override { return 1; }
    void CreateColumns() override { AppendColumn("Only"); }
};

// Each test's controls live in one frame shown on the GUI session.
class RefreshingControlsTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // When GuiTest skipped the test no frame is made, so TearDown finds frame null and does
        // nothing.
        if (IsSkipped()) {
            return;
        }
        frame = new wxFrame(nullptr, wxID_ANY, "controls");
        frame->Show();
    }
    // The frame goes before the probe and the event that its controls' threads use.
    void TearDown() override {
        // frame is a weak reference that becomes null once wx has destroyed the frame; pumping
        // until then ends the controls' threads before the members probe and event, which those
        // threads use, are destroyed.
        if (frame) {
            frame->Destroy();
            ASSERT_TRUE(GuiSession::PumpUntil([this] { return !frame; }));
        }
    }

    // No start call follows: after Create the list loads by itself, as the list tests rely on.
    TestList* NewList() {
        auto* list = new TestList(probe);
        EXPECT_TRUE(list->Create(frame, wxID_ANY));
        return list;
    }

    Probe probe;
    std::unique_ptr<Platform::SharedEvent> event = Platform::SharedEvent::Create("", false);
    wxWeakRef<wxFrame> frame;
};

TEST_F(RefreshingControlsTest, ListShowsTheLoadedRowsAndCutsLongTexts) {
    // The 300-character row must show cut to 255 characters.
    probe.SetSource({u"one", std::u16string(300, u'x')});
    TestList* list = NewList();
    EXPECT_EQ(list->GetColumnCount(), 2);
    ASSERT_TRUE(GuiSession::PumpUntil([&] { return list->GetItemCount() == 2; }));
    EXPECT_EQ(list->wxListCtrl::GetItemText(0, 0), "one");
    EXPECT_EQ(list->wxListCtrl::GetItemText(0, 1), "second");
    EXPECT_EQ(list->wxListCtrl::GetItemText(1, 0), wxString(255, 'x'));
}

// A cell draws one line: the CR LF that ends the system's error texts is not drawn, and a break
// inside a text shows as a space. The cut to 255 characters counts what is shown.
TEST_F(RefreshingControlsTest, ACellShowsItsStoredTextOnOneLine) {
    // In the last case the break after 254 characters shows as one space, so the shown text
    // reaches 255 characters and yy is cut.
    const struct {
        std::u16string stored;
        wxString shown;
    } cases[] = {
        {u"The system cannot find the path specified.\r\n", "The system cannot find the path specified."},
        {u"first\r\nsecond", "first second"},
        {u"first\nsecond\n\n", "first second"},
        {u"first\rsecond\r", "first second"},
        {u"\r\n", ""},
        {u"  indented\ttext  ", "  indented\ttext  "},
        {std::u16string(254, u'x') + u"\r\nyy", wxString(254, 'x') + " "},
    };
    std::vector<std::u16string> stored;
    for (const auto& c : cases) {
        stored.push_back(c.stored);
    }
    probe.SetSource(stored);
    TestList* list = NewList();
    ASSERT_TRUE(
        GuiSession::PumpUntil([&] { return list->GetItemCount() == static_cast<int>(std::size(cases)); }));
    for (size_t row = 0; row < std::size(cases); ++row) {
        EXPECT_EQ(list->wxListCtrl::GetItemText(static_cast<long>(row), 0), cases[row].shown) << row;
    }
}

// MuteList tells no text, so the cell shows the base placeholder; SetItemCount stands in for a
// load, which never came.
TEST_F(RefreshingControlsTest, ListWithoutTextsShowsThePlaceholder) {
    auto* list = new MuteList;
    ASSERT_TRUE(list->Create(frame, wxID_ANY));
    list->SetItemCount(1);
    EXPECT_EQ(list->wxListCtrl::GetItemText(0, 0), "Item not initialized yet...");
}

TEST_F(RefreshingControlsTest, ListThatNeedsNoRefreshIsNeverLoaded) {
    // NeedsRefresh answers false, so checks grow while LoadData never runs and no row appears.
    probe.needsRefresh = false;
    TestList* list = NewList();
    ASSERT_TRUE(GuiSession::PumpUntil([&] { return probe.checks >= 1; }));
    GuiSession::Pump(300ms); // room for a load that must not come
    EXPECT_EQ(probe.loads, 0);
    EXPECT_EQ(list->GetItemCount(), 0);
}

TEST_F(RefreshingControlsTest, SignalOnTheWaitListMakesTheListCheckAtOnce) {
    TestList* list = NewList();
    list->AddWaitHandle(event.get());
    ASSERT_TRUE(GuiSession::PumpUntil([&] { return probe.loads == 1; }));
    probe.SetSource({u"new"});
    // The default interval is 30 s; only the signal can bring the row within the limit.
    ASSERT_TRUE(GuiSession::PumpUntil(
        [&] {
            // The pulse is repeated each time the condition is asked, until the new row is shown.
            event->Set();
            event->Reset();
            return list->GetItemCount() == 1;
        },
        5000ms));
    EXPECT_EQ(list->wxListCtrl::GetItemText(0, 0), "new");
}

TEST_F(RefreshingControlsTest, ColumnClicksAndActivatedRowsReachTheSubclass) {
    probe.SetSource({u"a", u"b"});
    TestList* list = NewList();
    ASSERT_TRUE(GuiSession::PumpUntil([&] { return list->GetItemCount() == 2; }));
    // The events are built by hand and sent through the list's handler; m_col and m_itemIndex
    // carry the column and the row the overrides receive.
    wxListEvent click(wxEVT_LIST_COL_CLICK, list->GetId());
    click.SetEventObject(list);
    click.m_col = 1;
    list->GetEventHandler()->ProcessEvent(click);
    wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, list->GetId());
    activated.SetEventObject(list);
    activated.m_itemIndex = 1;
    list->GetEventHandler()->ProcessEvent(activated);
    EXPECT_EQ(list->clickedColumns, std::vector<int>{1});
    EXPECT_EQ(list->activatedRows, std::vector<int>{1});
}

// Destroy must end the thread within the limit; after that, a set event must bring no further
// NeedsRefresh call.
TEST_F(RefreshingControlsTest, DestroyingTheListEndsItsThread) {
    TestList* list = NewList();
    list->AddWaitHandle(event.get());
    ASSERT_TRUE(GuiSession::PumpUntil([&] { return probe.loads == 1; }));
    auto start = std::chrono::steady_clock::now();
    list->Destroy();
    EXPECT_LT(std::chrono::steady_clock::now() - start, WithTimeFactor(10s));
    // Read after Destroy: a thread still running would raise it while the event stays set.
    int checks = probe.checks;
    event->Set();
    std::this_thread::sleep_for(600ms); // room for a check that must not come
    event->Reset();
    EXPECT_EQ(probe.checks, checks);
}

// Loads into loaded_ on its thread and rebuilds its items from them on the UI thread, both under
// the control's lock; rebuilds and rebuiltOnUiThread record what the test checks.
class TestTree : public VirtTreeCtrl {
public:
    explicit TestTree(Probe& probe) : probe_(probe) {}
    ~TestTree() override { Stop(); }

    int rebuilds = 0;
    bool rebuiltOnUiThread = true;

protected:
    bool NeedsRefresh() override {
        ++probe_.checks;
        return probe_.needsRefresh;
    }
    void LoadData() override {
        Threading::ScopedLock hold(&GetLock());
        loaded_ = probe_.Source();
        ++probe_.loads;
    }
    void RebuildTree() override {
        Threading::ScopedLock hold(&GetLock());
        ++rebuilds;
        // Stays true only if every rebuild so far ran on the main thread.
        rebuiltOnUiThread = rebuiltOnUiThread && wxThread::IsMain();
        DeleteAllItems();
        wxTreeItemId root = AddRoot("root");
        for (const std::u16string& name : loaded_) {
            AppendItem(root, ToWx(name));
        }
    }

private:
    Probe& probe_;
    std::vector<std::u16string> loaded_;
};

TEST_F(RefreshingControlsTest, TreeRebuildsOnTheUiThreadAfterEachLoad) {
    probe.SetSource({u"a", u"b"});
    auto* tree = new TestTree(probe);
    // The tree takes its handle before it starts, and its thread is started by an explicit
    // StartRefreshThread after Create.
    tree->AddWaitHandle(event.get());
    ASSERT_TRUE(tree->Create(frame, wxID_ANY, wxTR_DEFAULT_STYLE));
    ASSERT_TRUE(tree->StartRefreshThread());
    ASSERT_TRUE(GuiSession::PumpUntil([&] { return tree->rebuilds == 1; }));
    // The root plus a and b: 3 items.
    EXPECT_EQ(tree->GetCount(), 3u);

    probe.SetSource({u"c"});
    ASSERT_TRUE(GuiSession::PumpUntil(
        [&] {
            event->Set();
            event->Reset();
            return tree->rebuilds >= 2;
        },
        5000ms));
    // The old items are removed first, so the root plus c makes 2.
    EXPECT_EQ(tree->GetCount(), 2u);
    EXPECT_TRUE(tree->rebuiltOnUiThread);
}

TEST_F(RefreshingControlsTest, TreeThatNeedsNoRefreshIsNeverRebuilt) {
    probe.needsRefresh = false;
    auto* tree = new TestTree(probe);
    ASSERT_TRUE(tree->Create(frame, wxID_ANY, wxTR_DEFAULT_STYLE));
    ASSERT_TRUE(tree->StartRefreshThread());
    ASSERT_TRUE(GuiSession::PumpUntil([&] { return probe.checks >= 1; }));
    GuiSession::Pump(300ms); // room for a rebuild that must not come
    EXPECT_EQ(tree->rebuilds, 0);
    tree->Destroy();
}

} // namespace
