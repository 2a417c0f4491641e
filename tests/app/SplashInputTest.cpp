// Keys and clicks on the splash while the program starts: the splash closes itself on a click or a
// key, and the program goes on with its start-up as if it had ended the splash itself. The real
// program, started as a user starts it, driven with the X server's keys and clicks.
#include "app/fixtures/ProgramWithService.h"

#include <gtest/gtest.h>

namespace {

struct SplashInputCase {
    int delayMs;        // from the start to the first key and click
    bool missingScript; // a script named on the command line that cannot be read: its error box
                        // stands beside the splash during the start-up
};

// A click in the middle of the screen (where the splash is) and Return, as a user who waits for the
// program might give them.
void ClickAndReturn() {
    ShellCommand::Run("xdotool mousemove 640 512 click 1 key Return");
}

// The main window is on the screen: a visible window at least as large as its smallest size.
bool MainWindowShows() {
    ShellCommand found = ShellCommand::Run("xdotool search --onlyvisible --name 'Larkwheel$'");
    std::istringstream windows(found.output);
    for (std::string window; std::getline(windows, window);) {
        ShellCommand geometry = ShellCommand::Run("xdotool getwindowgeometry --shell " + window);
        const size_t width = geometry.output.find("WIDTH=");
        const size_t height = geometry.output.find("HEIGHT=");
        if (width != std::string::npos && height != std::string::npos &&
            std::atoi(geometry.output.c_str() + width + 6) >= 640 &&
            std::atoi(geometry.output.c_str() + height + 7) >= 480) {
            return true;
        }
    }
    return false;
}

TEST(SplashInput, KeysAndClicksAtAnyMomentOfTheStartLeaveTheProgramRunning) {
    ProgramWithService desktop;
    ASSERT_TRUE(desktop.HasDisplay());
    const std::string missing = desktop.folder / "gone.larkwheel";
    const SplashInputCase cases[] = {
        {0, false}, {300, false}, {1000, false}, {2500, false},
        {0, true},  {300, true},  {1000, true},  {2500, true},
    };
    for (const SplashInputCase& start : cases) {
        SCOPED_TRACE("input from " + std::to_string(start.delayMs) + " ms" +
                     (start.missingScript ? ", with the missing script's box" : ""));
        ASSERT_TRUE(desktop.Start(start.missingScript ? std::vector<std::string>{missing}
                                                      : std::vector<std::string>{}));
        std::this_thread::sleep_for(std::chrono::milliseconds(start.delayMs));
        // Keys and clicks until the main window is there (Return also answers the missing script's
        // box), and a little longer: the end of the start-up, where the splash goes, comes then.
        const bool shown = desktop.WaitFor([] {
            ClickAndReturn();
            return MainWindowShows();
        });
        for (int more = 0; more < 10 && desktop.Runs(); ++more) {
            ClickAndReturn();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        EXPECT_TRUE(shown) << "the main window did not show";
        // Still running a while after the input ended.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        EXPECT_TRUE(desktop.Runs()) << "the program ended (" << desktop.HowItEnded() << "):\n"
                                    << TempFolder::Read(desktop.Log());
        desktop.End();
    }
}

} // namespace
