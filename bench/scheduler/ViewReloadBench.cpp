/*
 * Measures how the Scheduled Jobs view reloads, on a display of the bench's own, by starting
 * wxWidgets without a main of its own and driving the event loop by hand instead of running it.
 * LoadEnds receives the loading messages that the updater thread posts to its window handle and
 * counts those that carry 0. PassUntil pumps the loop until a condition holds, and times the wall
 * clock, the window thread's CPU and the longest single pass. After the first full load, each
 * selection mode in turn asks for a refresh and waits for the next load end, for five rounds, and
 * one row is printed per mode. Teardown goes frame, a last pass, data context, active loop, then
 * wxEntryCleanup.
 */
#include "scheduler/ViewReloadBench.h"

#include "app/fixtures/VirtualDisplay.h"
#include "helpers/TextConversion.h"
#include "scheduler_ui/commands/JobCommands.h"
#include "scheduler_ui/context/UiDataContext.h"
#include "scheduler_ui/controls/WindowMessages.h"
#include "scheduler_ui/views/ScheduledJobsView.h"
#include "wx_common/LiveWindows.h"

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/frame.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

class BenchApp : public wxApp {
public:
    // Returns true without making a window, since the bench builds its own frame once CallOnInit
    // succeeds.
    bool OnInit() override { return true; }
};

// Stands in for the main frame: notes the ends of the list's loads.
class LoadEnds : public wxEvtHandler {
public:
    LoadEnds() {
        // Only kLoadingData messages are handled, and only a value of 0 adds to ends; any other
        // value adds nothing.
        Bind(
            EVT_WINDOW_MESSAGE, [this](wxThreadEvent& event) { ends += event.GetInt() == 0 ? 1 : 0; },
            WindowMessages::kLoadingData);
    }
    WindowHandle Handle() const { return live_.Handle(); }
    int ends = 0;

private:
    // Gives this handler the window handle that the updater thread is given, so its posted
    // messages reach the Bind above.
    LiveWindow live_{this};
};

// Only the calling thread's CPU time, so the updater and refresh threads' work is not counted.
double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

// One pass of the event loop: everything pending, GTK's events and the posted ones.
void Pass(wxEventLoopBase& loop) {
    // Native events first, then queued events (the updater's thread events among them) and idle
    // handlers; without ProcessPendingEvents the posted messages would never reach LoadEnds.
    while (loop.Pending()) {
        loop.Dispatch();
    }
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
}

struct Reload {
    double seconds = 0;
    double cpuSeconds = 0;
    // The longest single pass in ms, from the end of one sleep to the end of the next pass, so it
    // excludes the 1 ms sleeps.
    double longestGapMs = 0;
};

// Passes the loop until `done`, timing the passes.
Reload PassUntil(wxEventLoopBase& loop, const std::function<bool()>& done) {
    Reload figures;
    const double cpuStart = ThreadCpuSeconds();
    const auto start = Clock::now();
    auto last = start;
    while (!done()) {
        Pass(loop);
        const auto now = Clock::now();
        figures.longestGapMs =
            std::max(figures.longestGapMs, std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Resetting last after the sleep keeps the wait out of the next gap, so a gap measures
        // only Pass and done().
        last = Clock::now();
    }
    // seconds includes the sleeps; cpuSeconds counts only this thread.
    figures.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    figures.cpuSeconds = ThreadCpuSeconds() - cpuStart;
    return figures;
}

} // namespace

// Registers BenchApp as the application class without defining main, so wxEntryStart below creates
// it.
wxIMPLEMENT_APP_NO_MAIN(BenchApp);

void PrintViewReloadRows(const std::string& instance, int occurrences, size_t pageSize) {
    VirtualDisplay display;
    // Static, so argv stays valid for as long as wxWidgets runs.
    static char name[] = "scheduled_jobs_view_load_bench";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "wxWidgets did not start\n");
        return;
    }
    {
        // The inner scope closes before wxEntryCleanup, so the loop, loads and commands are
        // destroyed while wxWidgets is still up.
        std::unique_ptr<wxEventLoopBase> loop(wxTheApp->GetTraits()->CreateEventLoop());
        wxEventLoopBase::SetActive(loop.get());
        UiDataContext& data = UiDataContext::Instance();
        data.InitDatabaseConnections(Larkwheel::Helper::Utf8ToWide(instance));
        LoadEnds loads;
        // loads must exist before the thread starts, since its handle is where the load messages
        // go.
        data.StartUpdaterThread(loads.Handle());
        JobCommands commands(data, nullptr, nullptr);
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Scheduled Jobs", wxDefaultPosition, wxSize(900, 700));
        auto* view = new CScheduledJobsView(commands);
        view->Create(frame);
        // Set before Show, so even the first load is read in pages of pageSize.
        view->GetList()->SetPageSize(pageSize);
        frame->Show();
        CScheduledJobsViewList& list = *view->GetList();
        // The first full load, not timed: at least one load end and every occurrence in the list;
        // if the count never reaches occurrences this never returns.
        PassUntil(*loop, [&] { return loads.ends >= 1 && list.GetItemCount() == occurrences; });

        std::printf(
            "| view reload of %d rows in pages of %zu | selected | reload | window thread CPU | longest time "
            "without an event-loop pass | selected after |\n",
            occurrences, pageSize);
        struct Mode {
            const char* label;
            std::function<void()> select;
        } modes[] = {
            {"none", [&] { list.SetItemState(-1, 0, wxLIST_STATE_SELECTED); }},
            {"one row",
             [&] {
                 list.SetItemState(-1, 0, wxLIST_STATE_SELECTED);
                 // The middle row, e.g. 1000 occurrences gives row 500, selected and focused after
                 // every selection is cleared.
                 list.SetItemState(occurrences / 2, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                   wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
             }},
            {"all rows", [&] { list.SetItemState(-1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED); }},
        };
        // The modes take turns, so that a busy machine slows each of them alike; the median round of
        // each is shown, and the longest time without a pass of any of its rounds.
        constexpr int kRounds = 5;
        std::vector<std::vector<Reload>> rounds(std::size(modes));
        std::vector<int> kept(std::size(modes)); // rows selected after the mode's last reload
        for (int round = 0; round < kRounds; ++round) {
            for (size_t mode = 0; mode < std::size(modes); ++mode) {
                modes[mode].select();
                // Taken before RequestRefresh, so the wait ends at the first load end after this
                // request.
                const int before = loads.ends;
                list.RequestRefresh();
                rounds[mode].push_back(PassUntil(*loop, [&] { return loads.ends > before; }));
                Pass(*loop); // the last page
                kept[mode] = list.GetSelectedItemCount();
            }
        }
        for (size_t mode = 0; mode < std::size(modes); ++mode) {
            std::vector<Reload>& times = rounds[mode];
            double longestGap = 0;
            for (const Reload& round : times) {
                longestGap = std::max(longestGap, round.longestGapMs);
            }
            // field is a pointer to a Reload member; with kRounds of 5 the median is the third
            // sorted value, index 2.
            auto median = [&](auto field) {
                std::vector<double> values;
                for (const Reload& round : times) {
                    values.push_back(round.*field);
                }
                std::sort(values.begin(), values.end());
                return values[values.size() / 2];
            };
            // The gap column is the maximum over the rounds, not a median.
            std::printf("| | %s | %.2f s | %.2f s | %.0f ms | %d |\n", modes[mode].label,
                        median(&Reload::seconds), median(&Reload::cpuSeconds), longestGap, kept[mode]);
        }
        // Destroy only schedules the frame's deletion; the pass after it carries it out before the
        // data context is torn down.
        frame->Destroy();
        Pass(*loop);
        data.Teardown();
        wxEventLoopBase::SetActive(nullptr);
    }
    wxEntryCleanup();
}
