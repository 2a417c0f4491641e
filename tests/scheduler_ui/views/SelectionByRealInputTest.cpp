// The rows the user selects with real clicks and keys, and the rows the commands then act on, when
// the lists reload under the user's hands: before a gesture, and while a command's question is
// open. Against a real scheduler service; the windows get real X input events.
#include "platform/dialogs/MessageBox.h"
#include "scheduler_ui/commands/CommandIds.h"
#include "scheduler_ui/controls/WindowMessages.h"
#include "scheduler_ui/fixtures/OccurrenceWindowTest.h"
#include "scheduler_ui/fixtures/RealInput.h"
#include "scheduler_ui/panes/JobGroupsDockPane.h"
#include "scheduler_ui/views/JobsView.h"
#include "scheduler_ui/views/ScheduledJobsView.h"
#include "support/TreeItems.h"
#include "wx_common/LocalDay.h"

#include <functional>
#include <map>
#include <set>
#include <string>

namespace {

using Names = std::set<std::string>;

class SelectionByRealInput : public OccurrenceWindowTest {
public:
    // A frame of its own at the screen's top left, holding the window, shown and painted.
    template <typename Window>
    Window* Open(Window* window) {
        EXPECT_TRUE(ShowInFrame(window, wxPoint(0, 0), wxSize(800, 500)));
        frame->Raise();
        GuiSession::PumpUntil([&] { return window->IsShownOnScreen(); });
        return window;
    }

    // An occurrence of a job of its own name, waiting; answers the occurrence's id.
    std::u16string Occurrence(const std::u16string& name, int64_t when) {
        const std::u16string occurrence = SaveOccurrence(SaveRule(SaveJob(name)), when, 0);
        occurrences[Larkwheel::Helper::WideToUtf8(name)] = occurrence;
        return occurrence;
    }

    int RowOf(wxListCtrl& list, const std::string& name) {
        for (long row = 0; row < list.GetItemCount(); ++row) {
            if (list.GetItemText(row, 0).ToStdString() == name) {
                return static_cast<int>(row);
            }
        }
        return -1;
    }
    Names Selected(wxListCtrl& list) {
        Names names;
        for (long row = list.GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
             row = list.GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
            names.insert(list.GetItemText(row, 0).ToStdString());
        }
        return names;
    }
    // A real click on the row's first cell, where the list shows it now.
    void ClickRow(wxListCtrl& list, const std::string& name, int modifiers = wxMOD_NONE) {
        wxRect rect;
        ASSERT_TRUE(list.GetItemRect(RowOf(list, name), rect)) << name;
        RealInput::ClickAt(list, wxPoint(rect.x + 30, rect.y + rect.height / 2), modifiers);
    }

    // Answers the next question with Yes, after `duringQuestion` has changed the database and the
    // windows have shown the change (`shown`), as if the service had changed it while the user read.
    void AnswerYesAfter(std::function<void()> duringQuestion, std::function<bool()> shown) {
        previous = Platform::SetMessageBoxPresenter([=](const Platform::MessageBoxRequest& request) {
            questions.push_back(request.text);
            duringQuestion();
            reloadedDuringQuestion = GuiSession::PumpUntil(shown);
            return Platform::IDYES;
        });
    }
    void RestorePresenter() { Platform::SetMessageBoxPresenter(previous); }

    std::map<std::string, std::u16string> occurrences;
    std::vector<std::u16string> questions;
    bool reloadedDuringQuestion = false;
    Platform::MessageBoxPresenter previous;
};

// Cancel in the Scheduled Jobs view: the question is open while the service adds a later run,
// which takes the chosen run's place at the top of the list.
TEST_F(SelectionByRealInput,
       CancelStopsTheOccurrenceShownSelectedWhenChosenThoughAReloadMovedItDuringTheQuestion) {
    Occurrence(u"Early", midnight + 100);
    const std::u16string chosen = Occurrence(u"Chosen", midnight + 200);
    auto* view = Open(new CScheduledJobsView(commands));
    wxListCtrl& list = *view->GetList();
    ASSERT_TRUE(
        GuiSession::PumpUntil([&] { return RowOf(list, "Chosen") == 0 && RowOf(list, "Early") == 1; }));
    ClickRow(list, "Chosen");
    ASSERT_TRUE(GuiSession::PumpUntil([&] { return Selected(list) == Names{"Chosen"}; }));

    std::u16string later;
    AnswerYesAfter([&] { later = Occurrence(u"Later", midnight + 300); },
                   [&] { return RowOf(list, "Later") == 0 && RowOf(list, "Chosen") == 1; });
    wxCommandEvent menu(wxEVT_MENU, CommandIds::kCancelOccurrence); // the context menu's item
    view->GetEventHandler()->ProcessEvent(menu);
    RestorePresenter();
    ASSERT_EQ(questions.size(), 1u);
    ASSERT_TRUE(reloadedDuringQuestion);
    EXPECT_EQ(Scheduler::Db::ExpandedScheduledItem(chosen, *mainDb).GetFieldInt(u"Status"), 7);
    EXPECT_EQ(Scheduler::Db::ExpandedScheduledItem(later, *mainDb).GetFieldInt(u"Status"), 0)
        << "the run that took the chosen one's place";
}

// Delete in the Jobs view (the Del key): the question is open while another client adds a group,
// which moves every job a row down.
TEST_F(SelectionByRealInput,
       DeleteInTheJobsViewRemovesTheJobShownSelectedThoughAReloadMovedItDuringTheQuestion) {
    const std::u16string chosen = SaveJob(u"Chosen");
    const std::u16string other = SaveJob(u"Other");
    auto* view = Open(new CJobsView(commands));
    wxListCtrl& list = *view->GetList();
    ASSERT_TRUE(GuiSession::PumpUntil([&] { return RowOf(list, "Chosen") > 0 && RowOf(list, "Other") > 0; }));
    ClickRow(list, "Chosen");
    ASSERT_TRUE(GuiSession::PumpUntil([&] { return Selected(list) == Names{"Chosen"}; }));

    const int before = RowOf(list, "Chosen");
    AnswerYesAfter([&] { SaveGroup(u"Archive"); }, [&] { return RowOf(list, "Chosen") == before + 1; });
    RealInput::PressKey(WXK_DELETE);
    ASSERT_TRUE(GuiSession::PumpUntil([&] { return !questions.empty(); }));
    RestorePresenter();
    ASSERT_TRUE(reloadedDuringQuestion);
    auto exists = [&](const std::u16string& id) {
        Scheduler::Db::Job job;
        job.SetField(u"JobID", id);
        return job.Exists(*mainDb);
    };
    EXPECT_FALSE(exists(chosen));
    EXPECT_TRUE(exists(other));
}

// Delete in the "Job Groups" pane (the Del key): the question is open while a job is added and the
// tree is rebuilt.
TEST_F(SelectionByRealInput,
       DeleteInThePaneRemovesTheJobShownSelectedThoughTheTreeWasRebuiltDuringTheQuestion) {
    const std::u16string chosen = SaveJob(u"Chosen");
    const std::u16string other = SaveJob(u"Other");
    auto* pane = Open(new CJobGroupsDockPane(commands));
    wxTreeCtrl& tree = *pane->GetTree();
    auto itemOf = [&](const char* text) {
        return tree.GetRootItem().IsOk() ? FindTreeItem(tree, tree.GetRootItem(), text) : wxTreeItemId();
    };
    ASSERT_TRUE(GuiSession::PumpUntil([&] { return itemOf("Chosen").IsOk() && itemOf("Other").IsOk(); }));
    wxRect rect;
    ASSERT_TRUE(tree.GetBoundingRect(itemOf("Chosen"), rect, true));
    RealInput::ClickAt(tree, wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2));
    ASSERT_TRUE(GuiSession::PumpUntil([&] { return pane->GetTree()->GetSelectedJobId() == chosen; }));

    AnswerYesAfter([&] { SaveJob(u"Added"); }, [&] { return itemOf("Added").IsOk(); });
    RealInput::PressKey(WXK_DELETE);
    ASSERT_TRUE(GuiSession::PumpUntil([&] { return !questions.empty(); }));
    RestorePresenter();
    ASSERT_TRUE(reloadedDuringQuestion);
    Scheduler::Db::Job job;
    job.SetField(u"JobID", chosen);
    EXPECT_FALSE(job.Exists(*mainDb));
    job.SetField(u"JobID", other);
    EXPECT_TRUE(job.Exists(*mainDb));
}

// What the user does after a reload moved the selected row, and what it selects.
struct GestureCase {
    const char* name;
    std::function<void(SelectionByRealInput&, wxListCtrl&)> gesture;
    Names expected;
};

class GestureAfterReload : public SelectionByRealInput, public testing::WithParamInterface<int> {};

// Four runs, newest first: D, C, B, A. The user clicks B; a reload puts E on top, so B moves from
// the third row to the fourth; then the gesture.
TEST_P(GestureAfterReload, ExtendsFromTheAnchorWhereverTheReloadPutIt) {
    const GestureCase cases[] = {
        {"ShiftUp", [](auto&, wxListCtrl&) { RealInput::PressKey(WXK_UP, wxMOD_SHIFT); }, {"C", "B"}},
        {"ShiftDown", [](auto&, wxListCtrl&) { RealInput::PressKey(WXK_DOWN, wxMOD_SHIFT); }, {"B", "A"}},
        {"ShiftUpTwiceThenShiftDown",
         [](auto&, wxListCtrl&) {
             RealInput::PressKey(WXK_UP, wxMOD_SHIFT);
             RealInput::PressKey(WXK_UP, wxMOD_SHIFT);
             RealInput::PressKey(WXK_DOWN, wxMOD_SHIFT);
         },
         {"C", "B"}},
        {"ShiftHome",
         [](auto&, wxListCtrl&) { RealInput::PressKey(WXK_HOME, wxMOD_SHIFT); },
         {"E", "D", "C", "B"}},
        {"PlainUp", [](auto&, wxListCtrl&) { RealInput::PressKey(WXK_UP); }, {"C"}},
        {"ShiftClick",
         [](auto& test, wxListCtrl& list) { test.ClickRow(list, "D", wxMOD_SHIFT); },
         {"D", "C", "B"}},
        {"SecondShiftClick",
         [](auto& test, wxListCtrl& list) {
             test.ClickRow(list, "D", wxMOD_SHIFT);
             test.ClickRow(list, "A", wxMOD_SHIFT);
         },
         {"B", "A"}},
        {"CtrlClickMovesTheAnchor",
         [](auto& test, wxListCtrl& list) {
             test.ClickRow(list, "D", wxMOD_CONTROL);
             test.ClickRow(list, "E", wxMOD_SHIFT);
         },
         {"E", "D"}},
    };
    const GestureCase& c = cases[GetParam()];
    Occurrence(u"A", midnight + 100);
    Occurrence(u"B", midnight + 200);
    Occurrence(u"C", midnight + 300);
    Occurrence(u"D", midnight + 400);
    auto* view = Open(new CScheduledJobsView(commands));
    wxListCtrl& list = *view->GetList();
    ASSERT_TRUE(GuiSession::PumpUntil([&] { return list.GetItemCount() == 4 && RowOf(list, "B") == 2; }));
    ClickRow(list, "B");
    ASSERT_TRUE(GuiSession::PumpUntil([&] { return Selected(list) == Names{"B"}; }));

    Occurrence(u"E", midnight + 500);
    ASSERT_TRUE(GuiSession::PumpUntil([&] { return RowOf(list, "B") == 3; }));
    ASSERT_EQ(Selected(list), Names{"B"});
    c.gesture(*this, list);
    EXPECT_TRUE(GuiSession::PumpUntil([&] { return Selected(list) == c.expected; }, std::chrono::seconds(5)))
        << c.name << ": shown selected " << testing::PrintToString(Selected(list)) << ", expected "
        << testing::PrintToString(c.expected);

    // What is shown selected is what Cancel stops.
    const Names shown = Selected(list);
    previous =
        Platform::SetMessageBoxPresenter([](const Platform::MessageBoxRequest&) { return Platform::IDYES; });
    wxCommandEvent menu(wxEVT_MENU, CommandIds::kCancelOccurrence);
    view->GetEventHandler()->ProcessEvent(menu);
    RestorePresenter();
    Names cancelled;
    for (const auto& [name, id] : occurrences) {
        if (Scheduler::Db::ExpandedScheduledItem(id, *mainDb).GetFieldInt(u"Status") == 7) {
            cancelled.insert(name);
        }
    }
    EXPECT_EQ(cancelled, shown) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Gestures, GestureAfterReload, testing::Range(0, 8));

} // namespace
