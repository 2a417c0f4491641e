#include "app/editor/ScriptRunner.h"

#include "app/common/ScriptLibrary.h"
#include "app/context/UiDataContext.h"
#include "app/frame/LiveWindows.h"
#include "app/frame/ThreadMessages.h"
#include "helpers/Exception.h"
#include "helpers/TextConversion.h"
#include "support/TempFolder.h"

#include <wx/app.h>
#include <wx/event.h>

#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

namespace {

// Stands in for the main frame: a window that takes the script-error messages the workers post.
class ErrorWindow : public wxEvtHandler {
public:
    ErrorWindow() {
        Bind(wxEVT_THREAD, [this](wxThreadEvent& event) {
            auto runner = event.GetPayload<std::shared_ptr<ScriptRunner>>();
            shown.push_back(runner ? runner->GetErrorText() : u"<no runner>");
            EXPECT_EQ(event.GetId(), ThreadMessages::kScriptError);
            EXPECT_EQ(event.GetInt(), 1);
        });
    }
    std::vector<std::u16string> shown;
};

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
    Runner() {
        InstallScriptLibrary();
        UiDataContext::Instance().SetMainFrameWindow(live->GetId());
    }
    ~Runner() override { UiDataContext::Instance().SetMainFrameWindow(0); }

    // Waits for the runner's worker to end, then handles what it posted.
    void Finish(const ScriptRunner& runner) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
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
    ErrorWindow window;
    std::optional<LiveWindows::Registration> live{std::in_place, &window};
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
        window.shown.clear();
        runner->Start(c.script);
        Finish(*runner);
        if (!c.shown) {
            EXPECT_TRUE(window.shown.empty()) << Larkwheel::Helper::WideToUtf8(c.script);
            EXPECT_EQ(runner->GetErrorText(), u"");
        } else {
            ASSERT_EQ(window.shown.size(), 1u) << Larkwheel::Helper::WideToUtf8(c.script);
            EXPECT_FALSE(window.shown[0].empty());
            EXPECT_EQ(window.shown[0].substr(0, c.shown->size()), *c.shown);
            EXPECT_EQ(runner->GetErrorText(), window.shown[0]);
        }
    }
}

TEST_F(Runner, OneScriptAtATimeAndParseErrorsComeBackAtOnce) {
    runner->Start(WaitingScript());
    EXPECT_TRUE(runner->IsRunning());
    try {
        runner->Start(u"$y = 2");
        ADD_FAILURE() << "a second script started";
    } catch (const Larkwheel::Helper::Exception& failure) {
        EXPECT_EQ(failure.message, u"Another script is already running.");
    }
    std::remove(flag.c_str());
    Finish(*runner);
    ASSERT_EQ(window.shown, (std::vector<std::u16string>{u"Divide by zero."}));

    try {
        runner->Start(u"$y = 2 # 3");
        ADD_FAILURE() << "a script that does not parse ran";
    } catch (const Larkwheel::Helper::Exception& failure) {
        EXPECT_NE(failure.message.find(u"Syntax error, unknown token"), std::u16string::npos);
    }
    EXPECT_FALSE(runner->IsRunning());
    EXPECT_EQ(runner->GetErrorText(), u""); // a new start forgets the last run's error
    Deliver();
    EXPECT_EQ(window.shown.size(), 1u);
}

TEST_F(Runner, ARunOutlivesItsViewAndAClosedFrameDropsTheMessage) {
    runner->Start(WaitingScript());
    std::weak_ptr<ScriptRunner> watched = runner;
    runner.reset(); // the view goes while its script runs
    EXPECT_FALSE(watched.expired());
    live.reset(); // and so does the frame
    std::remove(flag.c_str());
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!watched.expired() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(watched.expired()); // the worker let go of it when it ended
    Deliver();
    EXPECT_TRUE(window.shown.empty()); // posted to a frame that was gone
    EXPECT_EQ(ScriptRunner::RunningWorkers(), 0);
}

} // namespace
