#include "GuiSession.h"

#include "support/TimeFactor.h"

#include <wx/app.h>
#include <wx/debug.h>
#include <wx/evtloop.h>
#include <wx/init.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern "C" char** environ;

// GTK, GLib and fontconfig keep allocations until the process ends; they are not the program's
// leaks.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libgtk-3\nleak:libgdk-3\nleak:libglib-2\nleak:libgobject-2\nleak:libfontconfig\n"
           "leak:libpango\nleak:libcairo\nleak:libX11\nleak:libatk\nleak:libgio-2\nleak:libharfbuzz\n"
           "leak:libwx_gtk3u_core\nleak:libwx_baseu\nleak:libdbus-1\nleak:libatk-bridge\nleak:libatspi\n";
}

namespace GuiSession {
namespace {

const char* const kXvfb = "/usr/bin/Xvfb";

class Session {
public:
    bool Start() {
        // LARKWHEEL_TEST_DISPLAY runs the windows on a display of the developer's choosing (one with
        // a window manager, to look at them); otherwise on an X server of the session's own.
        if (const char* chosen = std::getenv("LARKWHEEL_TEST_DISPLAY");
            chosen != nullptr && *chosen != '\0') {
            display_ = chosen;
        } else if (!std::filesystem::exists(kXvfb) || !StartDisplay()) {
            return false;
        }
        setenv("DISPLAY", display_.c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        wxApp::SetInstance(new wxApp());
        static char name[] = "scheduler_ui_tests";
        static char* argv[] = {name, nullptr};
        int argc = 1;
        if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
            return false;
        }
        // A failed wx assertion would open a dialog and wait for an answer: it fails the test.
        wxSetAssertHandler([](const wxString& file, int line, const wxString& function,
                              const wxString& condition, const wxString& message) {
            ADD_FAILURE_AT(file.utf8_str(), line) << "wx assertion " << condition.utf8_str() << " in "
                                                  << function.utf8_str() << ": " << message.utf8_str();
        });
        loop_ = std::make_unique<wxGUIEventLoop>();
        wxEventLoopBase::SetActive(loop_.get());
        return true;
    }

    void Stop() {
        if (loop_) {
            wxEventLoopBase::SetActive(nullptr);
            loop_.reset();
            wxTheApp->OnExit();
            wxEntryCleanup();
        }
        if (server_ > 0) {
            kill(server_, SIGTERM);
            waitpid(server_, nullptr, 0);
            server_ = -1;
        }
    }

    void PumpOnce() {
        loop_->DispatchTimeout(10);
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }

private:
    // Xvfb picks a free display itself and names it on the descriptor given with -displayfd.
    bool StartDisplay() {
        int fds[2];
        if (pipe(fds) != 0) {
            return false;
        }
        std::string fd = std::to_string(fds[1]);
        const char* argv[] = {kXvfb,     "-displayfd", fd.c_str(),    "-nolisten", "tcp",
                              "-screen", "0",          "1024x768x24", nullptr};
        int spawned = posix_spawn(&server_, kXvfb, nullptr, nullptr, const_cast<char**>(argv), environ);
        close(fds[1]);
        std::string number;
        char c;
        while (spawned == 0 && read(fds[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        close(fds[0]);
        if (spawned != 0 || number.empty()) {
            return false;
        }
        display_ = ":" + number;
        return true;
    }

    pid_t server_ = -1;
    std::string display_;
    std::unique_ptr<wxGUIEventLoop> loop_;
};

Session* running = nullptr;

// Ends the session after the last test, while the process is still whole.
class SessionEnd : public testing::Environment {
public:
    void TearDown() override {
        if (running != nullptr) {
            running->Stop();
        }
    }
};

const testing::Environment* const kSessionEnd = testing::AddGlobalTestEnvironment(new SessionEnd);

} // namespace

bool Ensure() {
    static bool started = [] {
        running = new Session;
        return running->Start();
    }();
    return started;
}

bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + WithTimeFactor(limit);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        running->PumpOnce();
    }
    return true;
}

void Pump(std::chrono::milliseconds duration) {
    auto deadline = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < deadline) {
        running->PumpOnce();
    }
}

} // namespace GuiSession
