// The rows a command acts on are the rows the user selected, also after a reload moved them: the
// Jobs and the Scheduled Jobs views of the real program on a desktop with a window manager,
// driven by real mouse and key events, and what the commands did read back from the database.
#include "app/application/SchedulerUIApp.h"
#include "app/fixtures/DesktopFixture.h"
#include "app/fixtures/WindowManager.h"
#include "app/frame/MainFrame.h"
#include "app/resources/ResourceIds.h"
#include "data/RunStatus.h"
#include "data/db/ExpandedScheduledItem.h"
#include "data/db/Job.h"
#include "data/db/JobGroup.h"
#include "data/db/ScheduledItem.h"
#include "helpers/TextConversion.h"
#include "scheduler_ui/context/OneTransaction.h"
#include "scheduler_ui/context/UiDataContext.h"
#include "scheduler_ui/views/JobsView.h"
#include "scheduler_ui/views/JobsViewList.h"
#include "scheduler_ui/views/ScheduledJobsView.h"
#include "scheduler_ui/views/ScheduledJobsViewList.h"

#include <wx/aui/aui.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using Larkwheel::Helper::Utf8ToWide;
using Names = std::set<std::string>;

// What the user does right after the reload.
enum class Gesture { Click, ShiftClick, Down };

struct SelectionCase {
    bool scheduledJobs; // the Scheduled Jobs view (Cancel), else the Jobs view (Delete)
    Gesture gesture;
};

class SelectionAfterReload : public DesktopFixture, public testing::WithParamInterface<SelectionCase> {
protected:
    DataManager::Database& Db() { return *UiDataContext::Instance().GetMainDb(); }

    void SaveGroup(const std::u16string& name) {
        Scheduler::Db::JobGroup group;
        group.SetField(u"JobGroupName", name);
        group.SetField(u"ParentJobGroupID", u"");
        group.Save(Db());
        groups_[Larkwheel::Helper::WideToUtf8(name)] = group.GetJobGroupID();
    }

    std::u16string SaveJob(const std::u16string& name) {
        Scheduler::Db::Job job;
        job.SetField(u"JobName", name);
        job.SetField(u"JobGroupID", u"");
        job.SetField(u"JobDescription", u"");
        job.SetIsActive(true);
        job.Save(Db());
        jobs_[Larkwheel::Helper::WideToUtf8(name)] = job.GetJobID();
        return job.GetJobID();
    }

    // A job of that name whose one-off rule falls due `hours` from now, with that occurrence
    // stored as the service plans it (its key), so that the service keeps it as the rule's own.
    void SaveOccurrence(const std::u16string& name, int hours) {
        const int64_t when = static_cast<int64_t>(std::time(nullptr)) / 60 * 60 + hours * 3600;
        const time_t local = static_cast<time_t>(when);
        std::tm parts{};
        localtime_r(&local, &parts);
        const std::u16string job = SaveJob(name);
        // Rule and occurrence in one request, before the service plans the rule on its own.
        RunInOneTransaction(Db(), [&] {
            Scheduler::Db::ScheduledItem rule;
            rule.SetField(u"JobID", job);
            rule.SetOneOff(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                           parts.tm_min);
            rule.Save(Db());
            Scheduler::Db::ExpandedScheduledItem occurrence;
            occurrence.SetField(u"ScheduledItemID", rule.GetScheduledItemID());
            occurrence.SetField(u"ExpandedKey",
                                rule.GetScheduledItemID() + u"|" + Utf8ToWide(std::to_string(when)));
            occurrence.SetFieldInt64(u"OccurrenceDateTime", when);
            occurrence.SetFieldInt(u"Status", Scheduler::RunStatus::kScheduled);
            occurrence.SetField(u"JobInstanceID", u"");
            occurrence.Save(Db());
            occurrences_[Larkwheel::Helper::WideToUtf8(name)] = occurrence.GetExpandedScheduledItemID();
        });
    }

    wxListCtrl& List() {
        return GetParam().scheduledJobs ? static_cast<wxListCtrl&>(*App().GetScheduledJobsView()->GetList())
                                        : static_cast<wxListCtrl&>(*App().GetJobsView()->GetList());
    }
    wxWindow* ViewWindow() {
        return GetParam().scheduledJobs ? static_cast<wxWindow*>(App().GetScheduledJobsView())
                                        : static_cast<wxWindow*>(App().GetJobsView());
    }

    int RowOf(const std::string& name) {
        for (long row = 0; row < List().GetItemCount(); ++row) {
            if (List().GetItemText(row, 0).ToStdString() == name) {
                return static_cast<int>(row);
            }
        }
        return -1;
    }
    std::string NameAt(int row) { return List().GetItemText(row, 0).ToStdString(); }
    Names SelectedNames() {
        Names names;
        for (long row = List().GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
             row = List().GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
            names.insert(NameAt(static_cast<int>(row)));
        }
        return names;
    }
    bool ListHasFocus() {
        for (wxWindow* window = wxWindow::FindFocus(); window != nullptr; window = window->GetParent()) {
            if (window == &List()) {
                return true;
            }
        }
        return false;
    }

    // A real click on the row's name, where the list shows it now. Each click lands 40 pixels
    // beside the one before: the row the reload moved under the pointer is clicked by a user's
    // second click, not by the second half of a double-click (two presses within a few pixels and
    // a fraction of a second).
    void ClickRow(int row, const std::string& heldKey = "") {
        wxRect rect;
        ASSERT_TRUE(List().GetItemRect(row, rect));
        const int across = 24 + 40 * (clicks_++ % 2);
        wxPoint point = List().ClientToScreen(wxPoint(rect.x + across, rect.y + rect.height / 2));
        WindowManager::ClickAt(point.x, point.y, heldKey);
        ProcessEvents();
    }

    // The window manager may still be placing the window when the first click comes: the click is
    // made again, where the row is then, until the row is selected in the focused list.
    bool ClickUntilSelected(const std::string& name) {
        auto lastClick = std::chrono::steady_clock::time_point();
        return WaitUntil([&] {
            if (ListHasFocus() && SelectedNames() == Names{name}) {
                return true;
            }
            if (std::chrono::steady_clock::now() - lastClick > std::chrono::seconds(1)) {
                ClickRow(RowOf(name));
                lastClick = std::chrono::steady_clock::now();
            }
            return false;
        });
    }

    // What the program stored for each of the test's rows: whether the job or group is still there
    // (Jobs view) or whether the job's occurrence was cancelled (Scheduled Jobs view).
    Names ChangedInDatabase() {
        Names changed;
        for (const auto& [name, id] : jobs_) {
            if (GetParam().scheduledJobs) {
                Scheduler::Db::ExpandedScheduledItem occurrence(occurrences_.at(name), Db());
                if (occurrence.GetFieldInt(u"Status") == Scheduler::RunStatus::kCancelled) {
                    changed.insert(name);
                }
            } else {
                Scheduler::Db::Job job;
                job.SetField(u"JobID", id);
                if (!job.Exists(Db())) {
                    changed.insert(name);
                }
            }
        }
        for (const auto& [name, id] : groups_) {
            Scheduler::Db::JobGroup group;
            group.SetField(u"JobGroupID", id);
            if (!group.Exists(Db())) {
                changed.insert(name);
            }
        }
        return changed;
    }

    std::map<std::string, std::u16string> groups_;
    std::map<std::string, std::u16string> jobs_;
    std::map<std::string, std::u16string> occurrences_;

private:
    int clicks_ = 0;
};

TEST_P(SelectionAfterReload, TheNextGestureAndTheCommandActOnTheRowsShownSelected) {
    const SelectionCase c = GetParam();
    ASSERT_TRUE(StartApp());
    // Scheduled Jobs shows the latest first: "Other" above "Victim" above "Early". The Jobs view
    // shows "..", the groups, then the jobs.
    if (c.scheduledJobs) {
        SaveOccurrence(u"Early", 2);
        SaveOccurrence(u"Victim", 3);
        SaveOccurrence(u"Other", 4);
    } else {
        SaveGroup(u"Reports");
        SaveJob(u"Early");
        SaveJob(u"Victim");
        SaveJob(u"Other");
    }
    ASSERT_TRUE(
        WaitUntil([&] { return ViewWindow() != nullptr && RowOf("Other") >= 0 && RowOf("Victim") >= 0; }));
    static_cast<wxAuiMDIChildFrame*>(ViewWindow()->GetParent())->Activate();
    Frame()->Raise();
    ASSERT_TRUE(WaitUntil([&] { return Frame()->IsShownOnScreen() && List().IsShownOnScreen(); }));
    ASSERT_TRUE(ClickUntilSelected("Victim"));

    // A reload puts a row above the selected one.
    const int before = RowOf("Victim");
    if (c.scheduledJobs) {
        SaveOccurrence(u"Newest", 5);
    } else {
        SaveGroup(u"Archive");
    }
    ASSERT_TRUE(WaitUntil([&] { return RowOf("Victim") == before + 1; }));
    ASSERT_EQ(SelectedNames(), Names{"Victim"});

    const int victim = RowOf("Victim");
    const int other = RowOf("Other");
    Names expected;
    switch (c.gesture) {
    case Gesture::Click:
        ClickRow(other);
        expected = {"Other"};
        break;
    case Gesture::ShiftClick:
        ClickRow(other, "shift");
        for (int row = std::min(victim, other); row <= std::max(victim, other); ++row) {
            expected.insert(NameAt(row));
        }
        break;
    case Gesture::Down: {
        // Up from the last row: the jobs stand in the updater's order after a reload.
        const bool down = victim + 1 < List().GetItemCount();
        wxUIActionSimulator keyboard;
        keyboard.Char(down ? WXK_DOWN : WXK_UP);
        ProcessEvents();
        expected = {NameAt(down ? victim + 1 : victim - 1)};
        break;
    }
    }
    EXPECT_TRUE(WaitUntil([&] { return SelectedNames() == expected; }, std::chrono::seconds(10)))
        << "shown selected: " << testing::PrintToString(SelectedNames())
        << ", expected: " << testing::PrintToString(expected);

    // The command acts on the rows shown selected, and on nothing else.
    Names shown = SelectedNames();
    answers.push_back(Platform::IDYES);
    if (c.scheduledJobs) {
        Command(Ids::kCancelOccurrence);
    } else {
        ASSERT_TRUE(WaitUntil([&] { return ListHasFocus(); }));
        wxUIActionSimulator keyboard;
        keyboard.Char(WXK_DELETE);
        ProcessEvents();
    }
    ASSERT_TRUE(WaitUntil([&] { return !ChangedInDatabase().empty(); }));
    EXPECT_EQ(ChangedInDatabase(), shown);
    EXPECT_EQ(ChangedInDatabase(), expected);
}

std::string CaseName(const testing::TestParamInfo<SelectionCase>& info) {
    static const char* const kGestures[] = {"Click", "ShiftClick", "Down"};
    return std::string(info.param.scheduledJobs ? "ScheduledJobs" : "Jobs") +
           kGestures[static_cast<int>(info.param.gesture)];
}

INSTANTIATE_TEST_SUITE_P(
    Gestures, SelectionAfterReload,
    testing::Values(SelectionCase{false, Gesture::Click}, SelectionCase{false, Gesture::ShiftClick},
                    SelectionCase{false, Gesture::Down}, SelectionCase{true, Gesture::Click},
                    SelectionCase{true, Gesture::ShiftClick}, SelectionCase{true, Gesture::Down}),
    CaseName);

} // namespace
