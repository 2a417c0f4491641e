// The Scheduled Jobs view against a real scheduler service.
#include "scheduler_ui/views/ScheduledJobsView.h"

#include "data/db/Setting.h"
#include "data/db/SimpleLog.h"
#include "scheduler_ui/commands/CommandIds.h"
#include "scheduler_ui/controls/WindowMessages.h"
#include "scheduler_ui/fixtures/ListActions.h"
#include "scheduler_ui/fixtures/OccurrenceWindowTest.h"
#include "wx_common/LocalDay.h"
#include "wx_common/TimeText.h"
#include "wx_common/WxText.h"

#include <algorithm>
#include <set>

namespace {

using namespace std::chrono_literals;
using Texts = std::vector<wxString>;
// Seconds in a day. All the times in these tests are counted in seconds from the fixture's
// midnight.
constexpr int64_t kDay = 86400;

// Fixture for the Scheduled Jobs view: helpers that save jobs, rules, runs, occurrences and
// settings, and read the list's columns, icons and command states.
class ScheduledJobsViewTest : public OccurrenceWindowTest {
protected:
    void OpenView() {
        view = new CScheduledJobsView(commands);
        ASSERT_TRUE(ShowInFrame(view));
    }

    // An occurrence of a job of its own name; answers the occurrence's id.
    std::u16string Occurrence(const std::u16string& name, int64_t when, int32_t status = 0,
                              const std::u16string& runText = u"", int32_t runStatus = -1) {
        // Each call saves a new job and a rule for it. A runStatus below zero means no run, and
        // the occurrence gets an empty run id. Otherwise a run from when + 5 to when + 65 is saved
        // and linked; for example, when = midnight + 7200 gives times midnight + 7205 and midnight
        // + 7265.
        std::u16string job = SaveJob(name);
        std::u16string run = runStatus < 0 ? u"" : SaveRun(job, runStatus, when + 5, when + 65, runText);
        return SaveOccurrence(SaveRule(job), when, status, run);
    }

    void SaveSetting(const std::u16string& name, const std::u16string& value) {
        // Fetches the stored setting by its name, replaces its SettingValue and saves it, so the
        // next load of the view reads the new text.
        Scheduler::Db::Setting setting = Scheduler::Db::Setting::GetSettingByName(name, *mainDb);
        setting.SetField(u"SettingValue", value);
        setting.Save(*mainDb);
    }

    wxListCtrl& List() { return *view->GetList(); }
    // Rows are identified by the job name column, kJobName, rather than by column 0.
    Texts Names() { return ColumnTexts(List(), CScheduledJobsViewList::kJobName); }
    bool ShowsNames(const Texts& names) {
        return GuiSession::PumpUntil([&] { return Names() == names; });
    }
    // Asks for only the image of the row's first column. -1 means the row has no icon.
    int ImageOf(int row) {
        wxListItem item;
        item.SetId(row);
        item.SetColumn(0);
        item.SetMask(wxLIST_MASK_IMAGE);
        List().GetItem(item);
        return item.GetImage();
    }
    bool Enabled(int command) {
        wxUpdateUIEvent event(command);
        view->EnableCommand(event);
        return event.GetEnabled();
    }

    CScheduledJobsView* view = nullptr;
};

// By default the window covers one past day and 365 future days. Start is midnight - kDay, so "Two
// days ago" falls before it. End is midnight + kDay - 1 + 365 * kDay, the last second of the 365th
// day after today: "In a year" sits exactly on it, and "Too far" is one second later.
TEST_F(ScheduledJobsViewTest, TheWindowRunsFromYesterdayToAYearAheadNewestFirst) {
    Occurrence(u"Two days ago", midnight - 2 * kDay + 3600);
    Occurrence(u"Yesterday", midnight - kDay);
    Occurrence(u"Today", midnight + 3600);
    Occurrence(u"In a year", midnight + 365 * kDay + kDay - 1);
    Occurrence(u"Too far", midnight + 366 * kDay);
    OpenView();
    ASSERT_TRUE(ShowsNames({"In a year", "Today", "Yesterday"})) << Names().size();
    EXPECT_EQ(view->GetList()->GetWindowStart(), midnight - kDay);
    EXPECT_EQ(view->GetList()->GetWindowEnd(), midnight + kDay - 1 + 365 * kDay);
    // Each load sends the main frame two messages, 1 and then 0, and later tests count loads by
    // twos on this basis.
    EXPECT_TRUE(GuiSession::PumpUntil([&] { return mainFrame.Received().size() >= 2; }));
    EXPECT_EQ(mainFrame.Received()[0], 1);
    EXPECT_EQ(mainFrame.Received()[1], 0);
}

// With zero days the window runs from midnight to midnight + kDay - 1. That drops "Yesterday" at
// midnight - 1 and "Tomorrow" at midnight + kDay.
TEST_F(ScheduledJobsViewTest, SettingsOfZeroDaysKeepTheWindowToToday) {
    SaveSetting(u"NumberOfPastDays", u"0");
    SaveSetting(u"NumberOfFutureDays", u"0");
    Occurrence(u"Yesterday", midnight - 1);
    Occurrence(u"Today", midnight);
    Occurrence(u"Tomorrow", midnight + kDay);
    OpenView();
    EXPECT_TRUE(ShowsNames({"Today"})) << Names().size();
}

// A stored number of days that is no whole number from 0 to 3650 (another program's, or typed by
// hand) is read as its default, and the log says which setting held what, once: a reload with the
// same text adds no entry.
TEST_F(ScheduledJobsViewTest, AStoredSettingOutOfRangeIsReadAsItsDefaultAndLoggedOnce) {
    // Each case holds the stored texts, the days the window must use, and the view's expected log
    // lines. The results show " 7 " and "+2" accepted, and 3650 as the top of the range. Negative
    // numbers, 3651, empty text and trailing letters fall back to 1 past or 365 future days.
    const struct {
        const char16_t* past;
        const char16_t* future;
        int64_t pastDays;   // the window's
        int64_t futureDays; // the window's
        std::vector<std::u16string> logged;
    } cases[] = {
        {u"-5",
         u"abc",
         1,
         365,
         {u"Warning/Scheduled Jobs/The setting NumberOfPastDays holds '-5', which is not a whole number "
          u"from 0 to 3650: 1 is used instead.",
          u"Warning/Scheduled Jobs/The setting NumberOfFutureDays holds 'abc', which is not a whole number "
          u"from 0 to 3650: 365 is used instead."}},
        {u"3651",
         u"12abc",
         1,
         365,
         {u"Warning/Scheduled Jobs/The setting NumberOfPastDays holds '3651', which is not a whole number "
          u"from 0 to 3650: 1 is used instead.",
          u"Warning/Scheduled Jobs/The setting NumberOfFutureDays holds '12abc', which is not a whole number "
          u"from 0 to 3650: 365 is used instead."}},
        {u" 7 ",
         u"",
         7,
         365,
         {u"Warning/Scheduled Jobs/The setting NumberOfFutureDays holds '', which is not a whole number "
          u"from 0 to 3650: 365 is used instead."}},
        {u"3650", u"+2", 3650, 2, {}},
    };
    // The view's log entries after its first `skip`, as "type/group/text" in the order written. The
    // service reads NumberOfPastDays too and tells its own refusal under its own group, at a time of
    // its own: only the view's entries are counted.
    auto logged = [&](size_t skip) {
        Scheduler::Db::Search::QuerySimpleLog query(nullptr);
        std::vector<std::u16string> entries;
        for (const auto& entry : DataManager::Search::RunQuery(*logDb, query)) {
            if (entry->GetSimpleLogGroup() != u"Scheduled Jobs") {
                continue;
            }
            entries.push_back(entry->GetSimpleLogType() + u"/" + entry->GetSimpleLogGroup() + u"/" +
                              entry->GetSimpleLogEntry());
        }
        // std::min keeps the erase inside the vector when fewer entries exist than skip.
        entries.erase(entries.begin(), entries.begin() + std::min(skip, entries.size()));
        return entries;
    };
    for (const auto& c : cases) {
        const std::string what =
            Larkwheel::Helper::WideToUtf8(c.past) + " / " + Larkwheel::Helper::WideToUtf8(c.future);
        // The entry and message counts are taken before each case, so that the previous cases'
        // logs and load messages are skipped.
        const size_t before = logged(0).size();
        const size_t messages = mainFrame.Received().size();
        SaveSetting(u"NumberOfPastDays", c.past);
        SaveSetting(u"NumberOfFutureDays", c.future);
        OpenView();
        // The load thread's end message can come before the UI thread takes the loaded page that
        // sets the window: the wait is on the window itself.
        const int64_t start = midnight - c.pastDays * kDay;
        const int64_t end = midnight + kDay - 1 + c.futureDays * kDay;
        EXPECT_TRUE(GuiSession::PumpUntil([&] {
            return view->GetList()->GetWindowStart() == start && view->GetList()->GetWindowEnd() == end &&
                   mainFrame.Received().size() == messages + 2;
        })) << what;
        EXPECT_EQ(view->GetList()->GetWindowStart(), start) << what;
        EXPECT_EQ(view->GetList()->GetWindowEnd(), end) << what;
        ASSERT_EQ(mainFrame.Received().size(), messages + 2) << what;
        EXPECT_EQ(logged(before), c.logged) << what;
        // A second load with the same stored texts must bring its two messages (messages + 4) and
        // add no log entry.
        view->GetList()->RequestRefresh();
        ASSERT_TRUE(GuiSession::PumpUntil([&] { return mainFrame.Received().size() == messages + 4; }))
            << what;
        EXPECT_EQ(logged(before), c.logged) << what << ": logged again";
        // The frame is destroyed, and the test waits for the fixture's frame pointer to clear
        // before the next case opens a new view.
        frame->Destroy();
        ASSERT_TRUE(GuiSession::PumpUntil([this] { return !frame; })) << what;
    }
}

// One occurrence for each kind of change: a job renamed, a rule removed, and a group removed. Each
// change must reach the list through a change event.
TEST_F(ScheduledJobsViewTest, AChangeOfARowsJobRuleOrGroupReloadsTheList) {
    const std::u16string job = SaveJob(u"Job");
    SaveOccurrence(SaveRule(job), midnight + 100, 0);
    const std::u16string rule = SaveRule(SaveJob(u"Rule"));
    SaveOccurrence(rule, midnight + 200, 0);
    const std::u16string group = SaveGroup(u"Group");
    SaveOccurrence(SaveRule(SaveJob(u"In a group", group)), midnight + 300, 0);
    OpenView();
    ASSERT_TRUE(ShowsNames({"In a group", "Rule", "Job"}));

    Scheduler::Db::Job renamed(job, *mainDb);
    renamed.SetField(u"JobName", u"Renamed");
    renamed.Save(*mainDb);
    EXPECT_TRUE(ShowsNames({"In a group", "Rule", "Renamed"})) << "a job's change";
    Scheduler::Db::ScheduledItem(rule, *mainDb).Remove(*mainDb);
    EXPECT_TRUE(ShowsNames({"In a group", "Renamed"})) << "a rule's delete takes its occurrences";
    Scheduler::Db::JobGroup(group, *mainDb).Remove(*mainDb);
    EXPECT_TRUE(ShowsNames({"Renamed"})) << "a group's delete takes its jobs";
}

// Status 11 shows "Unknown" and has no icon. Status 1 shows "Succeeded" with icon 1, and status 0
// shows "Scheduled" with icon 0. Only Done has a run, so only Done shows a description and run
// times.
TEST_F(ScheduledJobsViewTest, CellsShowStatusTimesAndNoRunTimesBeforeARun) {
    Occurrence(u"Waiting", midnight + 3600);
    Occurrence(u"Done", midnight + 7200, 1, u"all well", 1);
    Occurrence(u"Strange", midnight + 10800, 11);
    OpenView();
    ASSERT_TRUE(ShowsNames({"Strange", "Done", "Waiting"}));
    EXPECT_EQ(ColumnTexts(List(), CScheduledJobsViewList::kStatus),
              (Texts{"Unknown", "Succeeded", "Scheduled"}));
    EXPECT_EQ(ColumnTexts(List(), CScheduledJobsViewList::kStatusDescription), (Texts{"", "all well", ""}));
    EXPECT_EQ(ColumnTexts(List(), CScheduledJobsViewList::kScheduledFor)[2],
              ToWx(FormatTimeText(midnight + 3600)));
    EXPECT_EQ(ColumnTexts(List(), CScheduledJobsViewList::kStartedAt),
              (Texts{"", ToWx(FormatTimeText(midnight + 7205)), ""}));
    EXPECT_EQ(ColumnTexts(List(), CScheduledJobsViewList::kFinishedAt)[1],
              ToWx(FormatTimeText(midnight + 7265)));
    // Every time column is measured against the same started-at text, which assumes all three
    // columns use one time format.
    for (int column : {CScheduledJobsViewList::kScheduledFor, CScheduledJobsViewList::kStartedAt,
                       CScheduledJobsViewList::kFinishedAt}) {
        const wxString time = ColumnTexts(List(), CScheduledJobsViewList::kStartedAt)[1];
        EXPECT_GT(List().GetColumnWidth(column), List().GetTextExtent(time).GetWidth())
            << "column " << column << " cuts a whole time";
    }
    EXPECT_EQ(ImageOf(0), -1) << "no icon outside the known codes";
    EXPECT_EQ(ImageOf(1), 1);
    EXPECT_EQ(ImageOf(2), 0);
}

// The results show that the direction flips on every click, even across columns. Description
// ascending gives C (empty), B (apple), A (zebra). Status then goes descending by code: 3, 1, 0,
// which gives B, A, C. Name goes ascending again.
TEST_F(ScheduledJobsViewTest, ColumnClicksSortByTheirColumnTogglingTheDirection) {
    Occurrence(u"A", midnight + 100, 1, u"zebra", 1);
    Occurrence(u"B", midnight + 200, 3, u"apple", 3);
    Occurrence(u"C", midnight + 300);
    OpenView();
    ASSERT_TRUE(ShowsNames({"C", "B", "A"}));
    ClickColumn(List(), CScheduledJobsViewList::kStatusDescription);
    EXPECT_EQ(Names(), (Texts{"C", "B", "A"})) << "ascending: empty, apple, zebra";
    ClickColumn(List(), CScheduledJobsViewList::kStatus);
    EXPECT_EQ(Names(), (Texts{"B", "A", "C"})) << "descending by status code";
    ClickColumn(List(), CScheduledJobsViewList::kJobName);
    EXPECT_EQ(Names(), (Texts{"A", "B", "C"}));
}

TEST_F(ScheduledJobsViewTest, CancelCancelsWaitingOccurrencesAndAbortsRunningOnesTogether) {
    std::u16string waiting = Occurrence(u"Waiting", midnight + 100);
    std::u16string running = Occurrence(u"Running", midnight + 200, 6, u"busy", 6);
    Occurrence(u"Done", midnight + 300, 1, u"ok", 1);
    OpenView();
    ASSERT_TRUE(ShowsNames({"Done", "Running", "Waiting"}));
    // Rows 0 and 1 are Done and Running, and a finished occurrence blocks Cancel. Rows 1 and 2 are
    // Running and Waiting, which enables it.
    SelectRows(List(), {0, 1});
    EXPECT_FALSE(Enabled(CommandIds::kCancelOccurrence)) << "a finished run is among them";
    SelectRows(List(), {1, 2});
    EXPECT_TRUE(Enabled(CommandIds::kCancelOccurrence));
    EXPECT_FALSE(Enabled(CommandIds::kJobStatus)) << "two rows";

    // No answer is set before this first run. The box's default is IDNO, and the waiting
    // occurrence stays at status 0.
    view->RunCommand(CommandIds::kCancelOccurrence);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, u"Are you sure you want to cancel/abort the selected job occurrence(s)?");
    EXPECT_EQ(boxes.boxes[0].caption, u"Larkwheel");
    EXPECT_EQ(boxes.boxes[0].defaultAnswer, Platform::IDNO);
    EXPECT_EQ(Scheduler::Db::ExpandedScheduledItem(waiting, *mainDb).GetFieldInt(u"Status"), 0);

    boxes.Answer(Platform::IDYES);
    view->RunCommand(CommandIds::kCancelOccurrence);
    // After IDYES, the waiting occurrence's status becomes 7 and the running one's job instance
    // becomes 9. These show as "Cancelled" and "Abort initiated" once the change events reload the
    // list.
    EXPECT_EQ(Scheduler::Db::ExpandedScheduledItem(waiting, *mainDb).GetFieldInt(u"Status"), 7);
    Scheduler::Db::ExpandedScheduledItem runningOccurrence(running, *mainDb);
    EXPECT_EQ(Scheduler::Db::JobInstance(runningOccurrence.GetJobInstanceID(), *mainDb)
                  .GetFieldInt(u"JobInstanceStatus"),
              9);
    EXPECT_TRUE(GuiSession::PumpUntil([&] {
        return ColumnTexts(List(), CScheduledJobsViewList::kStatus) ==
               Texts{"Succeeded", "Abort initiated", "Cancelled"};
    })) << "the change events reload the list";
}

TEST_F(ScheduledJobsViewTest, CancelLeavesWhatMovedOnSinceTheListLookedAndSaysSo) {
    std::u16string waiting = Occurrence(u"Waiting", midnight + 100);
    std::u16string running = Occurrence(u"Running", midnight + 200, 6, u"busy", 6);
    OpenView();
    ASSERT_TRUE(ShowsNames({"Running", "Waiting"}));
    // The scheduler starts the one and ends the other before the list looks again (no change event).
    const std::u16string runId = Scheduler::Db::ExpandedScheduledItem(running, *mainDb).GetJobInstanceID();
    // Raw SQL raises no change event, so the list still shows the old statuses. Cancel must check
    // the stored statuses again and leave both occurrences untouched.
    mainDb->Execute(u"UPDATE ExpandedScheduledItems SET Status=6 WHERE ExpandedScheduledItemID='" + waiting +
                    u"'");
    mainDb->Execute(u"UPDATE JobInstances SET JobInstanceStatus=1 WHERE JobInstanceID='" + runId + u"'");
    mainDb->Execute(u"UPDATE ExpandedScheduledItems SET Status=1 WHERE ExpandedScheduledItemID='" + running +
                    u"'");
    ASSERT_EQ(ColumnTexts(List(), CScheduledJobsViewList::kStatus), (Texts{"Executing", "Scheduled"}));

    SelectRows(List(), {0, 1});
    boxes.Answer(Platform::IDYES);
    view->RunCommand(CommandIds::kCancelOccurrence);
    EXPECT_EQ(Scheduler::Db::ExpandedScheduledItem(waiting, *mainDb).GetFieldInt(u"Status"), 6);
    EXPECT_EQ(Scheduler::Db::JobInstance(runId, *mainDb).GetFieldInt(u"JobInstanceStatus"), 1);
    // The second box names each occurrence that was left, with its scheduled time and current
    // status, in the list's row order, and uses the Information icon.
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(
        boxes.boxes[1].text,
        u"The status of these occurrences changed before the request reached them, so they were left as "
        u"they are:\nRunning (scheduled for " +
            FormatTimeText(midnight + 200) + u"): it is now \"Succeeded\".\nWaiting (scheduled for " +
            FormatTimeText(midnight + 100) + u"): it is now \"Executing\".");
    EXPECT_EQ(boxes.boxes[1].icon, Platform::MessageBoxIcon::Information);
}

TEST_F(ScheduledJobsViewTest, CancelTakesTheChosenOccurrenceAfterAReloadMovedItsRow) {
    Occurrence(u"Early", midnight + 100);
    std::u16string chosen = Occurrence(u"Chosen", midnight + 200);
    OpenView();
    ASSERT_TRUE(ShowsNames({"Chosen", "Early"}));
    // The selection is kept by id. After Later comes in at the top, Chosen moves from row 0 to row
    // 1, and cancel must take only Chosen.
    SelectRows(List(), {0});
    Occurrence(u"Later", midnight + 300); // another writer; newest first, so every row moves down
    ASSERT_TRUE(ShowsNames({"Later", "Chosen", "Early"}));

    boxes.Answer(Platform::IDYES);
    view->RunCommand(CommandIds::kCancelOccurrence);
    EXPECT_TRUE(GuiSession::PumpUntil([&] {
        return ColumnTexts(List(), CScheduledJobsViewList::kStatus) ==
               Texts{"Scheduled", "Cancelled", "Scheduled"};
    })) << "only the chosen occurrence is cancelled";
    EXPECT_EQ(Scheduler::Db::ExpandedScheduledItem(chosen, *mainDb).GetFieldInt(u"Status"), 7);
}

TEST_F(ScheduledJobsViewTest, JobStatusOpensTheSheetOfTheSelectedOccurrence) {
    std::u16string occurrence = Occurrence(u"Only", midnight + 100);
    OpenView();
    ASSERT_TRUE(ShowsNames({"Only"}));
    SelectRows(List(), {0});
    EXPECT_TRUE(Enabled(CommandIds::kJobStatus));
    // The driver answers the modal sheet with wxID_OK. AllHandled confirms that the sheet was
    // actually shown.
    DialogDriver dialogs;
    dialogs.Expect([&](wxDialog& dialog) {
        EXPECT_EQ(dialog.GetTitle(), "Job Instance Status");
        return wxID_OK;
    });
    view->RunCommand(CommandIds::kJobStatus);
    EXPECT_TRUE(dialogs.AllHandled());
}

// A reload in pages replaces the rows of each page's stretch: in one run of rows when the list is
// sorted by time (either way), row by row when it is sorted by another column. Both ways show every
// row once in the list's order and keep the selection by id: a few rows, or all rows (then the row
// that comes in is not selected).
TEST_F(ScheduledJobsViewTest, AReloadInPagesShowsEveryRowOnceInTheListsOrderAndKeepsTheSelection) {
    struct Row {
        std::u16string id;
        int64_t when;
        wxString name;
    };
    std::vector<Row> rows;
    // 7 and 23 share no factor, so names 100 to 122 each appear once, in shuffled order. i / 2
    // pairs the 23 rows onto 12 times. Job 098 at midnight - 600 comes before all of them, at the
    // window's earliest end.
    for (int i = 0; i < 23; ++i) {
        const std::u16string name = u"Job " + IntToWString(100 + (i * 7) % 23);
        // Two to a time, so that pages break inside a time.
        const int64_t when = midnight + 600 * (i / 2);
        rows.push_back({Occurrence(name, when), when, ToWx(name)});
    }
    const int64_t earliestTime = midnight - 600;
    rows.push_back({Occurrence(u"Job 098", earliestTime), earliestTime, "Job 098"});
    OpenView();
    ASSERT_TRUE(GuiSession::PumpUntil([&] { return List().GetItemCount() == 24; }));
    // Maps the selected rows to occurrence ids through CopyRow, so the selection is compared by id
    // rather than by row.
    auto selectedIds = [&] {
        std::set<std::u16string> selected;
        for (int row : view->GetList()->SelectedRows()) {
            selected.insert(view->GetList()->CopyRow(row)->GetExpandedScheduledItemID());
        }
        return selected;
    };
    const struct {
        const char* order;
        std::vector<int> clicks;
        bool all;
    } cases[] = {
        {"latest first", {}, false},
        {"earliest first", {CScheduledJobsViewList::kScheduledFor}, true},
        {"by name", {CScheduledJobsViewList::kScheduledFor, CScheduledJobsViewList::kJobName}, false},
        {"latest first again", {CScheduledJobsViewList::kScheduledFor}, true},
        {"by name again", {CScheduledJobsViewList::kJobName}, true},
    };
    // These mirror the list's sort state: the direction flips on every click, and the sort column
    // follows the last click. Clicks carry over from case to case: time ascending, then descending
    // and name ascending, then time descending, then name ascending.
    bool ascending = false;
    std::u16string sortedBy = u"OccurrenceDateTime";
    for (const auto& c : cases) {
        for (int column : c.clicks) {
            ClickColumn(List(), column);
            sortedBy = column == CScheduledJobsViewList::kJobName ? u"JobName" : u"OccurrenceDateTime";
            ascending = !ascending;
        }
        std::set<std::u16string> selected;
        if (c.all) {
            List().SetItemState(-1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
            for (const Row& row : rows) {
                selected.insert(row.id);
            }
        } else {
            std::vector<int> rowsToSelect;
            for (int row = 0; row < List().GetItemCount(); ++row) {
                const std::u16string id = view->GetList()->CopyRow(row)->GetExpandedScheduledItemID();
                // In the "a few rows" cases two rows are selected: rows[3] and rows[size - 4].
                if (id == rows[3].id || id == rows[rows.size() - 4].id) {
                    rowsToSelect.push_back(row);
                    selected.insert(id);
                }
            }
            SelectRows(List(), rowsToSelect);
        }
        ASSERT_EQ(selectedIds(), selected) << c.order;

        // With 23 rows after the changes, pages of 4 give ceil(23 / 4) = 6 pages.
        view->GetList()->SetPageSize(4);
        // Rows go, in the middle and at the window's earliest end, and one comes; the change reloads
        // the list in six pages.
        for (size_t gone : {size_t(11), rows.size() - 1}) {
            mainDb->Execute(u"DELETE FROM ExpandedScheduledItems WHERE ExpandedScheduledItemID='" +
                            rows[gone].id + u"'");
            selected.erase(rows[gone].id);
        }
        // The last row is erased before index 11, so index 11 still names the row that was
        // deleted.
        rows.erase(rows.begin() + static_cast<long>(rows.size()) - 1);
        rows.erase(rows.begin() + 11);
        // In the first pass rows.size() is 22, which gives "Job 222" at midnight + 922. Its save
        // raises the change that reloads the list. When all rows were selected, it stays out of
        // the expected set.
        const std::u16string name = u"Job " + IntToWString(200 + static_cast<int>(rows.size()));
        const int64_t when = midnight + 900 + static_cast<int64_t>(rows.size());
        rows.push_back({Occurrence(name, when), when, ToWx(name)});
        // The list's order: by the column, ties by id, both in the direction.
        std::vector<Row> expected = rows;
        // The expected order sorts by time or by name and breaks ties by id, with both keys
        // reversed when descending. For the name key the first pair element is always 0, so only
        // the name compares.
        std::sort(expected.begin(), expected.end(), [&](const Row& a, const Row& b) {
            auto key = [&](const Row& row) {
                return sortedBy == u"JobName" ? std::pair(int64_t(0), row.name.ToStdString())
                                              : std::pair(row.when, std::string());
            };
            if (key(a) != key(b)) {
                return ascending ? key(a) < key(b) : key(b) < key(a);
            }
            return ascending ? a.id < b.id : b.id < a.id;
        });
        Texts names;
        for (const Row& row : expected) {
            names.push_back(row.name);
        }
        EXPECT_TRUE(ShowsNames(names)) << c.order << ": " << Names().size();
        EXPECT_EQ(selectedIds(), selected) << c.order;
    }
}

// The list that walks its rows to find the selected ones, as lists without a quick way do.
class WalkingList : public CScheduledJobsViewList {
public:
    using CScheduledJobsViewList::CScheduledJobsViewList;

protected:
    // Answering false makes the list walk every row to find the kept selection, instead of finding
    // rows by id.
    bool FindsRowsQuickly() const override { return false; }
};

// Finding the kept rows by id and walking all rows keep the same selection, with a few and with
// most rows selected, through reloads in pages that take rows away and bring new ones.
TEST_F(ScheduledJobsViewTest, FindingRowsByIdAndWalkingThemKeepTheSameSelection) {
    // Twelve occurrences, three to each time.
    std::vector<std::u16string> ids;
    for (int i = 0; i < 12; ++i) {
        ids.push_back(Occurrence(u"Job " + IntToWString(10 + i), midnight + 600 * (i / 3)));
    }
    // Both lists are built directly on a frame of their own, without a view, with window ids 1 and
    // 2. Any selection difference can then come only from how each list finds its rows.
    frame = new wxFrame(nullptr, wxID_ANY, "frame");
    auto* quick = new CScheduledJobsViewList(commands.Data());
    auto* walking = new WalkingList(commands.Data());
    ASSERT_TRUE(quick->Create(frame, 1));
    ASSERT_TRUE(walking->Create(frame, 2));
    frame->Show();
    auto selectedIds = [](CScheduledJobsViewList& list) {
        std::set<std::u16string> selected;
        for (int row : list.SelectedRows()) {
            selected.insert(list.CopyRow(row)->GetExpandedScheduledItemID());
        }
        return selected;
    };
    // Clears every row's selection with row -1, then selects the rows whose ids are wanted.
    auto select = [](CScheduledJobsViewList& list, const std::set<std::u16string>& wanted) {
        list.SetItemState(-1, 0, wxLIST_STATE_SELECTED);
        for (int row = 0; row < list.GetItemCount(); ++row) {
            if (wanted.count(list.CopyRow(row)->GetExpandedScheduledItemID()) != 0) {
                list.SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
            }
        }
    };
    int added = 0;
    for (const bool most : {false, true}) {
        ASSERT_TRUE(GuiSession::PumpUntil(
            [&] { return quick->GetItemCount() == 12 && walking->GetItemCount() == 12; }));
        std::set<std::u16string> wanted;
        for (size_t i = 0; i < ids.size(); ++i) {
            // Of the 12 ids, "most" selects the 9 with i % 4 != 0, and "a few" selects indexes 1,
            // 5 and 9.
            if (most ? i % 4 != 0 : i % 4 == 1) {
                wanted.insert(ids[i]);
            }
        }
        select(*quick, wanted);
        select(*walking, wanted);
        ASSERT_EQ(selectedIds(*quick), wanted);
        ASSERT_EQ(selectedIds(*walking), wanted);

        // A selected row goes, a new one comes; both lists reload in pages of two.
        const std::u16string gone = *wanted.begin();
        mainDb->Execute(u"DELETE FROM ExpandedScheduledItems WHERE ExpandedScheduledItemID='" + gone + u"'");
        ids.erase(std::find(ids.begin(), ids.end(), gone));
        wanted.erase(gone);
        ids.push_back(Occurrence(u"New " + IntToWString(added++), midnight + 300));
        for (CScheduledJobsViewList* list : {quick, static_cast<CScheduledJobsViewList*>(walking)}) {
            list->SetPageSize(2);
            list->RequestRefresh();
        }
        // The wait is for both lists to show exactly the current id set. Counting rows alone would
        // pass while a page was still missing.
        ASSERT_TRUE(GuiSession::PumpUntil([&] {
            auto shows = [&](CScheduledJobsViewList& list) {
                std::set<std::u16string> shown;
                for (int row = 0; row < list.GetItemCount(); ++row) {
                    shown.insert(list.CopyRow(row)->GetExpandedScheduledItemID());
                }
                return shown == std::set<std::u16string>(ids.begin(), ids.end());
            };
            return shows(*quick) && shows(*walking);
        }));
        EXPECT_EQ(selectedIds(*quick), wanted) << (most ? "most rows" : "a few rows");
        EXPECT_EQ(selectedIds(*walking), selectedIds(*quick)) << (most ? "most rows" : "a few rows");
    }
}

TEST_F(ScheduledJobsViewTest, RefreshRequestReloadsWithoutAChange) {
    OpenView();
    ASSERT_TRUE(GuiSession::PumpUntil([&] { return mainFrame.Received().size() == 2; }));
    view->GetList()->RequestRefresh();
    // Nothing changed in the database, yet the request must still cause a full load, which brings
    // two more messages.
    EXPECT_TRUE(GuiSession::PumpUntil([&] { return mainFrame.Received().size() == 4; }));
}

} // namespace
