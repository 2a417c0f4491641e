#include "app/editor/ScriptRunner.h"

#include "helpers/ErrorText.h"
#include "helpers/Exception.h"
#include "interpreter/LarkwheelParser.h"
#include "platform/system/LastError.h"

#include <wx/app.h>

#include <algorithm>
#include <system_error>
#include <thread>

std::atomic<int> ScriptRunner::runningWorkers_{0};
std::mutex ScriptRunner::runsLock_;
std::vector<ScriptRunner*> ScriptRunner::runs_;

std::shared_ptr<ScriptRunner> ScriptRunner::Create() {
    return std::shared_ptr<ScriptRunner>(new ScriptRunner);
}

ScriptRunner::~ScriptRunner() = default;

void ScriptRunner::Start(const std::u16string& text, ErrorReport reportError) {
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (running_) {
            throw Larkwheel::Helper::Exception(u"Another script is already running.");
        }
    }
    // No worker of this runner runs now, so the previous run's parser can go.
    parser_.reset();
    errorText_.clear();
    parser_ = std::make_unique<Larkwheel::LarkwheelParser>();
    parser_->Parse(text);

    // The runner is busy from here on, not only from the worker's first step: a second Start
    // before the worker got going must not replace the parser the worker is about to use.
    {
        std::lock_guard<std::mutex> guard(lock_);
        running_ = true;
    }
    ++runningWorkers_;
    {
        std::lock_guard<std::mutex> guard(runsLock_);
        runs_.push_back(this);
    }
    try {
        std::thread(&ScriptRunner::ThreadMain, shared_from_this(), std::move(reportError)).detach();
    } catch (const std::system_error& failure) {
        LeaveRuns();
        --runningWorkers_;
        {
            std::lock_guard<std::mutex> guard(lock_);
            running_ = false;
        }
        throw Larkwheel::Helper::Exception(
            Larkwheel::Helper::GetErrorText(Platform::Win32ErrorFromErrno(failure.code().value())));
    }
}

void ScriptRunner::StopAll() {
    std::lock_guard<std::mutex> guard(runsLock_);
    for (ScriptRunner* runner : runs_) {
        runner->parser_->stop.Request();
    }
}

void ScriptRunner::LeaveRuns() {
    std::lock_guard<std::mutex> guard(runsLock_);
    runs_.erase(std::remove(runs_.begin(), runs_.end(), this), runs_.end());
}

bool ScriptRunner::IsRunning() const {
    std::lock_guard<std::mutex> guard(lock_);
    return running_;
}

std::u16string ScriptRunner::GetErrorText() const {
    std::lock_guard<std::mutex> guard(lock_);
    return errorText_;
}

std::u16string ScriptRunner::Run() {
    try {
        parser_->Run();
        return parser_->error.error ? parser_->error.GetMessage() : std::u16string();
    } catch (const Larkwheel::Helper::Exception& failure) {
        return failure.message;
    } catch (...) {
        return u"Unexpected error!";
    }
}

void ScriptRunner::ThreadMain(std::shared_ptr<ScriptRunner> self, ErrorReport reportError) {
    std::u16string text = self->Run();
    self->LeaveRuns();
    if (self->parser_->stop.IsRequested()) {
        text.clear(); // a run stopped at the program's end reports nothing
    }
    if (!text.empty()) {
        std::lock_guard<std::mutex> guard(self->lock_);
        self->errorText_ = text;
    }
    // The report goes to the UI thread whether there is an error or not: what it keeps of the
    // windows (a weak reference, as a rule) may only be touched, and let go, there. It travels
    // behind a plain pointer, which the posted call copies, where a copy of the report would copy
    // what it holds on this thread.
    struct FinishedRun {
        ErrorReport reportError;
        std::u16string text;
    };
    auto* finished = new FinishedRun{std::move(reportError), text};
    // The application's event loop is all this needs: wxAppConsole, which every wx application is.
    wxAppConsole::GetInstance()->CallAfter([finished] {
        std::unique_ptr<FinishedRun> run(finished);
        if (!run->text.empty() && run->reportError) {
            run->reportError(run->text);
        }
    });
    {
        std::lock_guard<std::mutex> guard(self->lock_);
        self->running_ = false;
    }
    --runningWorkers_;
    wxWakeUpIdle(); // the Run command is enabled again at the next idle time, which this brings on
}
