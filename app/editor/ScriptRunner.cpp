#include "app/editor/ScriptRunner.h"

#include "app/context/UiDataContext.h"
#include "app/frame/ThreadMessages.h"
#include "helpers/ErrorText.h"
#include "helpers/Exception.h"
#include "interpreter/LarkwheelParser.h"
#include "platform/LastError.h"

#include <wx/app.h>
#include <wx/event.h>

#include <system_error>
#include <thread>

std::atomic<int> ScriptRunner::runningWorkers_{0};

std::shared_ptr<ScriptRunner> ScriptRunner::Create() {
    return std::shared_ptr<ScriptRunner>(new ScriptRunner);
}

ScriptRunner::~ScriptRunner() = default;

void ScriptRunner::Start(const std::u16string& text) {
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
    LiveWindows::Id errorWindow = UiDataContext::Instance().MainFrameWindow();
    try {
        std::thread(&ScriptRunner::ThreadMain, shared_from_this(), errorWindow).detach();
    } catch (const std::system_error& failure) {
        --runningWorkers_;
        {
            std::lock_guard<std::mutex> guard(lock_);
            running_ = false;
        }
        throw Larkwheel::Helper::Exception(
            Larkwheel::Helper::GetErrorText(Platform::Win32ErrorFromErrno(failure.code().value())));
    }
}

bool ScriptRunner::IsRunning() const {
    std::lock_guard<std::mutex> guard(lock_);
    return running_;
}

std::u16string ScriptRunner::GetErrorText() const {
    std::lock_guard<std::mutex> guard(lock_);
    return errorText_;
}

void ScriptRunner::ThreadMain(LiveWindows::Id errorWindow) {
    std::u16string text;
    try {
        parser_->Run();
        if (parser_->error.error) {
            text = parser_->error.GetMessage();
        }
    } catch (const Larkwheel::Helper::Exception& failure) {
        text = failure.message;
    } catch (...) {
        text = u"Unexpected error!";
    }
    if (!text.empty()) {
        {
            std::lock_guard<std::mutex> guard(lock_);
            errorText_ = text;
        }
        auto* message = new wxThreadEvent(wxEVT_THREAD, ThreadMessages::kScriptError);
        message->SetInt(1);
        message->SetPayload(shared_from_this());
        LiveWindows::Post(errorWindow, message);
    }
    {
        std::lock_guard<std::mutex> guard(lock_);
        running_ = false;
    }
    --runningWorkers_;
    wxWakeUpIdle(); // the Run command is enabled again at the next idle time, which this brings on
}
