#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Larkwheel {
class LarkwheelParser;
}

// Runs the script of one edit view in the background, so that the editor stays usable while the
// script works. The script is parsed on the UI thread, so syntax and check errors come back at
// once to the command that started it; the run happens on a worker thread. When a run ends with an
// error, the worker keeps its text and posts it to the UI thread, where the run's error report (the
// callable its start was given) takes it. One script at a time.
//
// The runner is shared: its view and the worker of a run each hold it, so a view closed while its
// script runs frees nothing that is still in use. The report is the run's own: the worker hands it
// to the UI thread at the end of every run, and it only ever goes there. A script's window may
// close and the run goes on; the program's end stops every run (StopAll).
class ScriptRunner : public std::enable_shared_from_this<ScriptRunner> {
public:
    // What a run's error goes to, on the UI thread.
    using ErrorReport = std::function<void(const std::u16string& errorText)>;

    static std::shared_ptr<ScriptRunner> Create();
    ~ScriptRunner();

    // UI thread. An error at the end of the run goes to `reportError`. Throws
    // Larkwheel::Helper::Exception: "Another script is already running.", the parser's message, or
    // the system's text when no thread can be started.
    void Start(const std::u16string& text, ErrorReport reportError);
    bool IsRunning() const;
    // The error of the latest run that ended with one; "" otherwise.
    std::u16string GetErrorText() const;

    // Workers of all runners that have not ended yet.
    static int RunningWorkers() { return runningWorkers_.load(); }
    // Asks every run that has not ended to stop: it runs no further statement, uses nothing of a
    // call in flight (a box still open gets no say) and ends as an error would, without a report.
    // Any thread; a run started afterwards is not affected.
    static void StopAll();

private:
    ScriptRunner() = default;
    // The worker's body; `self` is the worker's hold on the runner.
    static void ThreadMain(std::shared_ptr<ScriptRunner> self, ErrorReport reportError);
    // Runs the parsed script; its error text, or "".
    std::u16string Run();
    // Takes the runner off the list of runs StopAll reaches.
    void LeaveRuns();

    mutable std::mutex lock_; // guards the running flag and the error text
    bool running_ = false;
    std::u16string errorText_;
    std::unique_ptr<Larkwheel::LarkwheelParser> parser_; // of the latest start

    static std::atomic<int> runningWorkers_;
    // The runners whose worker has not ended, which StopAll reaches; the lock is held while one is
    // asked to stop, so that its worker, which leaves the list first, cannot end meanwhile.
    static std::mutex runsLock_;
    static std::vector<ScriptRunner*> runs_;
};
