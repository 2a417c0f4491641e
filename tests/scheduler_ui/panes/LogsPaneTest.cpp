// The Logs pane against a real scheduler service.
#include "scheduler_ui/panes/LogsPane.h"

#include "data/db/SimpleLog.h"
#include "scheduler_ui/controls/WindowMessages.h"
#include "scheduler_ui/fixtures/FramedWindowTest.h"
#include "scheduler_ui/fixtures/ListActions.h"
#include "scheduler_ui/fixtures/MessageRecorder.h"
#include "scheduler_ui/panes/SharedLogRows.h"
#include "scheduler_ui/panes/SimpleLogListAll.h"
#include "scheduler_ui/panes/SimpleLogListFilter.h"
#include "wx_common/LocalDay.h"

#include <wx/notebook.h>

#include <atomic>
#include <set>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Texts = std::vector<wxString>;

class LogsPaneTest : public FramedWindowTest {
protected:
    // The updater starts only when the fixture was not skipped, and it reports its loading
    // messages to the recorder's window, so the tests can count them.
    void SetUp() override {
        FrontEndTest::SetUp();
        if (!IsSkipped()) {
            data.StartUpdaterThread(mainFrame.Handle());
        }
    }
    void OpenPane() {
        pane = new COutputWnd(data);
        ASSERT_TRUE(ShowInFrame(pane));
    }

    // Stores an entry of the given type in the log database, timed now unless a time is given.
    void Write(const std::u16string& type, const std::u16string& text, int64_t when = SecondsNow()) {
        Scheduler::Db::SimpleLog entry;
        entry.SetField(u"SimpleLogType", type);
        entry.SetField(u"SimpleLogGroup", u"Tests");
        entry.SetField(u"SimpleLogEntry", text);
        entry.SetFieldInt64(u"SimpleLogDateTime", when);
        entry.Save(*logDb);
    }

    static Texts Entries(wxListCtrl& list) { return ColumnTexts(list, CBaseSimpleLogList::kText); }
    // Reads the image index of a row's first column; -1 means the row has no image.
    static int ImageOf(wxListCtrl& list, int row) {
        wxListItem item;
        item.SetId(row);
        item.SetColumn(0);
        item.SetMask(wxLIST_MASK_IMAGE);
        list.GetItem(item);
        return item.GetImage();
    }
    // True once all three lists show exactly these texts, in this order, within 15 s.
    bool AllShow(const Texts& all, const Texts& errors, const Texts& warnings) {
        return GuiSession::PumpUntil(
            [&] {
                return Entries(*pane->GetAllList()) == all && Entries(*pane->GetErrorList()) == errors &&
                       Entries(*pane->GetWarningList()) == warnings;
            },
            15000ms);
    }

    // Records the loading messages sent to its window.
    MessageRecorder mainFrame{WindowMessages::kLoadingData};
    COutputWnd* pane = nullptr;
};

// The shared load reads the greatest id, then the entries: the service writes entries all the
// time, so many land between the two reads of some load. Each is still held exactly once.
TEST_F(LogsPaneTest, AnEntryWrittenDuringALoadIsHeldOnce) {
    // Uses a connection of its own to the log channel, and reports to the recorder.
    SharedLogRows shared(NewConnection(Scheduler::SharedMem::LogDatabaseChannel(Instance())),
                         mainFrame.Handle());
    std::atomic<bool> stop{false};
    std::atomic<int> written{0};
    // Keeps writing entries on its own connection until told to stop, counting each one it saves.
    std::thread writer([&] {
        auto db = NewConnection(Scheduler::SharedMem::LogDatabaseChannel(Instance()));
        while (!stop) {
            Scheduler::Db::SimpleLog entry;
            entry.SetField(u"SimpleLogType", u"Info");
            entry.SetField(u"SimpleLogGroup", u"Tests");
            entry.SetField(u"SimpleLogEntry", u"busy");
            entry.SetFieldInt64(u"SimpleLogDateTime", SecondsNow());
            entry.Save(*db);
            ++written;
        }
    });
    // 300 loads run while the writer keeps writing, so some entries land between a load's two
    // reads.
    for (int load = 0; load < 300; ++load) {
        shared.Load(u"SimpleLogID", true);
    }
    stop = true;
    writer.join();
    // One last load after the writer has stopped picks up the remaining entries.
    shared.Load(u"SimpleLogID", true);

    std::set<int32_t> ids;
    for (const auto& row : shared.GetRows()) {
        // insert returns false for an id already in the set, which flags a row held twice.
        EXPECT_TRUE(ids.insert(row->GetFieldInt(u"SimpleLogID")).second)
            << "entry " << row->GetFieldInt(u"SimpleLogID") << " is held twice";
    }
    // A new loader that saw none of the race gives the true count to compare against.
    SharedLogRows fresh(NewConnection(Scheduler::SharedMem::LogDatabaseChannel(Instance())),
                        mainFrame.Handle());
    fresh.Load(u"SimpleLogID", true);
    EXPECT_EQ(ids.size(), fresh.GetRows().size()) << "every entry is there";
    // At least as many, since the service writes entries of its own as well.
    EXPECT_GE(ids.size(), static_cast<size_t>(written.load()));
}

TEST_F(LogsPaneTest, EntriesOfEarlierDaysAreNotShown) {
    // One second before today's local midnight, so the entry belongs to yesterday.
    Write(u"Error", u"yesterday's", LocalDayOf(SecondsNow()).midnight - 1);
    OpenPane();
    // The "All" list has shown its first load, which read the entry.
    ASSERT_TRUE(GuiSession::PumpUntil([&] { return pane->GetAllList()->GetSelectionChanges() > 0; }));
    GuiSession::Pump(200ms); // room for the "Errors" list to take a row it must not show
    EXPECT_EQ(pane->GetAllList()->GetItemCount(), 0);
    EXPECT_EQ(pane->GetErrorList()->GetItemCount(), 0);
    EXPECT_EQ(pane->GetTabs()->GetPageText(0), "All");
    EXPECT_EQ(pane->GetTabs()->GetPageText(1), "Errors");
    EXPECT_EQ(pane->GetTabs()->GetPageText(2), "Warnings");
}

TEST_F(LogsPaneTest, EachEntryIsListedOnceInTheTabOfItsExactType) {
    Write(u"Info", u"one");
    Write(u"Error", u"two");
    Write(u"Warning", u"three");
    // The type matches only exactly, so "error" in lower case goes to no tab but All, like
    // "Debug".
    Write(u"error", u"four");
    Write(u"Debug", u"five");
    OpenPane();
    // All lists the newest entry first.
    ASSERT_TRUE(AllShow({"five", "four", "three", "two", "one"}, {"two"}, {"three"}))
        << Entries(*pane->GetAllList()).size() << " " << Entries(*pane->GetErrorList()).size();
    wxListCtrl& all = *pane->GetAllList();
    // Rows are in All's order: the Debug entry is in row 0, and "error" in lower case is in row 1.
    EXPECT_EQ(ImageOf(all, 0), -1) << "Debug";
    EXPECT_EQ(ImageOf(all, 1), -1) << "error in lower case";
    EXPECT_EQ(ImageOf(all, 2), CSimpleLogListAll::kWarningImage);
    EXPECT_EQ(ImageOf(all, 3), CSimpleLogListAll::kErrorImage);
    EXPECT_EQ(ImageOf(all, 4), CSimpleLogListAll::kInfoImage);
    EXPECT_EQ(ImageOf(*pane->GetErrorList(), 0), 0);

    Write(u"Error", u"six");
    // Asks for a reload rather than waiting for the updater to bring the new entry.
    pane->RequestRefresh();
    EXPECT_TRUE(AllShow({"six", "five", "four", "three", "two", "one"}, {"two", "six"}, {"three"}));
}

TEST_F(LogsPaneTest, TheTimeColumnSortsByIdOldestFirstOnTheFirstClick) {
    Write(u"Info", u"first");
    Write(u"Info", u"second");
    OpenPane();
    ASSERT_TRUE(GuiSession::PumpUntil([&] {
        return Entries(*pane->GetAllList()) == Texts{"second", "first"};
    }));
    // The first click on Time sorts by id, oldest first.
    ClickColumn(*pane->GetAllList(), CBaseSimpleLogList::kTime);
    EXPECT_EQ(Entries(*pane->GetAllList()), (Texts{"first", "second"}));
    // Any column's click flips the direction, so the list goes back to newest first.
    ClickColumn(*pane->GetAllList(), CBaseSimpleLogList::kText);
    EXPECT_EQ(Entries(*pane->GetAllList()), (Texts{"second", "first"})) << "each click toggles the direction";
}

TEST_F(LogsPaneTest, AServiceThatDoesNotAnswerLeavesTheTabsAsTheyWere) {
    Write(u"Warning", u"kept");
    OpenPane();
    ASSERT_TRUE(AllShow({"kept"}, {}, {"kept"}));
    // From here on, the service does not answer.
    service->Stop();
    // The count taken before the refresh, so the check at the end can compare against it.
    size_t messages = mainFrame.Received().size();
    pane->RequestRefresh();
    // Room for the refresh the request brings (its list waits up to half a second), which must
    // change nothing.
    GuiSession::Pump(1500ms);
    // A load begun within that room (on a busy machine, late) tells its end when it has ended.
    EXPECT_TRUE(GuiSession::PumpUntil([&] { return mainFrame.Received().size() % 2 == 0; }))
        << "every start of a load has its end";
    EXPECT_EQ(Entries(*pane->GetAllList()), Texts{"kept"});
    EXPECT_EQ(Entries(*pane->GetWarningList()), Texts{"kept"});
    EXPECT_GE(mainFrame.Received().size(), messages);
}

} // namespace
