// The runner's boxes as real dialogs on a virtual X display, answered with xdotool.
#include "MadeProgram.h"
#include "helpers/TextConversion.h"
#include "support/TimeFactor.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

using namespace RunnerTest;
namespace fs = std::filesystem;

namespace {

const char* const kXvfb = "/usr/bin/Xvfb";
const char* const kXdotool = "/usr/bin/xdotool";

class RunnerOnDisplay : public testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kXvfb) || !fs::exists(kXdotool)) {
            GTEST_SKIP() << "needs Xvfb and xdotool (scripts/packages.txt)";
        }
        // Xvfb picks a free display itself and names it on the descriptor we give it. By default it
        // resets when its last client leaves, and a reset drops every connection whose set-up it
        // has not answered yet: each xdotool search that ends before the program has connected
        // would be such a last client, and the program, finding no display, would answer its box
        // on standard error. So the server never resets.
        server_.emplace(kXvfb,
                        std::vector<std::string>{"-displayfd", "1", "-noreset", "-nolisten", "tcp", "-screen",
                                                 "0", "800x600x24"},
                        std::map<std::string, std::string>{});
        display_ = ":" + server_->ReadLine();
        ASSERT_NE(display_, ":") << "Xvfb did not start";
    }

    std::map<std::string, std::string> DisplayEnv() const {
        // GTK's own allocations that live to the end of the process are not ours to report.
        return {{"DISPLAY", display_}, {"LARKWHEEL_MSGBOX_LOG", ""}, {"ASAN_OPTIONS", "detect_leaks=0"}};
    }

    ProcessResult Xdotool(const std::vector<std::string>& args) const {
        return RunProcess(kXdotool, args, {{"DISPLAY", display_}}, std::chrono::seconds(20));
    }

    // The id of the window with exactly this title, once it is mapped (a window that exists but is
    // not yet shown cannot take the focus); "" when the program ended first or after the time limit.
    std::string WaitForWindow(BackgroundProcess& program, const std::string& title) const {
        const auto deadline = std::chrono::steady_clock::now() + WithTimeFactor(std::chrono::seconds(30));
        while (std::chrono::steady_clock::now() < deadline && program.IsRunning()) {
            ProcessResult found = Xdotool({"search", "--onlyvisible", "--name", "^" + title + "$"});
            if (found.exitCode == 0 && !found.output.empty()) {
                return found.output.substr(0, found.output.find('\n'));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return "";
    }

    // Shows the program's one box, checks its title and that the program waits for it, then
    // presses a key in it and returns the program's exit code.
    int AnswerBox(const MadeProgram& program, const std::string& title, const std::string& key) {
        BackgroundProcess runner(program.Path().string(), {}, DisplayEnv());
        std::string window = WaitForWindow(runner, title);
        if (window.empty()) {
            if (runner.IsRunning()) {
                ADD_FAILURE() << "no window titled " << title << " in time"
                              << (server_->IsRunning() ? "" : "; the X server has ended");
            } else {
                ADD_FAILURE() << "the program ended (" << runner.Wait(std::chrono::seconds(0))
                              << ") without a window titled " << title << "; it wrote:\n"
                              << runner.ErrorOutput();
            }
            return -1;
        }
        EXPECT_TRUE(runner.IsRunning()) << "the program must wait for its box";
        EXPECT_EQ(Xdotool({"windowfocus", "--sync", window}).exitCode, 0);
        EXPECT_EQ(Xdotool({"key", key}).exitCode, 0);
        return runner.Wait(std::chrono::seconds(30));
    }

    std::optional<BackgroundProcess> server_;
    std::string display_;
};

TEST_F(RunnerOnDisplay, LoadFailureIsADialogWithTheDefaultCaption) {
    MadeProgram program = MadeProgram::WithResourceData(std::string(1, '\0'));
    EXPECT_EQ(AnswerBox(program, "Error", "Return"), 255);
}

TEST_F(RunnerOnDisplay, ScriptErrorIsADialogCaptionedLarkwheelAndEscapeClosesIt) {
    MadeProgram program = MadeProgram::WithScript(u"$a = 1\r\n#");
    EXPECT_EQ(AnswerBox(program, "Larkwheel", "Escape"), 0);
}

TEST_F(RunnerOnDisplay, ScriptQuestionClosedWithEscapeAnswersCancel) {
    MadeProgram program = MadeProgram::CopyOfShipped();
    std::string answer = (program.Folder() / "answer.txt").string();
    program.SetScript(u"$r = MessageBox.ShowQuestion(\"Go on?\", \"Ask\", 3)\r\n"
                      u"If ($r == 0) { File.WriteUTF8(\"" +
                      Larkwheel::Helper::Utf8ToWide(answer) + u"\", \"cancelled\") }");
    EXPECT_EQ(AnswerBox(program, "Ask", "Escape"), 0);
    EXPECT_TRUE(fs::exists(answer));
}

} // namespace
