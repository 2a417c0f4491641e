// A script's question open when the user ends the program: the program asks whether to end it and
// the script, and Yes ends it; the script's box goes with the main window without the user's
// answer and gives the script the answer that does nothing, never the box's default Yes. The real
// program, started as a user starts it, driven with the X server's keys and clicks.
#include "app/fixtures/ProgramWithService.h"

#include <gtest/gtest.h>

namespace {

enum class EndBy { ExitCommand, CloseButton };

struct ScriptBoxAtExitCase {
    const char* buttons; // the question's button set, a constant of the script language
    EndBy endBy;
    const char* name;
};

TEST(ScriptBoxAtExit, EndingTheProgramGivesTheQuestionTheAnswerThatDoesNothing) {
    ProgramWithService desktop;
    ASSERT_TRUE(desktop.HasDisplay());
    const ScriptBoxAtExitCase cases[] = {
        {"BUTTONS_YES_NO", EndBy::ExitCommand, "Yes/No, File > Exit"},
        {"BUTTONS_YES_NO", EndBy::CloseButton, "Yes/No, the main window's close button"},
        {"BUTTONS_YES_NO_CANCEL", EndBy::ExitCommand, "Yes/No/Cancel, File > Exit"},
        {"BUTTONS_YES_NO_CANCEL", EndBy::CloseButton, "Yes/No/Cancel, the main window's close button"},
    };
    for (const ScriptBoxAtExitCase& ending : cases) {
        SCOPED_TRACE(ending.name);
        const std::string report = desktop.folder.Write("report.txt", "kept");
        // Yes is the question's default button, and its branch deletes the report.
        const std::string script = desktop.folder.Write(
            "ask.larkwheel", std::string("$answer = MessageBox.ShowQuestion(\"Delete the report?\", \"Script "
                                         "question\", ") +
                                 ending.buttons + ")\r\nIf ($answer == BTN_YES) {\r\n    File.Delete(\"" +
                                 report + "\")\r\n}\r\n");
        ASSERT_TRUE(desktop.Start({script}));
        const std::string frame = desktop.WaitForWindow("^ask.larkwheel - Larkwheel$");
        ASSERT_FALSE(frame.empty()) << TempFolder::Read(desktop.Log());
        ASSERT_TRUE(ProgramWithService::PressKeys(frame, "F5"));
        ASSERT_FALSE(desktop.WaitForWindow("^Script question$").empty()) << "the script's box did not show";

        if (ending.endBy == EndBy::ExitCommand) {
            ASSERT_TRUE(ProgramWithService::PressKeys(frame, "alt+f"));
            ShellCommand::Run("sleep 0.5; xdotool key --clearmodifiers x");
        } else {
            ProgramWithService::ClickCloseButton(frame);
        }
        // "A script is still running. Do you want to end Larkwheel and stop it?": Yes.
        const std::string question = desktop.WaitForWindow("^Larkwheel$");
        ASSERT_FALSE(question.empty()) << "the program did not ask";
        ASSERT_TRUE(ProgramWithService::PressKeys(question, "alt+y"));
        ASSERT_TRUE(desktop.WaitForEnd()) << "the program did not end";
        EXPECT_EQ(desktop.HowItEnded(), "exit code 0") << TempFolder::Read(desktop.Log());
        EXPECT_TRUE(std::filesystem::exists(report)) << "the script ran its Yes branch";
    }
}

} // namespace
