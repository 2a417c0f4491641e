// The real program, started as a user starts it, on a desktop with a window manager: in a start, a
// little use (a second script, a dialog, the help book) and an exit it writes no GTK or GLib
// complaint to standard error. Each complaint is a call into GTK that breaks GTK's rules (a wrong
// parent, a size too small, a widget used after it went), so the test names the ones it lets
// through and why the program cannot avoid them.
#include "app/fixtures/ProgramOnDesktop.h"
#include "app/fixtures/VirtualDisplay.h"
#include "app/fixtures/WindowManager.h"
#include "support/ServiceProcess.h"
#include "support/ShellCommand.h"
#include "support/TempFolder.h"
#include "support/TimeFactor.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <sys/wait.h>
#include <thread>

// From Xlib, declared here: its header's macros (None, Bool) break GoogleTest's.
extern "C" {
struct _XDisplay;
_XDisplay* XOpenDisplay(const char* name);
int XCloseDisplay(_XDisplay* display);
}

namespace {

using namespace ProgramOnDesktop;

// Complaints that come from inside wxWidgets or GTK whatever the program does, each with its cause.
struct AllowedComplaint {
    const char* text;  // a part of the line
    const char* cause; // why the program cannot avoid it
};
// None is needed today: each complaint seen so far came from a call of the program's own.
const std::vector<AllowedComplaint> kAllowed = {};

bool IsAllowed(const std::string& line) {
    return std::any_of(kAllowed.begin(), kAllowed.end(), [&](const AllowedComplaint& allowed) {
        return line.find(allowed.text) != std::string::npos;
    });
}

// The lines of GTK's, GDK's, GLib's and their kin's own complaints.
std::vector<std::string> Complaints(const std::string& output) {
    static const std::regex complaint(
        "(Gtk|Gdk|GLib|GLib-GObject|GLib-GIO|Pango|GdkPixbuf|Atk)-(CRITICAL|WARNING)");
    std::vector<std::string> found;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (std::regex_search(line, complaint) && !IsAllowed(line)) {
            found.push_back(line);
        }
    }
    return found;
}

TEST(GtkWarnings, AStartALittleUseAndAnExitWriteNone) {
    TempFolder folder;
    VirtualDisplay display;
    // The display ends with its last client: the test stays one while the program comes and goes.
    std::unique_ptr<_XDisplay, int (*)(_XDisplay*)> client(XOpenDisplay(nullptr), &XCloseDisplay);
    ASSERT_TRUE(client);
    WindowManager manager;
    const std::string instance = ServiceProcess::UniqueInstance();
    std::filesystem::create_directory(folder / "runtime");
    std::filesystem::permissions(folder / "runtime", std::filesystem::perms::owner_all);
    setenv("HOME", folder.Path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (folder / "share").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (folder / "runtime").c_str(), 1);
    setenv("LARKWHEEL_SCHEDULER_INSTANCE", instance.c_str(), 1);
    setenv("GTK_A11Y", "none", 1); // no accessibility bus on a bare test machine
    setenv("NO_AT_BRIDGE", "1", 1);
    ServiceProcess service(folder / "share/Larkwheel", instance);
    const std::string boxes = folder / "boxes.log";
    setenv("LARKWHEEL_MSGBOX_LOG", boxes.c_str(), 1);
    const std::string script =
        folder.Write("first.larkwheel", "$a = 1\r\nMessageBox.ShowInfo(\"a\", \"b\")\r\n");
    const std::string log = folder / "program.log";

    // In the sanitizer build: fontconfig's and GTK's caches live until the process ends and are
    // never freed; the program's own leaks are the in-process tests' to find.
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    const std::string program = LARKWHEEL_BINARY_DIR "/bin/larkwheel";
    const pid_t pid = Start(program, {script}, log);
    ASSERT_GT(pid, 0);

    // Started with the script, the Scheduled Jobs and Jobs views and the two panes.
    const std::string frame = WaitForWindow("^first.larkwheel - Larkwheel$");
    ASSERT_FALSE(frame.empty()) << TempFolder::Read(log);
    // A second script window, and the group dialog, opened and cancelled.
    PressKeys(frame, "ctrl+n");
    EXPECT_FALSE(WaitForWindow("^Untitled[0-9]* - Larkwheel$").empty()) << TempFolder::Read(log);
    PressKeys(frame, "ctrl+g");
    const std::string dialog = WaitForWindow("^Job Group$");
    EXPECT_FALSE(dialog.empty()) << TempFolder::Read(log);
    if (!dialog.empty()) {
        PressKeys(dialog, "Escape");
        EXPECT_TRUE(WaitForWindowGone("^Job Group$"));
    }
    // The help book, opened with F1 in the script window and closed with the window manager's key;
    // twice, as a help window made after an earlier one closed was laid out anew.
    for (int time = 1; time <= 2; ++time) {
        PressKeys(frame, "F1");
        const std::string help = WaitForWindow("^Help: ");
        EXPECT_FALSE(help.empty()) << "opening " << time << "\n" << TempFolder::Read(log);
        if (!help.empty()) {
            PressKeys(help, "alt+F4");
            EXPECT_TRUE(WaitForWindowGone("^Help: ")) << "closing " << time;
        }
    }
    PressKeys(frame, "ctrl+q");
    EXPECT_EQ(WaitForExit(pid), 0) << TempFolder::Read(log);

    const std::string written = TempFolder::Read(log);
    std::vector<std::string> complaints = Complaints(written);
    std::string listed;
    for (const std::string& line : complaints) {
        listed += line + "\n";
    }
    EXPECT_TRUE(complaints.empty()) << complaints.size() << " complaints:\n" << listed;
    EXPECT_EQ(TempFolder::Read(boxes), "") << "no box was expected";
}

} // namespace
