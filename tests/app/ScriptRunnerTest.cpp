#include "app/editor/ScriptRunner.h"

#include "app/common/ScriptLibrary.h"
#include "helpers/Exception.h"
#include "helpers/TextConversion.h"
#include "support/TempFolder.h"
#include "support/TimeFactor.h"

#include <wx/app.h>
#include <wx/event.h>
#include <wx/weakref.h>

#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

namespace {

// Stands in for the main frame: a window that shows the errors of the runs.
class ErrorWindow : public wxEvtHandler {
public:
    std::vector<std::u16string> shown;
};

// The report a run is started with, as the editor makes it: the error goes to the window while it
// is there, and is dropped once it is gone. It must only ever be called, and let go, on the UI
// thread, where the weak reference lives.
// `reports` counts the calls, shown or dropped.
ScriptRunner::ErrorReport ShowIn(ErrorWindow& window, int* reports = nullptr) {
    return [target = wxWeakRef<ErrorWindow>(&window), uiThread = std::this_thread::get_id(),
            reports](const std::u16string& errorText) {
        EXPECT_EQ(std::this_thread::get_id(), uiThread);
        if (reports != nullptr) {
            ++*reports;
        }
        if (target) {
            target->shown.push_back(errorText);
        }
    };
}

// Events are queued through the application object; these tests need no windows, so a console
// application does.
class ConsoleApp {
public:
    ConsoleApp() {
        if (wxAppConsole::GetInstance() == nullptr) {
            app_ = std::make_unique<wxAppConsole>();
            wxAppConsole::SetInstance(app_.get());
        }
    }
    ~ConsoleApp() {
        if (app_) {
            wxAppConsole::SetInstance(nullptr);
        }
    }

private:
    std::unique_ptr<wxAppConsole> app_;
};

class Runner : public testing::Test {
protected:
    Runner() { InstallScriptLibrary(); }

    // Waits for the runner's worker to end, then handles what it posted.
    void Finish(const ScriptRunner& runner) {
        auto deadline = std::chrono::steady_clock::now() + WithTimeFactor(std::chrono::seconds(20));
        while (runner.IsRunning() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_FALSE(runner.IsRunning());
        Deliver();
    }

    // Handles the messages posted to the window, as the main loop does.
    void Deliver() { wxAppConsole::GetInstance()->ProcessPendingEvents(); }

    // A script that runs until the test removes the flag file.
    std::u16string WaitingScript() {
        return u"While (File.Exists(\"" + Utf8ToWide(flag) + u"\")) {\r\n  $n = 1\r\n}\r\n$x = 1 / 0";
    }

    ConsoleApp app;
    TempFolder folder;
    std::string flag = folder.Write("running", "");
    std::optional<ErrorWindow> window{std::in_place};
    std::shared_ptr<ScriptRunner> runner = ScriptRunner::Create();
};

TEST_F(Runner, AnErrorAtTheEndOfARunReachesTheFrame) {
    struct Case {
        std::u16string script;
        std::optional<std::u16string> shown; // the start of the text shown; nullopt: nothing posted
    } cases[] = {
        {u"$x = 1 / 0", u"Divide by zero."},                // the run itself failed
        {u"$ok = 1 + 1", std::nullopt},                     // no error
        {u"$gone = File.ReadAnsi(\"/no/such/file\")", u""}, // the error object's message
    };
    for (const Case& c : cases) {
        window->shown.clear();
        runner->Start(c.script, ShowIn(*window));
        Finish(*runner);
        if (!c.shown) {
            EXPECT_TRUE(window->shown.empty()) << Larkwheel::Helper::WideToUtf8(c.script);
            EXPECT_EQ(runner->GetErrorText(), u"");
        } else {
            ASSERT_EQ(window->shown.size(), 1u) << Larkwheel::Helper::WideToUtf8(c.script);
            EXPECT_FALSE(window->shown[0].empty());
            EXPECT_EQ(window->shown[0].substr(0, c.shown->size()), *c.shown);
            EXPECT_EQ(runner->GetErrorText(), window->shown[0]);
        }
    }
}

TEST_F(Runner, OneScriptAtATimeAndParseErrorsComeBackAtOnce) {
    runner->Start(WaitingScript(), ShowIn(*window));
    EXPECT_TRUE(runner->IsRunning());
    try {
        runner->Start(u"$y = 2", ShowIn(*window));
        ADD_FAILURE() << "a second script started";
    } catch (const Larkwheel::Helper::Exception& failure) {
        EXPECT_EQ(failure.message, u"Another script is already running.");
    }
    std::remove(flag.c_str());
    Finish(*runner);
    ASSERT_EQ(window->shown, (std::vector<std::u16string>{u"Divide by zero."}));

    try {
        runner->Start(u"$y = 2 # 3", ShowIn(*window));
        ADD_FAILURE() << "a script that does not parse ran";
    } catch (const Larkwheel::Helper::Exception& failure) {
        EXPECT_NE(failure.message.find(u"Syntax error, unknown token"), std::u16string::npos);
    }
    EXPECT_FALSE(runner->IsRunning());
    EXPECT_EQ(runner->GetErrorText(), u""); // a new start forgets the last run's error
    Deliver();
    EXPECT_EQ(window->shown.size(), 1u);
}

TEST_F(Runner, ARunOutlivesItsViewAndAClosedFrameDropsTheMessage) {
    int reports = 0;
    runner->Start(WaitingScript(), ShowIn(*window, &reports));
    std::weak_ptr<ScriptRunner> watched = runner;
    runner.reset(); // the view goes while its script runs
    EXPECT_FALSE(watched.expired());
    window.reset(); // and so does the frame
    std::remove(flag.c_str());
    auto deadline = std::chrono::steady_clock::now() + WithTimeFactor(std::chrono::seconds(20));
    while (!watched.expired() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(watched.expired()); // the worker let go of it when it ended
    EXPECT_EQ(reports, 0);          // the error waits for the UI thread
    Deliver();
    EXPECT_EQ(reports, 1); // and reaches it there, where the report finds its frame gone
    EXPECT_EQ(ScriptRunner::RunningWorkers(), 0);
}

} // namespace
