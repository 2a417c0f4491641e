#pragma once

#include "app/frame/LiveWindows.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace Larkwheel {
class LarkwheelParser;
}

// Runs the script of one edit view in the background, so that the editor stays usable while the
// script works. The script is parsed on the UI thread, so syntax and check errors come back at
// once to the command that started it; the run happens on a worker thread. When a run ends with an
// error, the worker keeps its text and posts the script-error message to the main frame, which
// shows it. One script at a time.
//
// The runner is shared: its view, the worker of a run and the frame's message each hold it, so a
// view closed while its script runs (or before the frame has shown the error) frees nothing that
// is still in use. A script cannot be interrupted; its window may close and the run goes on.
class ScriptRunner : public std::enable_shared_from_this<ScriptRunner> {
public:
    static std::shared_ptr<ScriptRunner> Create();
    ~ScriptRunner();

    // UI thread. Throws Larkwheel::Helper::Exception: "Another script is already running.", the
    // parser's message, or the system's text when no thread can be started.
    void Start(const std::u16string& text);
    bool IsRunning() const;
    // The error of the latest run that ended with one; "" otherwise.
    std::u16string GetErrorText() const;

    // Workers of all runners that have not ended yet.
    static int RunningWorkers() { return runningWorkers_.load(); }

private:
    ScriptRunner() = default;
    void ThreadMain(LiveWindows::Id errorWindow);

    mutable std::mutex lock_; // guards the running flag and the error text
    bool running_ = false;
    std::u16string errorText_;
    std::unique_ptr<Larkwheel::LarkwheelParser> parser_; // of the latest start

    static std::atomic<int> runningWorkers_;
};
